// Small system helpers of the data module: the single-instance test and the
// user's temporary folder.
//
// Thread-safe; handles are process-local.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ledra {

using UniqueHandle = std::int64_t;

// Single-instance test for `name` (blanks around it are ignored). Takes an
// exclusive lock on a file named after the name followed by "_UEvent" in
// the user's private temporary folder (halvo::VUTEMPPATH) and returns
// a non-zero handle that holds it until ENDUNIQUE or the end of the
// process. Returns 0 when another holder exists - another process, or an
// earlier call of this process that has not been ended - or when the lock
// file cannot be made. Any character may appear in `name`: the lock file's
// name is encoded so that it always stays inside the folder.
UniqueHandle BEGINUNIQUE(std::string_view name);

// Releases a handle of BEGINUNIQUE. Returns the result of closing it: 0 on
// success, -1 for a handle that is not (or no longer) held.
int ENDUNIQUE(UniqueHandle handle);

// The user's private temporary folder (halvo::VUTEMPPATH: mode 0700, made
// when missing), ending with "/" so that a file name can be appended
// directly; the empty text when there is none or it would be longer than 260
// characters.
std::string GETTEMPPATH();

// The name of a temporary record file (search results, per-contact and
// member copies): `folder` (GETTEMPPATH() or halvo::VUTEMPPATH(), ending
// with "/"), `prefix` ("Qz", "it", "st", "gc"), a random whole number from 1
// to `highest`, and ".tmp".
std::string temporaryRecordName(const std::string& folder, std::string_view prefix, int highest);
// Removes a temporary record file once it is closed, with the side files the
// store keeps beside it ("-wal", "-shm", "-journal"); missing files are fine.
void removeTemporaryRecordFile(const std::string& path);

// The file BEGINUNIQUE locks for `name` (exposed for tests and diagnostics).
std::string uniqueLockPath(std::string_view name);

}  // namespace ledra
