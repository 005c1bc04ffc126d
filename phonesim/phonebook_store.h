// The virtual phone's phone books as files in the state folder.
//
//   PB_SM.txt, PB_ME.txt  one slot per line: "<number><TAB><name>" in UTF-8;
//                         the slot's index is its line number, from 1; an
//                         empty line is a free slot.
//
// A missing file is an empty phone book. Files are read whenever a command
// touches them, so a test may write them while the phone runs. The SIM
// holds 250 entries, the phone 500; lines beyond that are not read.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace phonesim {

struct PhonebookSlot {
  std::string number;  // empty: a free slot
  std::string name;
  bool used() const { return !number.empty() || !name.empty(); }
};

class PhonebookStore {
 public:
  explicit PhonebookStore(std::string dir) : dir_(std::move(dir)) {}

  static bool known(const std::string& memory) { return memory == "SM" || memory == "ME"; }
  static int capacity(const std::string& memory) { return memory == "ME" ? 500 : 250; }
  static constexpr int kNumberWidth = 40;
  static constexpr int kNameWidth = 30;

  // Slots of "SM" or "ME" (index i+1 at position i), at most capacity().
  std::vector<PhonebookSlot> load(const std::string& memory) const;

 private:
  std::string dir_;
};

}  // namespace phonesim
