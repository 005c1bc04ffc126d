// The component's own log: a text file "smsmodem.log" in the folder given by
// setLogFolder, one row per line:
//   2026-12-13 00:31:02.417 <tab> kind <tab> text
// kind is "event" (connection, errors) or "at" (a command and its answer).
// Line breaks inside a row are written as \r and \n so that one row is one
// line. Log type 0 writes nothing, 1 events, 2 events and AT traffic.
// Secrets never reach the file: every argument of a command that carries a
// PIN, PUK or password is replaced by **** (maskSecrets). The file and the
// folders made for it are the owner's only.
#pragma once

#include <string>
#include <string_view>

#include "modem_error.h"

namespace smsmodem {

// The text with the arguments of PIN/password commands replaced by ****.
std::string maskSecrets(std::string_view text);

class ComponentLog {
 public:
  static constexpr const char* kFileName = "smsmodem.log";

  // Creates the folder and its missing parents (mode 0700) when missing.
  ModemError setFolder(std::string_view folder);
  void setType(int type) { type_ = type; }
  int type() const { return type_; }
  bool wantsTraffic() const { return type_ >= 2 && !path_.empty(); }

  void event(std::string_view text) { write(1, "event", text); }
  void traffic(std::string_view text) { write(2, "at", text); }

  // Rows in the file; 0 when no folder is set or the file does not exist.
  long rows() const;
  // Keeps the newest `n` rows (n >= 0).
  ModemError keepLast(long n);

  const std::string& path() const { return path_; }

 private:
  void write(int level, std::string_view kind, std::string_view text);

  std::string path_;
  int type_ = 1;
};

}  // namespace smsmodem
