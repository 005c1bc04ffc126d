// The program log: one line per event appended to the line file named by
// GLO:LOG_PROGRAM.
#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <string_view>

namespace fenum {

// WRITELOG: appends "[dd-mm-yyyy h:mm:ss]  message" (local time, hour
// without leading zero, message trimmed of blanks), the whole line cut to
// 254 characters never inside a character. The file is created when
// missing; while GLO:LOG_PROGRAM is still empty it is first set to the
// working folder + "/tirva.log", as FILL_GLOBAL_VARIABEL sets it. Failures
// to open or create the file are reported by the record access layer; a
// line that cannot be added is lost without a message.
void WRITELOG(std::string_view text);

// The log line for `text` at local time `when` (what WRITELOG appends).
std::string logLine(std::string_view text, const std::tm& when);

// Replaces the clock WRITELOG reads (tests); an empty function restores the
// system's local time.
void setLogClock(std::function<std::tm()> clock);

}  // namespace fenum
