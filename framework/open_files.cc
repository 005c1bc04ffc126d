/*
 * Opens a set of ledra files for the life of a scope and closes, in reverse order, only the ones
 * whose open succeeded; any failed open marks the set not ok.
 */
#include "framework/open_files.h"

#include "ledra/module.h"

namespace framework {

OpenFiles::OpenFiles(std::initializer_list<ledra::FileId> files) {
  for (ledra::FileId id : files) {
    if (ledra::access(id).open() == 0)
      opened_.push_back(id);
    else
      ok_ = false;
  }
}

OpenFiles::~OpenFiles() { close(); }

void OpenFiles::close() {
  for (auto it = opened_.rbegin(); it != opened_.rend(); ++it) (void)ledra::access(*it).close();
  opened_.clear();
}

}  // namespace framework
