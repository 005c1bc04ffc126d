#include "interactive_start.h"

#include <cstdio>

namespace tirva {

// Placeholder until the main window lands.
int runInteractive() {
  std::fputs("Tirva: the main window is not built yet.\n", stderr);
  return 0;
}

}  // namespace tirva
