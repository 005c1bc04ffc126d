// The connections of this process to its record-store files, and the file
// locks that share a file between processes.
//
// Within the process the declarations of one disk file share one SQLite
// connection and one lock descriptor, each with its own buffer, statements
// and position; the connection closes with the file's last user.
//
// Between processes, besides SQLite's own locks, every open takes a flock on
// the database file: exclusive while an exclusive read/write open uses it,
// shared otherwise. The lock descriptor stays open until after the SQLite
// connection is closed: closing any descriptor of a file drops the process's
// POSIX locks on it, which SQLite relies on.
//
// Lock rules:
//   first user opens             takes LOCK_SH or LOCK_EX, waiting up to the
//                                open's seconds; then opens the connection
//   exclusive user joins, lock   converts to LOCK_EX (waiting without holding
//     is shared                  the registry); on failure keeps LOCK_SH
//   last exclusive user leaves   converts back to LOCK_SH
//   last user leaves             commits a batch still open, closes the
//                                connection, then the lock descriptor
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "ledra/layout.h"
#include "ledra/record_errors.h"

struct sqlite3;

namespace ledra {

struct Database {
  std::string path;  // canonical: the registry's key
  sqlite3* db = nullptr;
  int lockFd = -1;
  int lockHeld = 0;  // 0, LOCK_SH or LOCK_EX
  int exclusiveUsers = 0;
  int sharedUsers = 0;
  long generation = 0;  // bumped by every write: live read statements restart
  bool inBatch = false;
  bool scrubAfterCommit = false;  // the open batch deleted records: clear the log when it commits
  std::recursive_mutex mutex;     // held around every use of `db`
};

// Finds or opens the shared connection of `path` and counts one user of it,
// exclusive or shared, waiting up to `waitSeconds` for another process's
// lock. The file is checked to be ours for `decl` (and its keys, with
// `checkKeysToo`). A missing or empty file gives kFileNotFound; a link,
// another user's file or one open to others gives kStoreUnsafeFile.
Status acquireDatabase(const std::string& path, const FileDecl& decl, bool exclusive, int waitSeconds,
                       bool checkKeysToo, std::shared_ptr<Database>& out);

// Drops one user counted by acquireDatabase; closes the connection with the
// last.
void releaseDatabase(const std::shared_ptr<Database>& d, bool exclusive);

// After records were deleted: the write-ahead log, which still holds the
// pages as they were, is copied into the file and cut to nothing, and a
// table emptied altogether is compacted so that the file shrinks. Best
// effort: a reader of another process can keep the log.
void scrubDeletedRecords(Database& d, const FileDecl& decl);

}  // namespace ledra
