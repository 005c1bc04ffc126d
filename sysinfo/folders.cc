// The user's folders: home and the XDG base folders, and VUTEMPPATH and
// VUWINDOWSDIRECTORY, named with exactly one trailing "/" because callers
// append a file name directly.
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
  std::string dir = env("TMPDIR");
  if (dir.empty()) dir = "/tmp";
  return withOneSlash(dir);
}

std::string VUWINDOWSDIRECTORY() {
  const std::string base = xdgFolder("XDG_STATE_HOME", ".local/state");
  if (base.empty()) return "/";
  const std::string dir = withOneSlash(base) + "tirva";
  if (!makeFolders(dir)) return "/";
  return dir + "/";
}

}  // namespace halvo
