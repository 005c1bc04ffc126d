/*
 * Decides whether a message box can be shown, and routes warnings and error-reporter messages to a
 * box or to standard error. displayAvailable rejects headless Qt platforms, then probes the
 * Wayland socket and the X server with a real connection. ensureApplication makes a QApplication
 * on demand. ProgramErrorDisplay runs the probe at most once, when its first message comes.
 * Without a box it prints the text and returns the default button.
 */
#include "message_display.h"

#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QApplication>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "framework/error_display.h"
#include "framework/message.h"

namespace tirva {
namespace {

std::string env(const char* name) {
  const char* v = std::getenv(name);
  // An unset variable and an empty one look the same to callers.
  return v ? v : "";
}

// Platforms Qt can run on but that show nothing to anybody.
bool headlessPlatform(const std::string& qpa) {
  // Only the part before ':' names the platform, so "minimal:arg" still counts as minimal.
  const std::string name = qpa.substr(0, qpa.find(':'));
  return name == "offscreen" || name == "minimal" || name == "minimalegl";
}

bool waylandAnswers() {
  const std::string name = env("WAYLAND_DISPLAY");
  if (name.empty()) return false;
  std::string path = name;
  // A relative name such as wayland-0 is looked up inside XDG_RUNTIME_DIR; an absolute path is
  // used as it stands.
  if (name.front() != '/') {
    const std::string runtime = env("XDG_RUNTIME_DIR");
    if (runtime.empty()) return false;
    path = runtime + "/" + name;
  }
  sockaddr_un addr{};
  // The path plus its terminating NUL must fit in sun_path, hence >=. A longer path counts as no
  // display.
  if (path.size() >= sizeof addr.sun_path) return false;
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // Only a successful connect counts, and the socket is closed right away either way.
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  ::close(fd);
  return ok;
}

// Asks the X server through libxcb, which Qt's own X platform uses too; it
// is loaded at run time so that the program does not link it.
bool xServerAnswers() {
  const std::string display = env("DISPLAY");
  if (display.empty()) return false;
  // A missing libxcb means no X display.
  void* lib = ::dlopen("libxcb.so.1", RTLD_LAZY | RTLD_LOCAL);
  if (!lib) return false;
  using Connect = void* (*)(const char*, int*);
  using HasError = int (*)(void*);
  using Disconnect = void (*)(void*);
  auto connect = reinterpret_cast<Connect>(::dlsym(lib, "xcb_connect"));
  auto hasError = reinterpret_cast<HasError>(::dlsym(lib, "xcb_connection_has_error"));
  auto disconnect = reinterpret_cast<Disconnect>(::dlsym(lib, "xcb_disconnect"));
  bool ok = false;
  // All three symbols must resolve before any of them is called.
  if (connect && hasError && disconnect) {
    void* c = connect(display.c_str(), nullptr);
    if (c) {
      // xcb_connect returns a connection object even when it fails, so the error check decides.
      ok = hasError(c) == 0;
      disconnect(c);
    }
  }
  ::dlclose(lib);
  return ok;
}

QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

bool displayAvailable() {
  const std::string qpa = env("QT_QPA_PLATFORM");
  if (!qpa.empty() && headlessPlatform(qpa)) return false;
  // Wayland is probed first; X is tried only when Wayland does not answer.
  return waylandAnswers() || xServerAnswers();
}

void ensureApplication() {
  // An existing application, made by the main window or an earlier call, is reused.
  if (QApplication::instance()) return;
  // Lives until the process ends: destroying a QApplication during the
  // destruction of statics at exit is unsafe, and the process ends right
  // after its last message anyway.
  static int argc = 1;
  // argc and argv are static because QApplication keeps using them for its whole life.
  static char name[] = "tirva";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

void showWarning(std::string_view text, bool useBox) {
  if (useBox) {
    ensureApplication();
    (void)framework::message(q(text), QStringLiteral("Tirva"), framework::Icon::Warning,
                             QStringLiteral("&OK"), 1);
    return;
  }
  // std::endl flushes, so the line appears even if the process ends right after.
  std::cerr << "Tirva: " << text << std::endl;
}

void showWarning(std::string_view text) { showWarning(text, displayAvailable()); }

bool ProgramErrorDisplay::boxes() {
  // With a QApplication already running, boxes are used whatever useBoxes_ says.
  if (QApplication::instance()) return true;
  // The probe runs at most once per object; later calls reuse boxState_.
  if (boxState_ < 0) boxState_ = useBoxes_ && displayAvailable() ? 1 : 0;
  if (boxState_ == 1) ensureApplication();
  return boxState_ == 1;
}

int ProgramErrorDisplay::message(const std::string& text, const std::string& title,
                                 ledra::Icon icon, const std::string& buttons, int defaultButton) {
  if (boxes()) {
    framework::MessageErrorDisplay box;
    return box.message(text, title, icon, buttons, defaultButton);
  }
  std::cerr << (title.empty() ? std::string("Tirva") : title) << ": " << text << std::endl;
  // Without a box, the default button is returned as if the user had chosen it.
  return defaultButton;
}

void ProgramErrorDisplay::endProgram() {
  // All open output streams are flushed before exiting with the configured code.
  std::fflush(nullptr);
  std::exit(fatalExitCode_);
}

}  // namespace tirva
