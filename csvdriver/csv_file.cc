// Placeholder until the CSV driver lands.
