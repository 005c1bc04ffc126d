// A temporary record file for the length of its owner: the constructor
// puts a fresh name (temporaryRecordName) into the global the file is bound
// to (glo::CONTACT_TMP, glo::INBOX_TMP, glo::HASIL_PENCARIAN, ...), the
// destructor removes the file under that name with the store's side files.
// The owner opens and closes the file as any other; it must be closed
// before the owner ends.
//
//   ledra::TemporaryRecordFile copy(glo::CONTACT_TMP, halvo::VUTEMPPATH(), "gc", 1000000);
#pragma once

#include <string>
#include <string_view>

#include "ledra/globals.h"

namespace ledra {

class TemporaryRecordFile {
 public:
  TemporaryRecordFile(BoundedText& name, const std::string& folder, std::string_view prefix, int highest);
  ~TemporaryRecordFile();
  TemporaryRecordFile(const TemporaryRecordFile&) = delete;
  TemporaryRecordFile& operator=(const TemporaryRecordFile&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace ledra
