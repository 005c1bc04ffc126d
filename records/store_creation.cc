// Making a record-store file under a draft name and linking it into place
// (see store_creation.h).
#include "store_creation.h"

#include <dirent.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "owner_password.h"
#include "sql.h"
#include "store_schema.h"

namespace ledra {
namespace {

constexpr const char* kDraftSuffix = ".new-";

// Folder and file name of a path.
std::pair<std::string, std::string> splitPath(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {path.substr(0, slash == 0 ? 1 : slash), path.substr(slash + 1)};
}

Status systemError(int code) { return {code, errorText(code), errno, std::strerror(errno)}; }

// Writes the schema into the draft `draft`.
Status makeSchema(const FileDecl& d, const std::string& draft) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(draft.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  Status result;
  if (rc == SQLITE_OK) {
    configureConnection(db);
    rc = exec(db, "PRAGMA journal_mode=WAL;" + schemaSql(d, newOwnerSalt()));
  }
  if (rc != SQLITE_OK) result = sqliteStatus(db, rc);
  sqlite3_close_v2(db);  // checkpoints the log into the file and removes it
  return result;
}

void syncFolder(const std::string& folder) {
  int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    fsync(dfd);
    ::close(dfd);
  }
}

}  // namespace

void removeAbandonedDrafts(const std::string& path) {
  const auto [folder, name] = splitPath(path);
  const std::string prefix = name + kDraftSuffix;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  while (dirent* e = readdir(dir)) {
    const std::string entry = e->d_name;
    if (entry.size() != prefix.size() + 6 || entry.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string draft = folder + "/" + entry;
    int fd = ::open(draft.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
      for (const char* side : {"", "-wal", "-shm", "-journal"}) unlink((draft + side).c_str());
    }
    ::close(fd);
  }
  closedir(dir);
}

Status createStoreFile(const FileDecl& d, const std::string& path) {
  const std::string folder = splitPath(path).first;
  removeAbandonedDrafts(path);
  std::string draft = path + kDraftSuffix + "XXXXXX";
  int fd = mkstemp(draft.data());
  if (fd < 0) return systemError(errno == ENOENT || errno == ENOTDIR ? kPathNotFound : kAccessDenied);
  fchmod(fd, 0600);
  flock(fd, LOCK_EX);  // marks the draft as being made (see removeAbandonedDrafts)
  Status result = makeSchema(d, draft);
  if (result.ok() && fsync(fd) != 0) result = systemError(kStoreError);
  ::close(fd);
  if (result.ok()) {
    if (link(draft.c_str(), path.c_str()) != 0) {
      struct stat sb;
      if (errno != EEXIST) {
        result = systemError(kAccessDenied);
      } else if (::stat(path.c_str(), &sb) == 0 && sb.st_size == 0) {
        rename(draft.c_str(), path.c_str());  // an empty leftover is replaced
      }
      // Otherwise another process made the file first: theirs stands.
    }
    syncFolder(folder);
  }
  unlink(draft.c_str());
  return result;
}

}  // namespace ledra
