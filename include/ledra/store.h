// Settings of the SQLite record store that callers outside the access layer
// may touch.
//
// The owner password guards the program's own opening of its record files:
// a file records a salted hash of the password it was created under (never
// the password) and is refused, with error 26 at the access layer and the
// store's code kStoreWrongOwner, when opened under another. The default is
// "TinyCATsleepsonmats". Set it before the first open; files already open keep
// the password they were opened with.
#pragma once

#include <string>

#include "ledra/layout.h"
#include "ledra/record_errors.h"

namespace ledra {

// Makes `path` an empty record file of declaration `id` (a record-store
// declaration) under the current owner password; an existing file is left
// as it is. For tools that prepare files the program itself never creates,
// such as the shipped "config.dat". kPathNotFound when the folder is missing.
Status createRecordFile(FileId id, const std::string& path);

void setOwnerPassword(const std::string& password);
std::string ownerPassword();
inline constexpr const char* kDefaultOwnerPassword = "TinyCATsleepsonmats";

}  // namespace ledra
