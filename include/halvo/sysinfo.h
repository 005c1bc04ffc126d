// halvo: questions the program asks the operating system - version code,
// the user's idle time, folders, host name and memory.
//
// No call fails: each has a documented fallback value. Nothing here needs a
// desktop library at build time; the idle query loads the X11 libraries at
// run time when a display is there.
#pragma once

#include <cstdint>
#include <string>

namespace halvo {

// The operating-system version code. Always 0 on Linux (the codes name
// Windows releases, and none of them applies).
std::int32_t VUOSVERSION();

// Seconds since the user's last keyboard or mouse input, rounded to the
// nearest second; -1 when the desktop cannot be asked (no DISPLAY, no X11
// screen-saver extension, libX11/libXss not installed, a Wayland-only
// session).
std::int32_t VUIDLETIME();

// The host name ("" when it cannot be read).
std::string VUCOMPUTERNAME();

// Total and available memory in bytes, 64-bit (a machine with more than
// 4 GiB reports its real figures). Available memory is what new work can use
// without swapping (MemAvailable). 0 when neither /proc/meminfo nor
// sysinfo() answers.
std::int64_t VUMEMORYTOTAL();
std::int64_t VUMEMORYFREE();

// The folder for temporary files, private to the user: the first of
// $XDG_RUNTIME_DIR/tirva/, ${XDG_CACHE_HOME:-$HOME/.cache}/tirva/ and
// ${TMPDIR:-/tmp}/tirva-<uid>/ that is (or can be made) a real folder of the
// user with mode 0700 in a parent that others cannot change; it is created
// when missing, and closed to others when found open. Ends in exactly one
// "/". "/" when none can be used.
std::string VUTEMPPATH();

// The user's home folder: $HOME when set and not empty, else the home
// folder the password database gives the current user; "" when neither
// names one.
std::string homeFolder();

// An XDG base folder: the value of the environment variable `variable` when
// it is an absolute path, else the home folder, one "/" and `underHome`
// (xdgFolder("XDG_DATA_HOME", ".local/share")). A relative or empty value is
// ignored, as the XDG base-directory rules say. "" when the home folder is
// needed and unknown. Nothing is created.
std::string xdgFolder(const char* variable, const char* underHome);

// The user's writable state folder of the program,
// ${XDG_STATE_HOME:-$HOME/.local/state}/tirva/, created (mode 0700, with
// missing parents) when missing; ends in exactly one "/". A relative
// XDG_STATE_HOME is ignored, as the XDG rules say. "/" when no folder can be
// named or made.
std::string VUWINDOWSDIRECTORY();

}  // namespace halvo
