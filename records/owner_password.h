// The owner-password check of the record files: a random salt per file and
// the keyed hash of the password stored beside it, never the password.
#pragma once

#include <string>

namespace ledra {

// A new random 16-byte salt as 32 hex digits.
std::string newOwnerSalt();
// BLAKE2b-256 of `password` keyed with the file's salt, as hex digits.
std::string ownerHash(const std::string& password, const std::string& saltHex);

}  // namespace ledra
