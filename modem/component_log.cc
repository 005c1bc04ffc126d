#include "component_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace smsmodem {
namespace fs = std::filesystem;
namespace {

std::string timestampNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()) % 1000;
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[40];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  char out[48];
  std::snprintf(out, sizeof out, "%s.%03d", buf, static_cast<int>(ms.count()));
  return out;
}

std::string oneLine(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else if (c == '\x1a') out += "<ctrl-z>";
    else if (c == '\x1b') out += "<esc>";
    else out += c;
  }
  return out;
}

}  // namespace

namespace {

bool isAsciiAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }
char upperAscii(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// Commands whose arguments carry a PIN, PUK or password, by the start of
// their name: +CPIN/+CPIN2, +CPWD, +CLCK, +CSIM (a raw SIM command can
// verify a PIN) and vendor forms with another prefix (^CPIN on Huawei,
// *EPIN on Sony Ericsson).
bool secretName(std::string_view name) {
  for (std::string_view start : {"CPIN", "CPWD", "CLCK", "CSIM", "EPIN"})
    if (name.substr(0, start.size()) == start) return true;
  return false;
}

}  // namespace

// Phones ignore blanks in a command line (outside quotes) and take names in
// any letter case, so "at + cpin = 12 34" gives the PIN 1234: a command is
// found by its prefix character and name in any case with blanks around
// them, and everything after its "=" up to the end of the command - a line
// end, a ";" outside quotes, or the log's " -> " between a command and its
// answer - becomes ****. An argument that already starts with **** and a
// blank is left alone, so that a text composed around a masked command
// ("did not answer AT+CPIN=**** in time") keeps its words when masked again.
std::string maskSecrets(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  const auto skipBlanks = [&](std::size_t p) {
    while (p < text.size() && (text[p] == ' ' || text[p] == '\t')) ++p;
    return p;
  };
  while (i < text.size()) {
    const char c = text[i];
    if (c != '+' && c != '^' && c != '*' && c != '$' && c != '%') {
      out += c;
      ++i;
      continue;
    }
    std::size_t p = skipBlanks(i + 1);
    std::string name;
    while (p < text.size() && isAsciiAlnum(text[p])) name += upperAscii(text[p++]);
    p = skipBlanks(p);
    if (!secretName(name) || p >= text.size() || text[p] != '=') {
      out += c;
      ++i;
      continue;
    }
    ++p;  // past "="
    std::size_t end = p;
    bool quoted = false;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') {
      if (text[end] == '"') quoted = !quoted;
      if (!quoted && (text[end] == ';' || text.substr(end, 4) == " -> ")) break;
      ++end;
    }
    out.append(text.substr(i, p - i));
    const std::size_t argument = skipBlanks(p);
    const bool alreadyMasked =
        text.substr(argument, 4) == "****" && (argument + 4 >= end || text[argument + 4] == ' ');
    out += alreadyMasked ? text.substr(p, end - p) : std::string_view("****");
    i = end;
  }
  return out;
}

ModemError ComponentLog::setFolder(std::string_view folder) {
  path_.clear();
  if (folder.empty()) return ModemError::make(kLogFailure, "no log folder given");
  // Every folder made on the way is the owner's only (mkdir -p -m 0700).
  std::error_code ec;
  fs::path sofar;
  for (const fs::path& part : fs::path(folder)) {
    sofar /= part;
    if (::mkdir(sofar.c_str(), 0700) != 0 && errno != EEXIST) {
      ec.assign(errno, std::generic_category());
      break;
    }
  }
  if (ec || !fs::is_directory(fs::path(folder)))
    return ModemError::make(kLogFailure, "cannot use log folder " + std::string(folder) + ": " +
                                             (ec ? ec.message() : "not a folder"));
  path_ = (fs::path(folder) / kFileName).string();
  return ModemError::none();
}

void ComponentLog::write(int level, std::string_view kind, std::string_view text) {
  if (path_.empty() || type_ < level) return;
  std::string row = timestampNow();
  row += '\t';
  row += kind;
  row += '\t';
  row += oneLine(maskSecrets(text));
  row += '\n';
  const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;  // a log that cannot be written must not stop the phone work
  (void)!::write(fd, row.data(), row.size());
  ::close(fd);
}

long ComponentLog::rows() const {
  if (path_.empty()) return 0;
  std::ifstream in(path_, std::ios::binary);
  if (!in) return 0;
  long n = 0;
  char buf[65536];
  while (in.read(buf, sizeof buf) || in.gcount() > 0) {
    for (std::streamsize i = 0; i < in.gcount(); ++i)
      if (buf[i] == '\n') ++n;
    if (!in) break;
  }
  return n;
}

ModemError ComponentLog::keepLast(long n) {
  if (path_.empty()) return ModemError::make(kLogFailure, "no log folder set (setLogFolder)");
  if (n < 0) return ModemError::make(kBadArgument, "row count must not be negative");
  std::ifstream in(path_, std::ios::binary);
  if (!in) return ModemError::none();  // no file: nothing to trim
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) lines.push_back(std::move(line));
  in.close();
  if (static_cast<long>(lines.size()) <= n) return ModemError::none();
  const std::string tmp = path_ + ".tmp";
  {
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
      return ModemError::make(kLogFailure, "cannot write " + tmp + ": " + std::strerror(errno));
    std::string body;
    for (std::size_t i = lines.size() - static_cast<std::size_t>(n); i < lines.size(); ++i) {
      body += lines[i];
      body += '\n';
    }
    const bool written = ::write(fd, body.data(), body.size()) == static_cast<ssize_t>(body.size());
    ::close(fd);
    if (!written) {
      ::unlink(tmp.c_str());
      return ModemError::make(kLogFailure, "cannot write " + tmp);
    }
  }
  if (::rename(tmp.c_str(), path_.c_str()) != 0) {
    ::unlink(tmp.c_str());
    return ModemError::make(kLogFailure, "cannot replace " + path_ + ": " + std::strerror(errno));
  }
  return ModemError::none();
}

}  // namespace smsmodem
