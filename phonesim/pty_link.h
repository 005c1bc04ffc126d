// A pseudo-terminal in raw mode with a symbolic link to its slave side, so
// that clients open the link like a serial device.
#pragma once

#include <string>

namespace phonesim {

class PtyLink {
 public:
  PtyLink() = default;
  PtyLink(const PtyLink&) = delete;
  PtyLink& operator=(const PtyLink&) = delete;
  ~PtyLink() { close(); }

  // Opens the terminal and makes `linkPath` point to its slave. An existing
  // symbolic link at that path is replaced; any other file there is left
  // alone and the call fails. False with a reason on failure.
  [[nodiscard]] bool open(const std::string& linkPath, std::string* error);

  // The master side, non-blocking. The phone does not hold the slave side
  // open: while no client has it open, the master reports a hang-up (and
  // what was written to a client that left is discarded), which the phone
  // takes as DTR dropping.
  int master() const { return master_; }

  // Closes both sides and removes the link if it still points to this
  // terminal.
  void close();

 private:
  int master_ = -1;
  std::string link_;
  std::string slaveName_;
};

}  // namespace phonesim
