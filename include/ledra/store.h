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

namespace ledra {

void setOwnerPassword(const std::string& password);
std::string ownerPassword();
inline constexpr const char* kDefaultOwnerPassword = "TinyCATsleepsonmats";

}  // namespace ledra
