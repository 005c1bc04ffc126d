// Once-only start and stop of a module built on the data module.
#include "ledra/module_entry.h"

#include "ledra/access.h"
#include "ledra/module.h"

namespace ledra {

bool ModuleEntry::start(ErrorClass* errors, IniFile* ini, std::initializer_list<FileId> files) {
  if (started_) return false;
  started_ = true;
  if (errors) errors_ = errors;
  if (ini) ini_ = ini;
  for (FileId id : files) access(id).setErrors(errors_);
  init(errors, ini);
  return true;
}

bool ModuleEntry::stop() {
  if (stopped_) return false;
  stopped_ = true;
  kill();
  return true;
}

}  // namespace ledra
