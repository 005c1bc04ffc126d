// The record store on SQLite.
//
// One database per disk file, holding the table of the file (named after the
// label of its first declaration), one column per field, one real index per
// key, and a small table ledra_meta that marks the file as ours and records
// the salted hash of the owner password it was created under.
//
// Durability: the database runs in WAL mode with synchronous=FULL, so every
// commit is on disk when it returns. A write outside a batch is its own
// transaction; a batch is one transaction that flush commits. A process killed
// at any point leaves the file with each transaction entirely or not at all.
//
// Sharing between processes: besides SQLite's own locks, every open takes a
// flock on the database file — exclusive for an exclusive read/write open,
// shared otherwise. The lock descriptor stays open until after the SQLite
// connection is closed (closing any descriptor of a file drops the process's
// POSIX locks on it, which SQLite relies on). Within the process the
// declarations of one disk file share one connection and one lock
// descriptor, each with its own buffer, statements and position.
//
// Reading: a position is (key values, rowid). A read continues a live
// statement that walks the index in key order (with the rowid breaking ties);
// after a write or a change of direction the statement is rebuilt from the
// last position with index range conditions, never OFFSET.
#include <dirent.h>
#include <fcntl.h>
#include <sodium.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <variant>

#include "collation.h"
#include "driver.h"
#include "ledra/store.h"
#include "owner_password.h"
#include "sql_text.h"

namespace ledra {
namespace {

constexpr const char* kFormat = "tirva-ledra 1";

Status sqliteStatus(sqlite3* db, int rc) {
  int ext = db ? sqlite3_extended_errcode(db) : rc;
  std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  if ((rc & 0xFF) == SQLITE_CORRUPT) return {kKeyRebuildNeeded, errorText(kKeyRebuildNeeded), ext, msg};
  if ((rc & 0xFF) == SQLITE_READONLY) return {kAccessDenied, errorText(kAccessDenied), ext, msg};
  if ((rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED)
    return {kAccessDenied, errorText(kAccessDenied), ext, msg};
  return Status::Store(ext, msg);
}

// Expected SQL of the table and of each index: compared with sqlite_master to
// find missing or altered keys.
std::string columnType(const FieldDecl& f) { return f.isText() ? "TEXT" : "INTEGER"; }

std::string componentExpr(const FileDecl& d, const KeyComponent& c) { return orderExpr(d.fields[c.field]); }

std::string indexSql(const FileDecl& d, const KeyDecl& k) {
  std::string s = std::string("CREATE ") + (k.unique ? "UNIQUE " : "") + "INDEX " + quoteIdentifier(k.indexName) +
                  " ON " + quoteIdentifier(d.table) + "(";
  for (std::size_t i = 0; i < k.components.size(); ++i) {
    if (i) s += ", ";
    s += componentExpr(d, k.components[i]);
    if (k.components[i].descending) s += " DESC";
  }
  return s + ")";
}

std::string tableSql(const FileDecl& d) {
  std::string s = "CREATE TABLE " + quoteIdentifier(d.table) + "(";
  for (std::size_t i = 0; i < d.fields.size(); ++i) {
    if (i) s += ", ";
    s += quoteIdentifier(d.fields[i].column) + " " + columnType(d.fields[i]) + " NOT NULL DEFAULT " +
         (d.fields[i].isText() ? "''" : "0");
  }
  return s + ")";
}

int exec(sqlite3* db, const std::string& sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr); }

// ---------------------------------------------------------------------------
// Shared connections

struct Database {
  std::string path;
  sqlite3* db = nullptr;
  int lockFd = -1;
  int lockHeld = 0;  // 0, LOCK_SH or LOCK_EX
  int exclusiveUsers = 0;
  int sharedUsers = 0;
  long generation = 0;  // bumped by every write: live read statements restart
  bool inBatch = false;
  bool scrubAfterCommit = false;  // the open batch deleted records: clear the log when it commits
  std::recursive_mutex mutex;
};

std::mutex& registryMutex() {
  static std::mutex m;
  return m;
}
std::map<std::string, std::shared_ptr<Database>>& registry() {
  static std::map<std::string, std::shared_ptr<Database>> r;
  return r;
}

std::string canonical(const std::string& path) {
  char buf[PATH_MAX];
  if (realpath(path.c_str(), buf)) return buf;
  return path;
}

// Takes flock `op` (LOCK_SH/LOCK_EX), polling until `waitSeconds` passed.
bool takeLock(int fd, int op, int waitSeconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(waitSeconds);
  for (;;) {
    if (flock(fd, op | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

Status checkOurs(sqlite3* db, const FileDecl& d) {
  // The first read of the schema tells whether this is a database at all.
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT value FROM ledra_meta WHERE name = ?", -1, &st, nullptr);
  if (rc != SQLITE_OK) {
    int ext = sqlite3_extended_errcode(db);
    if ((rc & 0xFF) == SQLITE_NOTADB || (rc & 0xFF) == SQLITE_CORRUPT)
      return Status::Store(ext, "The file is not a record file of this program (not a SQLite database)");
    if ((rc & 0xFF) == SQLITE_ERROR)
      return Status::Store(kStoreNotOurs, "The file is a SQLite database but not a record file of this program");
    return sqliteStatus(db, rc);
  }
  auto value = [&](const char* name, std::string& out) {
    sqlite3_reset(st);
    sqlite3_bind_text(st, 1, name, -1, SQLITE_STATIC);
    int r = sqlite3_step(st);
    if (r == SQLITE_ROW) {
      const unsigned char* t = sqlite3_column_text(st, 0);
      out = t ? reinterpret_cast<const char*>(t) : "";
      return true;
    }
    return false;
  };
  std::string format, table, salt, hash;
  bool ok = value("format", format) && value("table", table) && value("owner_salt", salt) &&
            value("owner_hash", hash);
  sqlite3_finalize(st);
  if (!ok || format != kFormat)
    return Status::Store(kStoreNotOurs, "The file is a SQLite database but not a record file of this program");
  if (table != d.table)
    return {kInvalidDeclaration, errorText(kInvalidDeclaration), kStoreNotOurs,
            "The file holds table " + table + ", not " + d.table};
  if (ownerHash(ownerPassword(), salt) != hash)
    return Status::Store(kStoreWrongOwner, "The file was created under another owner password");

  // The columns must be the declared fields, in order.
  std::string sql = "PRAGMA table_info(" + quoteIdentifier(d.table) + ")";
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return sqliteStatus(db, SQLITE_ERROR);
  std::size_t n = 0;
  bool same = true;
  while (sqlite3_step(st) == SQLITE_ROW) {
    const char* name = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    if (n >= d.fields.size() || !name || d.fields[n].column != name) same = false;
    ++n;
  }
  sqlite3_finalize(st);
  if (!same || n != d.fields.size())
    return {kInvalidDeclaration, errorText(kInvalidDeclaration), kStoreNotOurs,
            "The record layout of the file differs from the declaration of " + d.label};
  return Status::Ok();
}

Status checkKeys(sqlite3* db, const FileDecl& d) {
  sqlite3_stmt* st = nullptr;
  const char* q = "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ? AND sql IS NOT NULL";
  if (sqlite3_prepare_v2(db, q, -1, &st, nullptr) != SQLITE_OK) return sqliteStatus(db, SQLITE_ERROR);
  sqlite3_bind_text(st, 1, d.table.c_str(), -1, SQLITE_TRANSIENT);
  std::map<std::string, std::string> found;
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW)
    found[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] =
        reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) return sqliteStatus(db, rc);
  for (const KeyDecl& k : d.keys) {
    auto it = found.find(k.indexName);
    if (it == found.end() || it->second != indexSql(d, k))
      return {kKeyRebuildNeeded, errorText(kKeyRebuildNeeded), 0, "Key " + k.name + " is missing or altered"};
  }
  return Status::Ok();
}

// Drops and recreates every key of the table. When the damaged index pages
// cannot even be freed, the keys are taken out of the schema (their spoilt
// pages stay behind in the file, unused) and made again from the records.
// A repair never runs VACUUM: it would renumber the rowids of records
// behind deleted ones, and open access objects hold positions by rowid.
Status rebuildKeysOn(sqlite3* db, const FileDecl& d) {
  std::string create;
  for (const KeyDecl& k : d.keys) create += indexSql(d, k) + ";";
  std::string sql = "BEGIN IMMEDIATE;";
  for (const KeyDecl& k : d.keys) sql += "DROP INDEX IF EXISTS " + quoteIdentifier(k.indexName) + ";";
  int rc = exec(db, sql + create + "COMMIT;");
  if (rc == SQLITE_OK) return Status::Ok();
  exec(db, "ROLLBACK");
  // Making the keys again changes the schema's version, so other
  // connections reread it and never use the old pages either.
  char* q = sqlite3_mprintf(
      "BEGIN IMMEDIATE;"
      "PRAGMA writable_schema=ON;"
      "DELETE FROM sqlite_master WHERE type = 'index' AND tbl_name = %Q AND sql IS NOT NULL;"
      "PRAGMA writable_schema=RESET;",
      d.table.c_str());
  rc = exec(db, q + create + "COMMIT;");
  sqlite3_free(q);
  if (rc != SQLITE_OK) {
    Status s = sqliteStatus(db, rc);
    exec(db, "ROLLBACK");
    exec(db, "PRAGMA writable_schema=RESET");
    return Status::Store(s.fileCode, s.fileText);
  }
  return Status::Ok();
}

void configure(sqlite3* db) {
  registerCollation(db);
  sqlite3_busy_timeout(db, 5000);
  sqlite3_extended_result_codes(db, 1);
  // Deleted texts are overwritten, not left in free pages: emptied means gone.
  exec(db, "PRAGMA synchronous=FULL; PRAGMA secure_delete=ON");
}

// After records were deleted, the write-ahead log still holds the pages as
// they were before: it is copied into the file and cut to nothing. A table
// emptied altogether is also compacted, so the file shrinks; VACUUM is safe
// only then, since it renumbers the rowids of the records it copies. Both
// are best effort: a reader of another process can keep the log, and
// another statement of this connection can keep VACUUM from running.
void scrubDeletedRecords(Database& d, const FileDecl& decl) {
  sqlite3_stmt* st = nullptr;
  bool empty = false;
  const std::string any = "SELECT NOT EXISTS (SELECT 1 FROM " + quoteIdentifier(decl.table) + ")";
  if (sqlite3_prepare_v2(d.db, any.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
    empty = sqlite3_column_int(st, 0) != 0;
  sqlite3_finalize(st);
  if (empty) exec(d.db, "VACUUM");
  exec(d.db, "PRAGMA wal_checkpoint(TRUNCATE)");
  d.generation++;
}

// Drops one user of `db` with `mode`; closes the connection with the last.
void releaseUse(const std::shared_ptr<Database>& d, bool exclusive) {
  std::lock_guard<std::mutex> g(registryMutex());
  (exclusive ? d->exclusiveUsers : d->sharedUsers)--;
  if (d->exclusiveUsers + d->sharedUsers == 0) {
    if (d->inBatch) exec(d->db, "COMMIT");
    sqlite3_close_v2(d->db);
    d->db = nullptr;
    close(d->lockFd);  // after the connection: keeps SQLite's POSIX locks intact until then
    d->lockFd = -1;
    registry().erase(d->path);
    return;
  }
  if (d->exclusiveUsers == 0 && d->lockHeld == LOCK_EX) {
    flock(d->lockFd, LOCK_SH | LOCK_NB);
    d->lockHeld = LOCK_SH;
  }
}

// Removes files "<name>.new-XXXXXX" left by creations that were killed: a
// draft whose lock can be taken has no maker any more.
void removeAbandonedDrafts(const std::string& folder, const std::string& prefix) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  while (dirent* e = readdir(dir)) {
    const std::string name = e->d_name;
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string draft = folder + "/" + name;
    int fd = ::open(draft.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
      unlink(draft.c_str());
      unlink((draft + "-wal").c_str());
      unlink((draft + "-shm").c_str());
      unlink((draft + "-journal").c_str());
    }
    ::close(fd);
  }
  closedir(dir);
}

// Folder and file name of a path.
std::pair<std::string, std::string> splitPath(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {path.substr(0, slash == 0 ? 1 : slash), path.substr(slash + 1)};
}

// Why the file at `sb` (from lstat) must not be opened, or "" when it may.
// The records are private: a symbolic link could lead the writes anywhere, a
// file of another user may be read by them, and a file others can read or
// change gives the records away or lets them be altered.
std::string unsafeFileReason(const struct stat& sb) {
  if (S_ISLNK(sb.st_mode)) return "The file is a symbolic link; record files are opened only as themselves";
  if (!S_ISREG(sb.st_mode)) return "The file is not a regular file";
  if (sb.st_uid != geteuid()) return "The file belongs to another user (uid " + std::to_string(sb.st_uid) + ")";
  if ((sb.st_mode & 077) != 0) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(sb.st_mode & 07777));
    return std::string("Other users can read or change the file (mode ") + mode +
           "); allow its owner only (chmod 600)";
  }
  return {};
}

// Finds or opens the shared connection of `path` and counts one user.
Status acquire(const std::string& path, const FileDecl& decl, bool exclusive, int waitSeconds, bool checkKeysToo,
               std::shared_ptr<Database>& out) {
  struct stat sb;
  if (::lstat(path.c_str(), &sb) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return Status::Error(kFileNotFound, errorText(kFileNotFound));
    return {kAccessDenied, errorText(kAccessDenied), errno, std::strerror(errno)};
  }
  if (std::string why = unsafeFileReason(sb); !why.empty()) return Status::Store(kStoreUnsafeFile, why);
  if (sb.st_size == 0)  // a creation that never finished: make it again
    return Status::Error(kFileNotFound, errorText(kFileNotFound));
  const std::string key = canonical(path);
  const int want = exclusive ? LOCK_EX : LOCK_SH;

  std::unique_lock<std::mutex> g(registryMutex());
  auto it = registry().find(key);
  if (it != registry().end()) {
    auto d = it->second;
    if (want == LOCK_EX && d->lockHeld != LOCK_EX) {
      d->sharedUsers++;  // keeps the connection alive while the lock is awaited
      g.unlock();        // waiting for another process must not block this one's other files
      if (!takeLock(d->lockFd, LOCK_EX, waitSeconds)) {
        flock(d->lockFd, LOCK_SH | LOCK_NB);  // a failed conversion may drop the shared lock
        releaseUse(d, false);                 // closes the connection if its other users left meanwhile
        return {kAccessDenied, errorText(kAccessDenied), 0, "The file is in use by another process"};
      }
      g.lock();
      d->sharedUsers--;
      d->lockHeld = LOCK_EX;
    }
    (exclusive ? d->exclusiveUsers : d->sharedUsers)++;
    out = d;
    return Status::Ok();
  }
  g.unlock();

  auto [folder, name] = splitPath(key);
  removeAbandonedDrafts(folder, name + ".new-");
  auto d = std::make_shared<Database>();
  d->path = key;
  d->lockFd = ::open(key.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
  if (d->lockFd < 0) d->lockFd = ::open(key.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (d->lockFd < 0) return {kAccessDenied, errorText(kAccessDenied), errno, std::strerror(errno)};
  if (fstat(d->lockFd, &sb) != 0 || !unsafeFileReason(sb).empty()) {  // swapped since the first look
    close(d->lockFd);
    return Status::Store(kStoreUnsafeFile, "The file changed while it was being opened");
  }
  if (!takeLock(d->lockFd, want, waitSeconds)) {
    close(d->lockFd);
    return {kAccessDenied, errorText(kAccessDenied), 0, "The file is in use by another process"};
  }
  d->lockHeld = want;
  auto fail = [&](Status s) {
    if (d->db) sqlite3_close_v2(d->db);
    close(d->lockFd);
    return s;
  };
  int rc = sqlite3_open_v2(key.c_str(), &d->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr);
  if (rc != SQLITE_OK) return fail(sqliteStatus(d->db, rc));
  configure(d->db);
  Status s = checkOurs(d->db, decl);
  if (!s.ok()) return fail(s);
  rc = exec(d->db, "PRAGMA journal_mode=WAL");
  if (rc != SQLITE_OK) return fail(sqliteStatus(d->db, rc));
  if (checkKeysToo) {
    s = checkKeys(d->db, decl);
    if (!s.ok()) return fail(s);
  }
  g.lock();
  auto again = registry().find(key);
  if (again != registry().end()) {  // another thread of this process won the race
    g.unlock();
    (void)fail(Status::Ok());
    return acquire(path, decl, exclusive, waitSeconds, checkKeysToo, out);
  }
  (exclusive ? d->exclusiveUsers : d->sharedUsers)++;
  registry()[key] = d;
  out = d;
  return Status::Ok();
}

// ---------------------------------------------------------------------------
// One declaration's handle on its file

using Value = std::variant<std::int64_t, std::string>;

class StoreDriver final : public Driver {
 public:
  StoreDriver(const FileDecl& decl, RecordBuffer& buffer) : d_(decl), buf_(buffer) {}
  ~StoreDriver() override { close(); }

  Status open(const std::string& path, int openMode, int waitSeconds) override {
    close();
    writable_ = (openMode & 0x03) != 0;
    exclusive_ = writable_ && (openMode & 0xF0) == kDenyAll;
    Status s = acquire(path, d_, exclusive_, waitSeconds, true, db_);
    if (!s.ok()) return s;
    mode_ = Mode::Natural;
    pos_ = Pos::Start;
    lastRead_ = 0;
    return Status::Ok();
  }

  // The file is made complete under a temporary name in the same folder and
  // then linked into place, so that no process - and no kill - ever sees a
  // half-made file under the real name.
  Status create(const std::string& path) override {
    const auto [folder, name] = splitPath(path);
    removeAbandonedDrafts(folder, name + ".new-");
    std::string tmp = path + ".new-XXXXXX";
    int fd = mkstemp(tmp.data());
    if (fd < 0) {
      if (errno == ENOENT || errno == ENOTDIR) return {kPathNotFound, errorText(kPathNotFound), errno, std::strerror(errno)};
      return {kAccessDenied, errorText(kAccessDenied), errno, std::strerror(errno)};
    }
    fchmod(fd, 0600);
    flock(fd, LOCK_EX);  // marks the draft as being made (see removeAbandonedDrafts)
    const std::string salt = newOwnerSalt();
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(tmp.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    Status result;
    if (rc == SQLITE_OK) {
      configure(db);
      std::string sql = "PRAGMA journal_mode=WAL; BEGIN IMMEDIATE;"
                        "CREATE TABLE ledra_meta(name TEXT PRIMARY KEY, value TEXT NOT NULL);" +
                        tableSql(d_) + ";";
      for (const KeyDecl& k : d_.keys) sql += indexSql(d_, k) + ";";
      char* q = sqlite3_mprintf(
          "INSERT INTO ledra_meta VALUES('format', %Q), ('table', %Q), ('owner_salt', %Q), ('owner_hash', %Q);"
          "COMMIT;",
          kFormat, d_.table.c_str(), salt.c_str(), ownerHash(ownerPassword(), salt).c_str());
      sql += q;
      sqlite3_free(q);
      rc = exec(db, sql);
      if (rc != SQLITE_OK) result = sqliteStatus(db, rc);
    } else {
      result = sqliteStatus(db, rc);
    }
    sqlite3_close_v2(db);  // checkpoints the log into the file and removes it
    if (result.ok() && fsync(fd) != 0) result = {kStoreError, errorText(kStoreError), errno, std::strerror(errno)};
    ::close(fd);
    if (result.ok()) {
      if (link(tmp.c_str(), path.c_str()) != 0) {
        struct stat sb;
        if (errno != EEXIST) {
          result = {kAccessDenied, errorText(kAccessDenied), errno, std::strerror(errno)};
        } else if (::stat(path.c_str(), &sb) == 0 && sb.st_size == 0) {
          rename(tmp.c_str(), path.c_str());  // an empty leftover is replaced
        }
        // Otherwise another process made the file first: theirs stands.
      }
      int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (dfd >= 0) {
        fsync(dfd);
        ::close(dfd);
      }
    }
    unlink(tmp.c_str());
    return result;
  }

  Status rebuildKeys(const std::string& path) override {
    std::shared_ptr<Database> db;
    Status s = acquire(path, d_, true, 0, false, db);
    if (!s.ok()) return s;
    {
      std::lock_guard<std::recursive_mutex> g(db->mutex);
      s = rebuildKeysOn(db->db, d_);
      db->generation++;
    }
    releaseUse(db, true);
    return s;
  }

  Status rebuildOpenKeys() override {
    if (!db_) return notOpen();
    std::lock_guard<std::recursive_mutex> g(db_->mutex);
    resetLive();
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
    finalizeAll();
    auto db = std::move(db_);
    db_.reset();
    releaseUse(db, exclusive_);
  }
  bool isOpen() const override { return db_ != nullptr; }

  Status positionStart() override {
    ++posSerial_;
    if (!db_) return notOpen();
    resetLive();
    mode_ = Mode::Natural;
    pos_ = Pos::Start;
    return Status::Ok();
  }
  Status positionKeyStart(int key) override {
    ++posSerial_;
    if (!db_) return notOpen();
    if (key < 0 || key >= static_cast<int>(d_.keys.size())) return badKey();
    resetLive();
    mode_ = Mode::Keyed;
    key_ = key;
    pos_ = Pos::Start;
    return Status::Ok();
  }
  Status positionKeyValue(int key) override {
    Status s = positionKeyStart(key);
    if (!s.ok()) return s;
    pos_ = Pos::Value;
    posValues_.clear();
    for (const KeyComponent& c : d_.keys[key].components) posValues_.push_back(bufferValue(c.field));
    return Status::Ok();
  }

  Status next() override { return read(true); }
  Status previous() override { return read(false); }

  Status add() override {
    if (Status s = writeCheck(); !s.ok()) return s;
    std::lock_guard<std::recursive_mutex> g(db_->mutex);
    sqlite3_stmt* st = slot(kInsert, [&] { return insertSql(); });
    if (!st) return prepareError();
    bindFields(st);
    return finishWrite(st);
  }

  Status change() override {
    if (Status s = writeCheck(); !s.ok()) return s;
    if (!lastRead_) return Status::Error(kRecordNotAvailable, errorText(kRecordNotAvailable));
    std::lock_guard<std::recursive_mutex> g(db_->mutex);
    sqlite3_stmt* st = slot(kUpdate, [&] { return updateSql(); });
    if (!st) return prepareError();
    bindFields(st);
    sqlite3_bind_int64(st, static_cast<int>(d_.fields.size()) + 1, lastRead_);
    Status s = finishWrite(st);
    if (s.ok() && sqlite3_changes(db_->db) == 0)
      return Status::Error(kRecordNotAvailable, errorText(kRecordNotAvailable));
    return s;
  }

  Status remove() override {
    if (Status s = writeCheck(); !s.ok()) return s;
    if (!lastRead_) return Status::Error(kRecordNotAvailable, errorText(kRecordNotAvailable));
    std::lock_guard<std::recursive_mutex> g(db_->mutex);
    sqlite3_stmt* st = slot(kDelete, [&] { return "DELETE FROM " + quoteIdentifier(d_.table) + " WHERE rowid = ?"; });
    if (!st) return prepareError();
    sqlite3_bind_int64(st, 1, lastRead_);
    Status s = finishWrite(st);
    if (s.ok()) {
      if (sqlite3_changes(db_->db) == 0) return Status::Error(kRecordNotAvailable, errorText(kRecordNotAvailable));
      lastRead_ = 0;
      if (db_->inBatch) db_->scrubAfterCommit = true;
    }
    return s;
  }

  Status empty() override {
    if (Status s = writeCheck(); !s.ok()) return s;
    if (!exclusive_) return Status::Error(kExclusiveRequired, errorText(kExclusiveRequired));
    std::lock_guard<std::recursive_mutex> g(db_->mutex);
    sqlite3_stmt* st = slot(kDeleteAll, [&] { return "DELETE FROM " + quoteIdentifier(d_.table); });
    if (!st) return prepareError();
    Status s = finishWrite(st);
    lastRead_ = 0;
    pos_ = Pos::Start;
    if (s.ok()) {
      if (db_->inBatch) db_->scrubAfterCommit = true;
      else scrubDeletedRecords(*db_, d_);
    }
    return s;
  }

  Status beginBatch() override {
    if (!db_) return notOpen();
    std::lock_guard<std::recursive_mutex> g(db_->mutex);
    if (db_->inBatch) return Status::Ok();
    resetLive();
    int rc = exec(db_->db, "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) return sqliteStatus(db_->db, rc);
    db_->inBatch = true;
    batchOwner_ = true;
    return Status::Ok();
  }

  Status flush() override {
    if (!db_) return notOpen();
    std::lock_guard<std::recursive_mutex> g(db_->mutex);
    if (!db_->inBatch) return Status::Ok();
    resetLive();  // a pending read must not keep the commit from finishing
    int rc = exec(db_->db, "COMMIT");
    if (rc != SQLITE_OK) return sqliteStatus(db_->db, rc);
    db_->inBatch = false;
    batchOwner_ = false;
    if (db_->scrubAfterCommit) {
      db_->scrubAfterCommit = false;
      scrubDeletedRecords(*db_, d_);
    }
    return Status::Ok();
  }

  Status count(long& records) override {
    if (!db_) return notOpen();
    std::lock_guard<std::recursive_mutex> g(db_->mutex);
    sqlite3_stmt* st = slot(kCount, [&] { return "SELECT count(*) FROM " + quoteIdentifier(d_.table); });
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
  enum class Mode { Natural, Keyed };
  enum class Pos { Start, Value, After };

  static Status notOpen() { return Status::Error(kFileNotOpen, errorText(kFileNotOpen)); }
  static Status badKey() { return Status::Error(kInvalidDeclaration, "No such key"); }
  Status prepareError() { return sqliteStatus(db_->db, sqlite3_errcode(db_->db)); }

  Status writeCheck() {
    if (!db_) return notOpen();
    if (!writable_) return {kAccessDenied, errorText(kAccessDenied), 0, "The file is open read-only"};
    return Status::Ok();
  }

  // Prepared statements live in numbered slots: the five writes and counts,
  // then for every order (natural, each key) and direction the four reads.
  enum { kInsert, kUpdate, kDelete, kDeleteAll, kCount, kFirstRead };
  int readSlot(bool forward, int variant) const {
    const int order = mode_ == Mode::Natural ? 0 : key_ + 1;
    return kFirstRead + (order * 2 + (forward ? 1 : 0)) * 4 + variant;
  }
  template <typename MakeSql>
  sqlite3_stmt* slot(int id, MakeSql makeSql) {
    if (slots_.empty()) slots_.assign(kFirstRead + (d_.keys.size() + 1) * 8, nullptr);
    if (slots_[id]) return slots_[id];
    const std::string sql = makeSql();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v3(db_->db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK)
      return nullptr;
    slots_[id] = st;
    return st;
  }

  void finalizeAll() {
    live_ = nullptr;
    for (sqlite3_stmt* st : slots_) sqlite3_finalize(st);
    slots_.clear();
  }

  void resetLive() {
    if (live_) sqlite3_reset(live_);
    live_ = nullptr;
  }

  std::string columns() const {
    std::string s = "rowid";
    for (const FieldDecl& f : d_.fields) s += ", " + quoteIdentifier(f.column);
    return s;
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
    for (std::size_t i = 0; i < d_.fields.size(); ++i) s += (i ? ", " : "") + quoteIdentifier(d_.fields[i].column) + " = ?";
    return s + " WHERE rowid = ?";
  }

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
    resetLive();
    int rc = sqlite3_step(st);
    sqlite3_reset(st);
    db_->generation++;
    if (rc == SQLITE_DONE) return Status::Ok();
    int ext = sqlite3_extended_errcode(db_->db);
    if (ext == SQLITE_CONSTRAINT_UNIQUE || ext == SQLITE_CONSTRAINT_PRIMARYKEY)
      return {kDuplicateKey, errorText(kDuplicateKey), ext, sqlite3_errmsg(db_->db)};
    return sqliteStatus(db_->db, rc);
  }

  Value bufferValue(int field) const {
    if (d_.fields[field].isText()) return buf_.textRef(Field{field});
    return buf_.number(Field{field});
  }

  // Key order: for every component its column in its direction, then rowid.
  // `forward` false gives the reverse order.
  std::string orderBy(bool forward) const {
    if (mode_ == Mode::Natural) return forward ? " ORDER BY rowid" : " ORDER BY rowid DESC";
    std::string s = " ORDER BY ";
    for (const KeyComponent& c : d_.keys[key_].components)
      s += componentExpr(d_, c) + ((c.descending == forward) ? " DESC, " : ", ");
    return s + (forward ? "rowid" : "rowid DESC");
  }
  std::string keyTuple() const {
    std::string s = "(";
    const auto& comps = d_.keys[key_].components;
    for (std::size_t i = 0; i < comps.size(); ++i) s += (i ? ", " : "") + componentExpr(d_, comps[i]);
    return s + ")";
  }
  std::string params() const {
    std::string s = "(";
    for (std::size_t i = 0; i < d_.keys[key_].components.size(); ++i) s += i ? ", ?" : "?";
    return s + ")";
  }
  // Every component of a key runs the same way (checked by the tests of the
  // declarations), so one row-value comparison expresses "after in key order".
  bool keyDescending() const { return d_.keys[key_].components.front().descending; }

  void bindValues(sqlite3_stmt* st, int first) {
    for (std::size_t i = 0; i < posValues_.size(); ++i) {
      if (auto* n = std::get_if<std::int64_t>(&posValues_[i]))
        sqlite3_bind_int64(st, first + static_cast<int>(i), *n);
      else {
        const std::string& t = std::get<std::string>(posValues_[i]);
        sqlite3_bind_text(st, first + static_cast<int>(i), t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
      }
    }
  }

  // Builds the statement that continues from the position in `forward`
  // direction. Phase 0 walks records equal to the position's key values with
  // a higher (lower) rowid; phase 1 walks the strictly later key values.
  sqlite3_stmt* buildLive(bool forward, int phase) {
    auto base = [&] { return "SELECT " + columns() + " FROM " + quoteIdentifier(d_.table); };
    sqlite3_stmt* st = nullptr;
    if (mode_ == Mode::Natural) {
      if (pos_ == Pos::Start) {
        st = slot(readSlot(forward, 0), [&] { return base() + orderBy(forward); });
      } else {
        st = slot(readSlot(forward, 3),
                  [&] { return base() + (forward ? " WHERE rowid > ?" : " WHERE rowid < ?") + orderBy(forward); });
        if (st) sqlite3_bind_int64(st, 1, posRowid_);
      }
      return st;
    }
    // "later in key order" for an ascending key is ">", for a descending one "<".
    const bool greater = forward != keyDescending();
    if (pos_ == Pos::Start) return slot(readSlot(forward, 0), [&] { return base() + orderBy(forward); });
    if (pos_ == Pos::Value) {
      // Forward: at or after the value; backward: strictly before it.
      const char* op = forward ? (greater ? " >= " : " <= ") : (greater ? " > " : " < ");
      st = slot(readSlot(forward, 1), [&] { return base() + " WHERE " + keyTuple() + op + params() + orderBy(forward); });
      if (st) bindValues(st, 1);
      return st;
    }
    if (phase == 0) {
      st = slot(readSlot(forward, 2), [&] {
        return base() + " WHERE " + keyTuple() + " = " + params() + (forward ? " AND rowid > ?" : " AND rowid < ?") +
               (forward ? " ORDER BY rowid" : " ORDER BY rowid DESC");
      });
      if (st) {
        bindValues(st, 1);
        sqlite3_bind_int64(st, static_cast<int>(posValues_.size()) + 1, posRowid_);
      }
      return st;
    }
    st = slot(readSlot(forward, 3),
              [&] { return base() + " WHERE " + keyTuple() + (greater ? " > " : " < ") + params() + orderBy(forward); });
    if (st) bindValues(st, 1);
    return st;
  }

  Status read(bool forward) {
    if (!db_) return notOpen();
    std::lock_guard<std::recursive_mutex> g(db_->mutex);
    if (live_ && (liveForward_ != forward || liveGeneration_ != db_->generation)) resetLive();
    if (!live_) {
      if (liveExhausted_ && exhaustedGeneration_ == db_->generation && exhaustedForward_ == forward &&
          exhaustedFrom_ == posSerial_)
        return Status::Error(kRecordNotAvailable, errorText(kRecordNotAvailable));
      if (liveExhausted_ && exhaustedFrom_ == posSerial_ && exhaustedForward_ != forward && pos_ == Pos::After) {
        // Turning round at the end (start) of the file: the first read back
        // returns the record last read, as after stepping past it.
        posRowid_ += forward ? -1 : 1;
        liveExhausted_ = false;
      }
      livePhase_ = (mode_ == Mode::Keyed && pos_ == Pos::After) ? 0 : 1;
      live_ = buildLive(forward, livePhase_);
      if (!live_) return prepareError();
      liveForward_ = forward;
      liveGeneration_ = db_->generation;
    }
    for (;;) {
      int rc = sqlite3_step(live_);
      if (rc == SQLITE_ROW) break;
      if (rc == SQLITE_DONE && livePhase_ == 0) {
        sqlite3_reset(live_);
        livePhase_ = 1;
        live_ = buildLive(forward, 1);
        if (!live_) return prepareError();
        continue;
      }
      Status s = rc == SQLITE_DONE ? Status::Error(kRecordNotAvailable, errorText(kRecordNotAvailable))
                                   : sqliteStatus(db_->db, rc);
      resetLive();
      lastRead_ = 0;
      liveExhausted_ = rc == SQLITE_DONE;
      exhaustedGeneration_ = db_->generation;
      exhaustedForward_ = forward;
      exhaustedFrom_ = posSerial_;
      return s;
    }
    liveExhausted_ = false;
    loadRow(live_);
    return Status::Ok();
  }

  void loadRow(sqlite3_stmt* st) {
    posRowid_ = sqlite3_column_int64(st, 0);
    lastRead_ = posRowid_;
    for (std::size_t i = 0; i < d_.fields.size(); ++i) {
      Field f{static_cast<int>(i)};
      int col = static_cast<int>(i) + 1;
      if (d_.fields[i].isText()) {
        const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
        buf_.setText(f, t ? std::string_view(t, sqlite3_column_bytes(st, col)) : std::string_view());
      } else {
        buf_.setNumber(f, sqlite3_column_int64(st, col));
      }
    }
    pos_ = Pos::After;
    ++posSerial_;
    if (mode_ == Mode::Keyed) {
      posValues_.clear();
      for (const KeyComponent& c : d_.keys[key_].components) posValues_.push_back(bufferValue(c.field));
    }
  }

  const FileDecl& d_;
  RecordBuffer& buf_;
  std::shared_ptr<Database> db_;
  bool writable_ = false, exclusive_ = false, batchOwner_ = false;
  std::vector<sqlite3_stmt*> slots_;

  Mode mode_ = Mode::Natural;
  int key_ = 0;
  Pos pos_ = Pos::Start;
  std::vector<Value> posValues_;
  std::int64_t posRowid_ = 0;
  long posSerial_ = 0;
  std::int64_t lastRead_ = 0;

  sqlite3_stmt* live_ = nullptr;
  bool liveForward_ = true;
  int livePhase_ = 1;
  long liveGeneration_ = 0;
  bool liveExhausted_ = false, exhaustedForward_ = true;
  long exhaustedGeneration_ = 0, exhaustedFrom_ = -1;
};

}  // namespace

Status createRecordFile(FileId id, const std::string& path) {
  const FileDecl& d = declaration(id);
  if (d.kind != StorageKind::RecordStore) return Status::Error(kNotSupported, errorText(kNotSupported));
  struct stat sb;
  if (::stat(path.c_str(), &sb) == 0 && sb.st_size > 0) return Status::Ok();
  RecordBuffer buffer(d);
  return makeStoreDriver(d, buffer)->create(path);
}

bool findOpenConnection(const std::string& path, OpenConnection& out) {
  const std::string key = canonical(path);
  std::lock_guard<std::mutex> g(registryMutex());
  auto it = registry().find(key);
  if (it == registry().end() || !it->second->db) return false;
  out = {it->second, it->second->db, &it->second->mutex};
  return true;
}

std::unique_ptr<Driver> makeStoreDriver(const FileDecl& decl, RecordBuffer& buffer) {
  static const bool sodiumReady = sodium_init() >= 0;
  (void)sodiumReady;
  return std::make_unique<StoreDriver>(decl, buffer);
}

}  // namespace ledra
