// Making a record-store file so that nobody ever sees half of it.
//
// The file is made complete under a draft name "<name>.new-XXXXXX" in the
// same folder, synced, and then linked into place; a draft is locked while
// it is being made, so a draft whose lock can be taken was left by a maker
// that was killed and is removed.
#pragma once

#include <string>

#include "ledra/layout.h"
#include "ledra/record_errors.h"

namespace ledra {

// Makes `path` empty with the schema of `d`. A missing folder gives
// kPathNotFound. When another process made the file first, theirs stands;
// an empty leftover of a creation that never finished is replaced.
Status createStoreFile(const FileDecl& d, const std::string& path);

// Removes the drafts of `path` left by creations that were killed.
void removeAbandonedDrafts(const std::string& path);

}  // namespace ledra
