// The fixed-pitch font of the program's entries and answer boxes: "Courier
// New" (metric-compatible Liberation Mono on Linux), else the system's
// fixed-pitch font.
#pragma once

#include <QFont>

namespace framework {

// pointSize 0 keeps the application font's size.
QFont fixedFont(int pointSize = 0);

}  // namespace framework
