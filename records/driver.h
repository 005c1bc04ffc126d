// The interface between an access object and the driver of its file's
// storage kind: the SQLite record store, the comma-delimited driver or the
// plain-text line driver. A driver instance serves one declaration on one
// thread and reads/writes that declaration's record buffer.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "ledra/layout.h"
#include "ledra/record_buffer.h"
#include "ledra/record_errors.h"

struct sqlite3;

namespace ledra {

class Driver {
 public:
  virtual ~Driver() = default;

  // Opens `path` with `openMode` (kOpenExclusive, kOpenShared, or either
  // without write access). When the file is locked elsewhere, waits up to
  // `waitSeconds` for the lock before failing with kAccessDenied. A missing
  // file gives kFileNotFound; damaged keys give kKeyRebuildNeeded.
  virtual Status open(const std::string& path, int openMode, int waitSeconds) = 0;
  // Creates `path` empty with the declared layout and keys. A missing folder
  // gives kPathNotFound.
  virtual Status create(const std::string& path) = 0;
  // Rebuilds the keys of `path` (not open through this driver).
  virtual Status rebuildKeys(const std::string& path) { return Status::Ok(); }
  // Rebuilds the keys of the open file.
  virtual Status rebuildOpenKeys() { return Status::Error(kNotSupported, errorText(kNotSupported)); }
  // Ends, before a close, the batch this driver began: the writes are
  // committed, or on failure given up and the failure returned (the close
  // itself cannot fail).
  virtual Status endBatch() { return flush(); }
  virtual void close() = 0;
  virtual bool isOpen() const = 0;

  virtual Status positionStart() = 0;
  virtual Status positionKeyStart(int key) = 0;
  virtual Status positionKeyValue(int key) = 0;
  virtual Status next() = 0;
  virtual Status previous() = 0;
  virtual Status add() = 0;
  virtual Status change() = 0;
  virtual Status remove() = 0;
  virtual Status empty() = 0;
  virtual Status beginBatch() = 0;
  virtual Status flush() = 0;
  // Gives up the batch begun: none of its writes reach the file.
  virtual Status rollback() { return Status::Error(kNotSupported, errorText(kNotSupported)); }
  virtual Status count(long& records) = 0;
};

// The SQLite connection an access object of this process holds open on the
// record-store file `path`, for read-only queries beside it (ledra/browse.h).
// False when no access object has the file open. Use `db` at once, on the
// access objects' thread, under `mutex`, and keep no statement across calls:
// the connection closes with the file's last access object (`keep` only keeps
// the mutex alive).
struct OpenConnection {
  std::shared_ptr<void> keep;
  sqlite3* db = nullptr;
  std::recursive_mutex* mutex = nullptr;
};
bool findOpenConnection(const std::string& path, OpenConnection& out);

std::unique_ptr<Driver> makeStoreDriver(const FileDecl& decl, RecordBuffer& buffer);
std::unique_ptr<Driver> makeCsvDriver(const FileDecl& decl, RecordBuffer& buffer);
std::unique_ptr<Driver> makeLineDriver(const FileDecl& decl, RecordBuffer& buffer);

}  // namespace ledra
