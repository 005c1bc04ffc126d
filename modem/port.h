// The byte stream to a phone. The AT engine talks to this interface only, so
// tests can put a scripted stream in place of the serial line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace smsmodem {

struct [[nodiscard]] IoResult {
  enum Kind { Ok, Timeout, Closed } kind = Ok;
  std::size_t bytes = 0;   // bytes read or written
  std::string reason;      // for Closed: what the system said ("Input/output error")

  bool ok() const { return kind == Ok; }
};

class Port {
 public:
  virtual ~Port() = default;
  virtual bool isOpen() const = 0;
  // Writes all of `bytes` or fails; waits at most `timeoutMs` for the line.
  virtual IoResult write(std::string_view bytes, int timeoutMs) = 0;
  // Reads what is there, waiting at most `timeoutMs` (0: do not wait) for the
  // first byte. Ok with bytes > 0, Timeout when nothing came, Closed when the
  // device went away (cable pulled, the other end of a pseudo-terminal closed).
  virtual IoResult read(char* buffer, std::size_t size, int timeoutMs) = 0;
  // Releases the device. Safe to call twice.
  virtual void close() = 0;
  // The descriptor a caller may wait on for input (poll, a window's socket
  // notifier) between commands; -1 when there is none.
  virtual int handle() const { return -1; }
};

}  // namespace smsmodem
