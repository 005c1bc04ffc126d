// Opening a file with the desktop's associated program (xdg-open), with
// launch results numbered like the Windows shell's, which the program's
// callers test (> 32 is success).
//
// The opener is started without a shell (posix_spawnp with an argument
// vector), so no character of a path can change what runs. It gets no open
// descriptor of ours beyond stdout/stderr: a browser started through it may
// outlive the program, and must not keep the record files, the serial port
// or the single-instance lock open.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>

#include "text/ascii.h"
#include "cifra/cifra.h"

extern char** environ;

namespace cifra {
namespace {

constexpr int kStarted = 42;
constexpr int kOutOfResources = 0;
constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kAccessDenied = 5;
constexpr int kNoAssociation = 31;

// xdg-open returns at once on every desktop we know; in a bare session it
// may run the viewer in the foreground instead. After this long the launch
// counts as done and the opener is reaped in the background.
constexpr auto kWaitLimit = std::chrono::seconds(5);

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  }
  return true;
}

bool endsWithNoCase(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && startsWithNoCase(s.substr(s.size() - suffix.size()), suffix);
}

// Launch result for a path that cannot be opened for reading, 0 when it can.
int checkPath(const std::string& path) {
  struct stat st{};
  if (stat(path.c_str(), &st) != 0) {
    if (errno == EACCES) return kAccessDenied;
    if (errno == ENOTDIR) return kPathNotFound;
    if (errno != ENOENT) return kFileNotFound;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty() && stat(parent.c_str(), &st) != 0) return kPathNotFound;
    return kFileNotFound;
  }
  if (access(path.c_str(), R_OK) != 0) return kAccessDenied;
  return 0;
}

// A page beside the shortcut named by a relative path ("help/Pengantar.htm",
// the program's own help while it has no web site): its absolute path when it
// is a readable regular file inside the shortcut's folder; "" otherwise. No
// absolute path, no "..", no scheme: a shortcut cannot point anywhere else.
std::string localPage(const std::string& shortcut, std::string_view relative) {
  if (relative.empty() || relative.front() == '/' || relative.front() == '-' ||
      relative.find(':') != std::string_view::npos)
    return {};
  const std::filesystem::path rel{std::string(relative)};
  for (const auto& part : rel)
    if (part == "..") return {};
  std::error_code ec;
  const std::filesystem::path page = std::filesystem::absolute(std::filesystem::path(shortcut), ec).parent_path() / rel;
  if (ec || !std::filesystem::is_regular_file(page, ec) || access(page.c_str(), R_OK) != 0) return {};
  return page.string();
}

// The address of an Internet shortcut's "URL=" line when it is an http,
// https or mailto address, or a local page beside it (localPage); ""
// otherwise.
std::string shortcutAddress(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    std::string_view l = text::trim(line, text::kWhiteSpace);
    if (!startsWithNoCase(l, "url=")) continue;
    const std::string_view url = text::trim(l.substr(4), text::kWhiteSpace);
    if (startsWithNoCase(url, "http://") || startsWithNoCase(url, "https://") || startsWithNoCase(url, "mailto:"))
      return std::string(url);
    return localPage(path, url);
  }
  return {};
}

int fromExitStatus(int status) {
  if (!WIFEXITED(status)) return kOutOfResources;
  switch (WEXITSTATUS(status)) {
    case 0: return kStarted;
    case 2:    // a file passed does not exist
    case 4: return kFileNotFound;  // the action failed
    case 3: return kNoAssociation;  // a required tool could not be found
    default: return kOutOfResources;
  }
}

// Runs `opener target` and maps the outcome.
int launch(const std::string& opener, const std::string& target) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  if (posix_spawn_file_actions_init(&actions) != 0) return kOutOfResources;
  if (posix_spawnattr_init(&attr) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return kOutOfResources;
  }
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGTERM);
  sigaddset(&defaults, SIGCHLD);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  // Its own session: the opened program does not die with our terminal.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);

  char* argv[] = {const_cast<char*>(opener.c_str()), const_cast<char*>(target.c_str()), nullptr};
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, opener.c_str(), &actions, &attr, argv, environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  if (rc == ENOENT) return kNoAssociation;  // no opener installed
  if (rc != 0) return kOutOfResources;

  const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) return fromExitStatus(status);
    if (done < 0 && errno != EINTR) return kStarted;  // reaped elsewhere; it did start
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(pause);
    if (pause < std::chrono::milliseconds(50)) pause *= 2;
  }
  // Still running: the viewer runs in the foreground. It started; reap it
  // whenever it ends so it leaves no zombie.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return kStarted;
}

}  // namespace

int openWithDesktop(const std::string& path) {
  const std::string file(text::trim(path, text::kWhiteSpace));
  if (file.empty()) return kFileNotFound;
  if (const int problem = checkPath(file)) return problem;

  std::string target;
  if (endsWithNoCase(file, ".url")) {
    target = shortcutAddress(file);
    if (target.empty()) return kFileNotFound;
  } else {
    // Absolute, so that a name starting with "-" is never read as an option.
    std::error_code ec;
    target = std::filesystem::absolute(file, ec).string();
    if (ec) return kOutOfResources;
  }
  const char* custom = std::getenv("TIRVA_OPENER");
  const std::string opener = custom && *custom ? custom : "xdg-open";
  return launch(opener, target);
}

void RUN_FILE_EXTENTION(std::int32_t, const std::string& path) { (void)openWithDesktop(path); }

}  // namespace cifra
