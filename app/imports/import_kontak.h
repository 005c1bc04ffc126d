// Import_Kontak: the window "Import Data Kontak" (File -> "Import Kontak"),
// which merges a CSV file of contacts (Nama, Alamat, No HP) into CONTACT,
// and Lihat_File_CSV, its preview of the chosen file ("File CSV").
//
// The file is checked before it is read: a missing or unreadable file, a
// spreadsheet's own format or binary data is refused with a message that
// says why. The import shows its progress (rows done of rows in the file)
// while the window keeps painting, runs as one batch (all of it, or on a
// failure or Esc none of it, with the reason shown), and ends with
// "Import data kontak telah selesai." and the counts of contacts added,
// replaced and skipped.
#pragma once

#include <string>

namespace tirva {

void Import_Kontak();
void Lihat_File_CSV(const std::string& path);

}  // namespace tirva
