/*
 * Finds, creates and fills the program folder, then makes it the working directory.
 * programFolderPath and shippedFilesFolder only work out paths from the environment and the
 * executable. settleProgramFolder checks the log path length, creates the folders, copies missing
 * shipped files through copyShipped and copyIfMissing, and then changes directory and sets the
 * path globals. A too-long path, a folder that cannot be made and a failed directory change end
 * the call with error. Copy problems only collect as newline-separated lines in warning.
 */
#include "program_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "halvo/sysinfo.h"
#include "ledra/globals.h"
#include "text/utf8.h"

namespace fs = std::filesystem;

namespace tirva {
namespace {

constexpr const char* kLogName = "tirva.log";

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

std::string reason(int err) { return std::strerror(err); }

// mkdir -p with mode 0700 for every folder it makes.
bool makeFolders(const fs::path& folder, std::string& error) {
  fs::path sofar;
  for (const fs::path& part : folder) {
    sofar /= part;
    // Each prefix is made in turn, and EEXIST counts as success; a prefix taken by a file then
    // fails at the next mkdir.
    if (::mkdir(sofar.c_str(), 0700) == 0 || errno == EEXIST) continue;
    error = "Folder " + sofar.string() + " tidak dapat dibuat: " + reason(errno);
    return false;
  }
  // Catches a last component that exists but is not a folder.
  struct stat st{};
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    error = "Folder program " + folder.string() + " bukan folder.";
    return false;
  }
  return true;
}

// write may store fewer bytes than asked or be interrupted, so this loops until every byte is
// written or a real error occurs.
bool writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Copies `from` to `to` unless `to` exists. The copy is written under a
// temporary name and linked into place, which never replaces a file: two
// programs starting at once cannot leave a half-written copy behind.
bool copyIfMissing(const fs::path& from, const fs::path& to, std::string& error) {
  struct stat st{};
  // lstat does not follow links, so a symlink at the target, even a dangling one, counts as
  // present and is left alone.
  if (::lstat(to.c_str(), &st) == 0) return true;
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    error = from.string() + ": " + reason(errno);
    return false;
  }
  // The temporary file sits in the target's folder, so link stays within one filesystem.
  std::string tmp = (to.parent_path() / ("." + to.filename().string() + ".XXXXXX")).string();
  const int out = ::mkostemp(tmp.data(), O_CLOEXEC);  // mode 0600
  if (out < 0) {
    error = to.string() + ": " + reason(errno);
    ::close(in);
    return false;
  }
  bool ok = true;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    if (!writeAll(out, buf, static_cast<std::size_t>(n))) {
      ok = false;
      break;
    }
  }
  // errno is saved before close can change it.
  int err = errno;
  if (ok && ::fsync(out) != 0) ok = false, err = errno;
  ::close(out);
  ::close(in);
  // EEXIST means another start linked its complete copy first, which counts as success; the
  // temporary name is removed either way.
  if (ok && ::link(tmp.c_str(), to.c_str()) != 0 && errno != EEXIST) ok = false, err = errno;
  ::unlink(tmp.c_str());
  if (!ok) error = to.string() + ": " + reason(err);
  return ok;
}

void copyShipped(const fs::path& shipped, const fs::path& folder, std::string& warning) {
  std::error_code ec;
  if (!fs::is_directory(shipped, ec)) return;
  auto note = [&](const std::string& what) {
    if (!warning.empty()) warning += "\n";
    warning += what;
  };
  // Unreadable subfolders are skipped rather than ending the walk.
  fs::recursive_directory_iterator it(shipped, fs::directory_options::skip_permission_denied, ec);
  if (ec) {
    note(shipped.string() + ": " + ec.message());
    return;
  }
  for (; it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) {
      note(shipped.string() + ": " + ec.message());
      break;
    }
    const fs::path target = folder / fs::relative(it->path(), shipped, ec);
    if (ec) continue;
    // symlink_status does not follow links, so symbolic links and special files match neither
    // branch and are not copied.
    const fs::file_status st = it->symlink_status(ec);
    if (fs::is_directory(st)) {
      if (::mkdir(target.c_str(), 0700) != 0 && errno != EEXIST)
        note("Folder " + target.string() + " tidak dapat dibuat: " + reason(errno));
    } else if (fs::is_regular_file(st)) {
      std::string error;
      if (!copyIfMissing(it->path(), target, error)) note("Berkas tidak dapat disalin: " + error);
    }
  }
}

}  // namespace

std::string programFolderPath() {
  std::string home = env("TIRVA_HOME");
  if (home.empty()) {
    std::string data = halvo::xdgFolder("XDG_DATA_HOME", ".local/share");
    if (data.empty()) data = "/.local/share";  // no home folder known: the root stands for it
    home = data + "/tirva";
  }
  std::error_code ec;
  fs::path p = fs::absolute(home, ec);
  // If absolute fails, the path stays as given, possibly relative.
  if (ec) p = home;
  return p.lexically_normal().string();
}

std::string shippedFilesFolder(const std::string& executable) {
  if (std::string dir = env("TIRVA_SHARE_DIR"); !dir.empty()) return dir;
  std::error_code ec;
  fs::path exe = fs::weakly_canonical(executable, ec);
  if (ec) exe = executable;
  // For example, /opt/tirva/bin/tirva gives /opt/tirva/share/tirva.
  return (exe.parent_path().parent_path() / "share" / "tirva").lexically_normal().string();
}

FolderResult settleProgramFolder(const std::string& folderName, const std::string& shipped) {
  FolderResult r;
  fs::path folder = fs::path(folderName).lexically_normal();
  // lexically_normal keeps a trailing slash as an empty last name; the root itself is left as it
  // is.
  if (folder.filename().empty() && folder != folder.root_path())
    folder = folder.parent_path();  // "/a/b/" is "/a/b"
  r.folder = folder.string();
  // The program names its log (and other files) by full path in globals
  // of a fixed width; a longer name would be cut to a path outside the folder.
  const std::size_t longest = text::countChars(r.folder + "/" + kLogName);
  // With the 254-character limit, a 245-character folder gives 245 + 1 + 9 = 255 and is refused.
  if (longest > ledra::glo::LOG_PROGRAM.maxChars()) {
    r.error = "Folder program " + r.folder + " terlalu panjang: nama berkas di dalamnya menjadi " +
              std::to_string(longest) + " karakter, paling banyak " +
              std::to_string(ledra::glo::LOG_PROGRAM.maxChars()) +
              ". Pilih folder dengan nama lebih pendek (TIRVA_HOME).";
    return r;
  }
  if (!makeFolders(folder, r.error)) return r;
  copyShipped(shipped, folder, r.warning);
  // A data folder that cannot be made is only a warning, joined by a newline like the copy
  // warnings.
  if (::mkdir((folder / "data").c_str(), 0700) != 0 && errno != EEXIST)
    r.warning += (r.warning.empty() ? "" : "\n") + std::string("Folder ") +
                 (folder / "data").string() + " tidak dapat dibuat: " + reason(errno);

  std::error_code ec;
  const fs::path before = fs::current_path(ec);
  const bool knowBefore = !ec;
  if (::chdir(folder.c_str()) != 0) {
    r.error = "Folder program " + folder.string() + " tidak dapat dipakai: " + reason(errno);
    return r;
  }
  // moved is also true when the old directory is unknown or the comparison fails.
  r.moved = !knowBefore || !fs::equivalent(before, folder, ec) || ec;
  ledra::glo::APPPATH = r.folder;
  if (r.moved) ledra::glo::LOG_PROGRAM = r.folder + "/" + kLogName;
  r.ok = true;
  return r;
}

}  // namespace tirva
