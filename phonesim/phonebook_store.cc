/*
 * Reads a phone book file into slots, one per line, and stops at the memory's capacity or at the
 * end of the file; a missing file yields no slots.
 */
#include "phonebook_store.h"

#include <fstream>

namespace phonesim {

std::vector<PhonebookSlot> PhonebookStore::load(const std::string& memory) const {
  std::vector<PhonebookSlot> slots;
  std::ifstream in(dir_ + "/PB_" + memory + ".txt");
  std::string line;
  while (static_cast<int>(slots.size()) < capacity(memory) && std::getline(in, line)) {
    // Drops a trailing CR, so files written with CRLF endings parse the same.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    PhonebookSlot slot;
    const auto tab = line.find('\t');
    slot.number = line.substr(0, tab);
    if (tab != std::string::npos) slot.name = line.substr(tab + 1);
    slots.push_back(std::move(slot));
  }
  return slots;
}

}  // namespace phonesim
