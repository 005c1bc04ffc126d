#include "store_connections.h"

#include <fcntl.h>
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
#include <thread>

#include "driver.h"
#include "sql.h"
#include "store_creation.h"
#include "store_schema.h"

namespace ledra {
namespace {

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

Status inUseElsewhere() { return {kAccessDenied, errorText(kAccessDenied), 0, "The file is in use by another process"}; }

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

// Counts one more user of `d`, already open in this process; converts the
// lock to exclusive first when an exclusive user joins shared ones. Called
// with the registry held in `g`.
Status join(const std::shared_ptr<Database>& d, bool exclusive, int waitSeconds, std::unique_lock<std::mutex>& g) {
  if (exclusive && d->lockHeld != LOCK_EX) {
    d->sharedUsers++;  // keeps the connection alive while the lock is awaited
    g.unlock();        // waiting for another process must not block this one's other files
    if (!takeLock(d->lockFd, LOCK_EX, waitSeconds)) {
      flock(d->lockFd, LOCK_SH | LOCK_NB);  // a failed conversion may drop the shared lock
      releaseDatabase(d, false);            // closes the connection if its other users left meanwhile
      return inUseElsewhere();
    }
    g.lock();
    d->sharedUsers--;
    d->lockHeld = LOCK_EX;
  }
  (exclusive ? d->exclusiveUsers : d->sharedUsers)++;
  return Status::Ok();
}

// Opens the lock descriptor, the lock and the connection of the file `key`
// into `d`, and checks the file. On failure everything opened is closed.
Status openDatabase(Database& d, const std::string& key, const FileDecl& decl, bool exclusive, int waitSeconds,
                    bool checkKeysToo) {
  d.path = key;
  d.lockFd = ::open(key.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
  if (d.lockFd < 0) d.lockFd = ::open(key.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (d.lockFd < 0) return {kAccessDenied, errorText(kAccessDenied), errno, std::strerror(errno)};
  auto fail = [&](Status s) {
    if (d.db) sqlite3_close_v2(d.db);
    d.db = nullptr;
    close(d.lockFd);
    d.lockFd = -1;
    return s;
  };
  struct stat sb;
  if (fstat(d.lockFd, &sb) != 0 || !unsafeFileReason(sb).empty())  // swapped since the first look
    return fail(Status::Store(kStoreUnsafeFile, "The file changed while it was being opened"));
  const int want = exclusive ? LOCK_EX : LOCK_SH;
  if (!takeLock(d.lockFd, want, waitSeconds)) return fail(inUseElsewhere());
  d.lockHeld = want;
  int rc = sqlite3_open_v2(key.c_str(), &d.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr);
  if (rc != SQLITE_OK) return fail(sqliteStatus(d.db, rc));
  configureConnection(d.db);
  if (Status s = checkOurs(d.db, decl); !s.ok()) return fail(s);
  rc = exec(d.db, "PRAGMA journal_mode=WAL");
  if (rc != SQLITE_OK) return fail(sqliteStatus(d.db, rc));
  if (checkKeysToo) {
    if (Status s = checkKeys(d.db, decl); !s.ok()) return fail(s);
  }
  return Status::Ok();
}

}  // namespace

Status acquireDatabase(const std::string& path, const FileDecl& decl, bool exclusive, int waitSeconds,
                       bool checkKeysToo, std::shared_ptr<Database>& out) {
  struct stat sb;
  if (::lstat(path.c_str(), &sb) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return Status::Error(kFileNotFound, errorText(kFileNotFound));
    return {kAccessDenied, errorText(kAccessDenied), errno, std::strerror(errno)};
  }
  if (std::string why = unsafeFileReason(sb); !why.empty()) return Status::Store(kStoreUnsafeFile, why);
  if (sb.st_size == 0)  // a creation that never finished: make it again
    return Status::Error(kFileNotFound, errorText(kFileNotFound));
  const std::string key = canonical(path);

  std::unique_lock<std::mutex> g(registryMutex());
  if (auto it = registry().find(key); it != registry().end()) {
    auto d = it->second;
    Status s = join(d, exclusive, waitSeconds, g);
    if (s.ok()) out = d;
    return s;
  }
  g.unlock();

  removeAbandonedDrafts(key);
  auto d = std::make_shared<Database>();
  if (Status s = openDatabase(*d, key, decl, exclusive, waitSeconds, checkKeysToo); !s.ok()) return s;
  g.lock();
  if (registry().count(key)) {  // another thread of this process won the race
    g.unlock();
    sqlite3_close_v2(d->db);
    close(d->lockFd);
    return acquireDatabase(path, decl, exclusive, waitSeconds, checkKeysToo, out);
  }
  (exclusive ? d->exclusiveUsers : d->sharedUsers)++;
  registry()[key] = d;
  out = d;
  return Status::Ok();
}

void releaseDatabase(const std::shared_ptr<Database>& d, bool exclusive) {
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

// VACUUM is safe only on an empty table, since it renumbers the rowids of
// the records it copies; another statement of this connection can keep it
// from running.
void scrubDeletedRecords(Database& d, const FileDecl& decl) {
  bool empty = false;
  {
    Statement st(d.db, "SELECT NOT EXISTS (SELECT 1 FROM " + quoteIdentifier(decl.table) + ")");
    if (st.ok() && sqlite3_step(st.get()) == SQLITE_ROW) empty = sqlite3_column_int(st.get(), 0) != 0;
  }
  if (empty) exec(d.db, "VACUUM");
  exec(d.db, "PRAGMA wal_checkpoint(TRUNCATE)");
  d.generation++;
}

bool findOpenConnection(const std::string& path, OpenConnection& out) {
  const std::string key = canonical(path);
  std::lock_guard<std::mutex> g(registryMutex());
  auto it = registry().find(key);
  if (it == registry().end() || !it->second->db) return false;
  out = {it->second, it->second->db, &it->second->mutex};
  return true;
}

}  // namespace ledra
