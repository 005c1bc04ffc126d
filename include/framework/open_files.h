// The record files of a window for the length of a scope: opened (counted
// uses of their access objects) when the scope starts, closed in reverse
// order when it ends.
//
// Lists read through the files, so the scope must outlive the window's
// models. Declare it in the window procedure before the window:
//
//   std::int32_t CARI_GRUP() {
//     framework::OpenFiles files({ledra::FileId::GRUP_KONTAK});
//     GroupPicker picker;               // its models die before `files`
//     framework::runModal(picker, "CARI_GRUP");
//     return picker.result();
//   }
//
// A file that fails to open has been reported by the record layer's error
// object; ok() tells whether all opened. Only the files that opened are
// closed. UI thread only.
#pragma once

#include <initializer_list>
#include <vector>

#include "ledra/layout.h"

namespace framework {

class OpenFiles {
 public:
  explicit OpenFiles(std::initializer_list<ledra::FileId> files);
  ~OpenFiles();
  OpenFiles(const OpenFiles&) = delete;
  OpenFiles& operator=(const OpenFiles&) = delete;

  bool ok() const { return ok_; }
  // Closes the files now (before the scope ends); idempotent.
  void close();

 private:
  std::vector<ledra::FileId> opened_;
  bool ok_ = true;
};

}  // namespace framework
