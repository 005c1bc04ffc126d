// VUIDLETIME on X11: the MIT-SCREEN-SAVER extension knows how long the
// session has had no keyboard or mouse input.
//
// libX11 and libXss are loaded at run time so that the library builds and
// runs on machines without them (servers, Wayland-only sessions); any
// missing piece gives -1. The display connection is opened per call: the
// program asks once a second, a connection costs about a millisecond, and a
// connection held open would let a vanished X server end the process through
// Xlib's fatal I/O error handler between calls. (An X server resets, and
// restarts its idle count, when its last client leaves; in a desktop session
// the window manager and the program's own window stay connected, so the
// short connections here never cause that.)
#include <dlfcn.h>

#include <cmath>
#include <cstdlib>
#include <mutex>

#include "halvo/sysinfo.h"

namespace halvo {
namespace {

// The parts of the X11 and XScreenSaver interfaces used here, declared by
// hand so that no X11 header is needed at build time.
using Display = struct _XDisplay;
using XID = unsigned long;
struct XScreenSaverInfo {
  XID window;
  int state;
  int kind;
  unsigned long til_or_since;
  unsigned long idle;  // milliseconds since the last input
  unsigned long eventMask;
};

struct XApi {
  Display* (*openDisplay)(const char*) = nullptr;
  int (*closeDisplay)(Display*) = nullptr;
  XID (*defaultRootWindow)(Display*) = nullptr;
  int (*free)(void*) = nullptr;
  int (*queryExtension)(Display*, int*, int*) = nullptr;
  XScreenSaverInfo* (*allocInfo)() = nullptr;
  int (*queryInfo)(Display*, XID, XScreenSaverInfo*) = nullptr;
  bool loaded = false;
};

template <typename F>
bool lookUp(void* lib, const char* name, F& out) {
  out = reinterpret_cast<F>(dlsym(lib, name));
  return out != nullptr;
}

// Loaded once; the libraries stay loaded for the life of the process
// (unloading libX11 is not safe while Qt's xcb plugin may share it).
const XApi& xApi() {
  static XApi api;
  static std::once_flag once;
  std::call_once(once, [] {
    void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (!x11) return;
    void* xss = dlopen("libXss.so.1", RTLD_LAZY | RTLD_LOCAL);
    if (!xss) return;
    api.loaded = lookUp(x11, "XOpenDisplay", api.openDisplay) && lookUp(x11, "XCloseDisplay", api.closeDisplay) &&
                 lookUp(x11, "XDefaultRootWindow", api.defaultRootWindow) && lookUp(x11, "XFree", api.free) &&
                 lookUp(xss, "XScreenSaverQueryExtension", api.queryExtension) &&
                 lookUp(xss, "XScreenSaverAllocInfo", api.allocInfo) &&
                 lookUp(xss, "XScreenSaverQueryInfo", api.queryInfo);
  });
  return api;
}

}  // namespace

std::int32_t VUIDLETIME() {
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) return -1;  // no X11 desktop to ask
  const XApi& x = xApi();
  if (!x.loaded) return -1;
  Display* display = x.openDisplay(name);
  if (!display) return -1;
  std::int32_t seconds = -1;
  int eventBase = 0, errorBase = 0;
  if (x.queryExtension(display, &eventBase, &errorBase)) {
    if (XScreenSaverInfo* info = x.allocInfo()) {
      if (x.queryInfo(display, x.defaultRootWindow(display), info)) {
        // Rounded to the nearest second; a session idle for 24 days would
        // overflow 32 bits of milliseconds long before 32 bits of seconds.
        seconds = static_cast<std::int32_t>((info->idle + 500) / 1000);
      }
      x.free(info);
    }
  }
  x.closeDisplay(display);
  return seconds;
}

}  // namespace halvo
