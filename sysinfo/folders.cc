// The user's folders: home and the XDG base folders, and VUTEMPPATH and
// VUWINDOWSDIRECTORY, named with exactly one trailing "/" because callers
// append a file name directly.
//
// The temporary folder is private to the user. The names of temporary files
// are easy to guess, so in a folder every user can write (/tmp) another
// user could plant a file or a symbolic link under such a name before the
// program makes it. A folder counts as private only when it is a real
// folder (not a link), belongs to the user and nobody else may enter it; its
// parent must not be writable by others, who could otherwise swap it.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "halvo/sysinfo.h"

namespace halvo {
namespace {

// `path` without its trailing "/" characters, plus one "/". A path made only
// of "/" (or empty) gives "/".
std::string withOneSlash(std::string path) {
  while (!path.empty() && path.back() == '/') path.pop_back();
  return path + "/";
}

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// mkdir -p with mode 0700 for every folder it makes; true when `path` is a
// folder afterwards.
bool makeFolders(const std::string& path) {
  struct stat st{};
  if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  const auto slash = path.find_last_of('/', path.size() > 1 ? path.size() - 2 : 0);
  if (slash != std::string::npos && slash > 0 && !makeFolders(path.substr(0, slash))) return false;
  if (mkdir(path.c_str(), 0700) == 0 || errno == EEXIST) return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  return false;
}

// A folder of the user or root in which others cannot rename or remove the
// user's entries: closed to their writes, or sticky (/tmp).
bool safeParent(const std::string& path) {
  struct stat st{};
  if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  if (st.st_uid != geteuid() && st.st_uid != 0) return false;
  return (st.st_mode & S_ISVTX) || (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// `parent`/`name` made (mode 0700) or found as a real folder of the user;
// one found open to others is closed to them. "" when it cannot be used.
std::string privateFolderIn(const std::string& parent, const std::string& name, bool makeParent) {
  if (parent.empty() || parent.front() != '/') return {};
  if ((makeParent && !makeFolders(parent)) || !safeParent(parent)) return {};
  const std::string dir = withOneSlash(parent) + name;
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return {};
  struct stat st{};
  if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) return {};
  if ((st.st_mode & 077) != 0 && chmod(dir.c_str(), 0700) != 0) return {};
  return dir + "/";
}

}  // namespace

std::string homeFolder() {
  std::string home = env("HOME");
  if (!home.empty()) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return {};
}

std::string xdgFolder(const char* variable, const char* underHome) {
  std::string base = env(variable);
  if (!base.empty() && base.front() == '/') return base;
  const std::string home = homeFolder();
  if (home.empty()) return {};
  return withOneSlash(home) + underHome;
}

std::string VUTEMPPATH() {
  if (std::string dir = privateFolderIn(env("XDG_RUNTIME_DIR"), "tirva", false); !dir.empty()) return dir;
  if (std::string dir = privateFolderIn(xdgFolder("XDG_CACHE_HOME", ".cache"), "tirva", true); !dir.empty()) return dir;
  std::string temp = env("TMPDIR");
  if (temp.empty() || temp.front() != '/') temp = "/tmp";
  if (std::string dir = privateFolderIn(temp, "tirva-" + std::to_string(geteuid()), false); !dir.empty()) return dir;
  return "/";
}

std::string VUWINDOWSDIRECTORY() {
  const std::string base = xdgFolder("XDG_STATE_HOME", ".local/state");
  if (base.empty()) return "/";
  const std::string dir = withOneSlash(base) + "tirva";
  if (!makeFolders(dir)) return "/";
  return dir + "/";
}

}  // namespace halvo
