// The virtual phone's main loop: moves bytes between the pseudo-terminal and
// the session until SIGTERM or SIGINT.
#pragma once

#include "options.h"

namespace phonesim {

// Opens the link, serves it, removes it. Returns the exit status: 0 after a
// signal (or --vanish-after), 1 when the terminal cannot be set up.
int serve(const Options& options);

}  // namespace phonesim
