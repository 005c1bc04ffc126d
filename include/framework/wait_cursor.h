// The wait cursor for the length of a scope: long operations in command
// handlers (synchronising, sending) show it while they run. Nests.
#pragma once

namespace framework {

class WaitCursor {
 public:
  WaitCursor();
  ~WaitCursor();
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace framework
