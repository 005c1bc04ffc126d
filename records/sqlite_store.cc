// The record store on SQLite: one declaration's handle on its file.
//
// The file's schema is in store_schema.h, how it is made in
// store_creation.h, the connection and locks it shares with the other
// declarations and processes in store_connections.h, and the read position
// in store_cursor.h. This file holds the writes and the batches.
//
// Durability: the database runs in WAL mode with synchronous=FULL, so every
// commit is on disk when it returns. A write outside a batch is its own
// transaction; a batch is one transaction that flush commits. A process killed
// at any point leaves the file with each transaction entirely or not at all.
#include <sqlite3.h>
#include <sys/stat.h>

#include <memory>
#include <mutex>

#include "driver.h"
#include "ledra/store.h"
#include "sql.h"
#include "store_connections.h"
#include "store_creation.h"
#include "store_cursor.h"
#include "store_schema.h"

namespace ledra {
namespace {

class StoreDriver final : public Driver {
 public:
  StoreDriver(const FileDecl& decl, RecordBuffer& buffer) : d_(decl), buf_(buffer), cursor_(decl, buffer) {}
  ~StoreDriver() override { close(); }

  Status open(const std::string& path, int openMode, int waitSeconds) override {
    close();
    writable_ = (openMode & 0x03) != 0;
    exclusive_ = writable_ && (openMode & 0xF0) == kDenyAll;
    Status s = acquireDatabase(path, d_, exclusive_, waitSeconds, true, db_);
    if (!s.ok()) return s;
    cursor_.attach(*db_);
    return Status::Ok();
  }

  Status create(const std::string& path) override { return createStoreFile(d_, path); }

  Status rebuildKeys(const std::string& path) override {
    std::shared_ptr<Database> db;
    Status s = acquireDatabase(path, d_, true, 0, false, db);
    if (!s.ok()) return s;
    {
      std::lock_guard<std::recursive_mutex> g(db->mutex);
      s = rebuildKeysOn(db->db, d_);
      db->generation++;
    }
    releaseDatabase(db, true);
    return s;
  }

  Status rebuildOpenKeys() override {
    if (!db_) return notOpen();
    std::lock_guard<std::recursive_mutex> g(db_->mutex);
    cursor_.stop();
    Status s = rebuildKeysOn(db_->db, d_);
    db_->generation++;
    return s;
  }

  // Closing ends this declaration's batch. A commit that fails (a full
  // disk) leaves the transaction open; it is rolled back so the connection
  // can close, and the caller reports the loss.
  Status endBatch() override {
    if (!db_ || !db_->inBatch || !batchOwner_) return Status::Ok();
    Status s = flush();
    if (!s.ok()) {
      std::lock_guard<std::recursive_mutex> g(db_->mutex);
      if (!sqlite3_get_autocommit(db_->db)) exec(db_->db, "ROLLBACK");
      setBatchCache(false);
      db_->inBatch = false;
      db_->scrubAfterCommit = false;
      batchOwner_ = false;
      db_->generation++;
    }
    return s;
  }

  void close() override {
    if (!db_) return;
    (void)endBatch();  // FileManager::close ends it first and reports a failure
    cursor_.detach();
    writes_.finalizeAll();
    auto db = std::move(db_);
    db_.reset();
    releaseDatabase(db, exclusive_);
  }
  bool isOpen() const override { return db_ != nullptr; }

  Status positionStart() override {
    if (!db_) return notOpen();
    cursor_.toStart();
    return Status::Ok();
  }
  Status positionKeyStart(int key) override {
    if (!db_) return notOpen();
    if (!validKey(key)) return badKey();
    cursor_.toKeyStart(key);
    return Status::Ok();
  }
  Status positionKeyValue(int key) override {
    if (!db_) return notOpen();
    if (!validKey(key)) return badKey();
    cursor_.toKeyValue(key);
    return Status::Ok();
  }

  Status next() override { return read(true); }
  Status previous() override { return read(false); }

  Status add() override {
    if (Status s = writeCheck(); !s.ok()) return s;
    std::lock_guard<std::recursive_mutex> g(db_->mutex);
    sqlite3_stmt* st = writeStatement(kInsert, [&] { return insertSql(); });
    if (!st) return prepareError();
    bindFields(st);
    return finishWrite(st);
  }

  Status change() override {
    if (Status s = writeCheck(); !s.ok()) return s;
    if (!cursor_.lastRead()) return notAvailable();
    std::lock_guard<std::recursive_mutex> g(db_->mutex);
    sqlite3_stmt* st = writeStatement(kUpdate, [&] { return updateSql(); });
    if (!st) return prepareError();
    bindFields(st);
    sqlite3_bind_int64(st, static_cast<int>(d_.fields.size()) + 1, cursor_.lastRead());
    Status s = finishWrite(st);
    if (s.ok() && sqlite3_changes(db_->db) == 0) return notAvailable();
    return s;
  }

  Status remove() override {
    if (Status s = writeCheck(); !s.ok()) return s;
    if (!cursor_.lastRead()) return notAvailable();
    std::lock_guard<std::recursive_mutex> g(db_->mutex);
    sqlite3_stmt* st =
        writeStatement(kDelete, [&] { return "DELETE FROM " + quoteIdentifier(d_.table) + " WHERE rowid = ?"; });
    if (!st) return prepareError();
    sqlite3_bind_int64(st, 1, cursor_.lastRead());
    Status s = finishWrite(st);
    if (s.ok()) {
      if (sqlite3_changes(db_->db) == 0) return notAvailable();
      cursor_.forgetLastRead();
      if (db_->inBatch)
        db_->scrubAfterCommit = true;
      else
        scrubDeletedRecords(*db_, d_);
    }
    return s;
  }

  Status empty() override {
    if (Status s = writeCheck(); !s.ok()) return s;
    if (!exclusive_) return Status::Error(kExclusiveRequired, errorText(kExclusiveRequired));
    std::lock_guard<std::recursive_mutex> g(db_->mutex);
    sqlite3_stmt* st = writeStatement(kDeleteAll, [&] { return "DELETE FROM " + quoteIdentifier(d_.table); });
    if (!st) return prepareError();
    Status s = finishWrite(st);
    cursor_.emptied();
    if (s.ok()) {
      if (db_->inBatch)
        db_->scrubAfterCommit = true;
      else
        scrubDeletedRecords(*db_, d_);
    }
    return s;
  }

  Status beginBatch() override {
    if (!db_) return notOpen();
    std::lock_guard<std::recursive_mutex> g(db_->mutex);
    if (db_->inBatch) return Status::Ok();
    cursor_.stop();
    int rc = exec(db_->db, "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) return sqliteStatus(db_->db, rc);
    setBatchCache(true);
    db_->inBatch = true;
    batchOwner_ = true;
    return Status::Ok();
  }

  Status flush() override {
    if (!db_) return notOpen();
    std::lock_guard<std::recursive_mutex> g(db_->mutex);
    if (!db_->inBatch) return Status::Ok();
    cursor_.stop();  // a pending read must not keep the commit from finishing
    int rc = exec(db_->db, "COMMIT");
    if (rc != SQLITE_OK) return sqliteStatus(db_->db, rc);
    setBatchCache(false);
    db_->inBatch = false;
    batchOwner_ = false;
    if (db_->scrubAfterCommit) {
      db_->scrubAfterCommit = false;
      scrubDeletedRecords(*db_, d_);
    }
    return Status::Ok();
  }

  // Also after a failed COMMIT (a full disk), which leaves the transaction
  // open: it ends here without a trace.
  Status rollback() override {
    if (!db_) return notOpen();
    std::lock_guard<std::recursive_mutex> g(db_->mutex);
    if (!db_->inBatch) return Status::Ok();
    cursor_.stop();
    cursor_.forgetLastRead();
    Status s = Status::Ok();
    if (!sqlite3_get_autocommit(db_->db)) {
      const int rc = exec(db_->db, "ROLLBACK");
      if (rc != SQLITE_OK) s = sqliteStatus(db_->db, rc);
    }
    setBatchCache(false);
    db_->inBatch = false;
    db_->scrubAfterCommit = false;
    batchOwner_ = false;
    db_->generation++;  // lists read again
    return s;
  }

  Status count(long& records) override {
    if (!db_) return notOpen();
    std::lock_guard<std::recursive_mutex> g(db_->mutex);
    sqlite3_stmt* st = writeStatement(kCount, [&] { return "SELECT count(*) FROM " + quoteIdentifier(d_.table); });
    if (!st) return prepareError();
    int rc = sqlite3_step(st);
    if (rc != SQLITE_ROW) {
      Status s = sqliteStatus(db_->db, rc);
      sqlite3_reset(st);
      return s;
    }
    records = static_cast<long>(sqlite3_column_int64(st, 0));
    sqlite3_reset(st);
    return Status::Ok();
  }

 private:
  // The statements of the writes and the count, in slots.
  enum { kInsert, kUpdate, kDelete, kDeleteAll, kCount, kWriteStatements };

  static Status notOpen() { return Status::Error(kFileNotOpen, errorText(kFileNotOpen)); }
  static Status notAvailable() { return Status::Error(kRecordNotAvailable, errorText(kRecordNotAvailable)); }
  static Status badKey() { return Status::Error(kInvalidDeclaration, "No such key"); }
  bool validKey(int key) const { return key >= 0 && key < static_cast<int>(d_.keys.size()); }
  Status prepareError() { return sqliteStatus(db_->db, sqlite3_errcode(db_->db)); }

  Status writeCheck() {
    if (!db_) return notOpen();
    if (!writable_) return {kAccessDenied, errorText(kAccessDenied), 0, "The file is open read-only"};
    return Status::Ok();
  }

  // A batch of many writes (an import of thousands of contacts) keeps its
  // pages in a larger cache: the default one spills them to the log and
  // reads them back. Outside batches the default keeps memory small.
  void setBatchCache(bool batch) {
    exec(db_->db, batch ? "PRAGMA cache_size=-16384" : "PRAGMA cache_size=-2000");
  }

  Status read(bool forward) {
    if (!db_) return notOpen();
    std::lock_guard<std::recursive_mutex> g(db_->mutex);
    return cursor_.read(forward);
  }

  template <typename MakeSql>
  sqlite3_stmt* writeStatement(int id, MakeSql makeSql) {
    return writes_.get(db_->db, id, makeSql);
  }

  std::string insertSql() const {
    std::string s = "INSERT INTO " + quoteIdentifier(d_.table) + "(";
    std::string v;
    for (std::size_t i = 0; i < d_.fields.size(); ++i) {
      s += (i ? ", " : "") + quoteIdentifier(d_.fields[i].column);
      v += i ? ", ?" : "?";
    }
    return s + ") VALUES(" + v + ")";
  }
  std::string updateSql() const {
    std::string s = "UPDATE " + quoteIdentifier(d_.table) + " SET ";
    for (std::size_t i = 0; i < d_.fields.size(); ++i)
      s += (i ? ", " : "") + quoteIdentifier(d_.fields[i].column) + " = ?";
    return s + " WHERE rowid = ?";
  }

  // The buffer's fields as parameters 1..n, texts bound in place: the
  // statement runs before the buffer can change.
  void bindFields(sqlite3_stmt* st) {
    for (std::size_t i = 0; i < d_.fields.size(); ++i) {
      Field f{static_cast<int>(i)};
      if (d_.fields[i].isText()) {
        const std::string& t = buf_.textRef(f);
        sqlite3_bind_text(st, static_cast<int>(i) + 1, t.data(), static_cast<int>(t.size()), SQLITE_STATIC);
      } else {
        sqlite3_bind_int64(st, static_cast<int>(i) + 1, buf_.number(f));
      }
    }
  }

  Status finishWrite(sqlite3_stmt* st) {
    cursor_.stop();
    int rc = sqlite3_step(st);
    sqlite3_reset(st);
    db_->generation++;
    if (rc == SQLITE_DONE) return Status::Ok();
    int ext = sqlite3_extended_errcode(db_->db);
    if (ext == SQLITE_CONSTRAINT_UNIQUE || ext == SQLITE_CONSTRAINT_PRIMARYKEY)
      return {kDuplicateKey, errorText(kDuplicateKey), ext, sqlite3_errmsg(db_->db)};
    return sqliteStatus(db_->db, rc);
  }

  const FileDecl& d_;
  RecordBuffer& buf_;
  std::shared_ptr<Database> db_;
  bool writable_ = false, exclusive_ = false, batchOwner_ = false;
  StatementSlots writes_{kWriteStatements};
  ReadCursor cursor_;
};

}  // namespace

Status createRecordFile(FileId id, const std::string& path) {
  const FileDecl& d = declaration(id);
  if (d.kind != StorageKind::RecordStore) return Status::Error(kNotSupported, errorText(kNotSupported));
  struct stat sb;
  if (::stat(path.c_str(), &sb) == 0 && sb.st_size > 0) return Status::Ok();
  return createStoreFile(d, path);
}

std::unique_ptr<Driver> makeStoreDriver(const FileDecl& decl, RecordBuffer& buffer) {
  return std::make_unique<StoreDriver>(decl, buffer);
}

}  // namespace ledra
