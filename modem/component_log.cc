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

std::string maskSecrets(std::string_view text) {
  std::string out(text);
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const char* cmd : {"+CPIN=", "+CPWD=", "+CLCK=", "+CPIN2="}) {
    std::size_t pos = 0;
    while ((pos = upper.find(cmd, pos)) != std::string::npos) {
      const std::size_t start = pos + std::strlen(cmd);
      std::size_t end = start;
      // Up to the end of the command: a line end, a ';' or a blank outside quotes.
      bool quoted = false;
      while (end < out.size() && out[end] != '\r' && out[end] != '\n' &&
             (quoted || (out[end] != ';' && out[end] != ' '))) {
        if (out[end] == '"') quoted = !quoted;
        ++end;
      }
      out.replace(start, end - start, "****");
      upper.replace(start, end - start, "****");
      pos = start + 4;
    }
  }
  return out;
}

ModemError ComponentLog::setFolder(std::string_view folder) {
  path_.clear();
  if (folder.empty()) return ModemError::make(kLogFailure, "no log folder given");
  std::error_code ec;
  fs::create_directories(fs::path(folder), ec);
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
