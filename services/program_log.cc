// The program log: WRITELOG appends one time-stamped line to the line file
// LOG_PROGRAM, whose name is the global GLO:LOG_PROGRAM. The file is opened
// shared for the one append, so the command-line road in a second process
// can log to the same file at the same time (each line is one O_APPEND write).
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <mutex>
#include <string>
#include <utility>

#include "text/ascii.h"
#include "fenum/log.h"
#include "ledra/access.h"
#include "ledra/globals.h"
#include "ledra/module.h"
#include "text/utf8.h"

namespace fenum {
namespace {

constexpr std::size_t kLineChars = 254;

std::tm systemNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

std::function<std::tm()>& clock() {
  static std::function<std::tm()> c;
  return c;
}

}  // namespace

std::string logLine(std::string_view text, const std::tm& when) {
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "[%02d-%02d-%04d %d:%02d:%02d]  ", when.tm_mday, when.tm_mon + 1,
                when.tm_year + 1900, when.tm_hour, when.tm_min, when.tm_sec);
  std::string line = stamp;
  line += ::text::trim(text, ::text::kBlank);
  return std::string(text::cutToChars(line, kLineChars));
}

void setLogClock(std::function<std::tm()> c) { clock() = std::move(c); }

void WRITELOG(std::string_view text) {
  // A line logged before the settings were loaded would otherwise go to a
  // file named "" - a fatal creation error that ends the program over a log
  // line. It goes where FILL_GLOBAL_VARIABEL would send it.
  if (ledra::glo::LOG_PROGRAM.empty()) {
    std::error_code ec;
    const auto cwd = std::filesystem::current_path(ec);
    ledra::glo::LOG_PROGRAM = (ec ? std::string(".") : cwd.string()) + "/tirva.log";
  }
  ledra::FileManager& log = ledra::access(ledra::FileId::LOG_PROGRAM);
  if (log.open() != 0) return;
  log.blank();
  const std::tm now = clock() ? clock()() : systemNow();
  log.buffer().setText(ledra::LOG::BARIS, logLine(text, now));
  (void)log.add();  // a line that cannot be written is lost without a message
  (void)log.close();
}

}  // namespace fenum
