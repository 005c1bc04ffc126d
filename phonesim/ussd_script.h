// The virtual phone's USSD network: scripted answers from ussd.txt in the
// state folder, or the built-in script below when the file is missing.
//
//   # comment
//   <path><TAB><m><TAB><text>
//
// <path> is the requests of one session joined by ">": "*888#" is the code,
// "*123#>1" the reply "1" to the menu that "*123#" opened. <m> is the +CUSD
// status the network answers with (0 an answer, 1 a menu that waits for a
// reply, 2 the network ends the session) or "-" for a code the network never
// answers. "\n" in <text> is a line break. A path without a line is not
// supported (+CUSD: 4).
#pragma once

#include <optional>
#include <string>

namespace phonesim {

struct UssdAnswer {
  bool silent = false;  // the network never answers
  int status = 0;
  std::string text;     // UTF-8, line breaks as '\n'
};

// The script used when the state folder has no ussd.txt.
const char* defaultUssdScript();

// The answer to `path` in the script of `stateDir` (read at every call, so
// a test may change it while the phone runs); nullopt when it has none.
std::optional<UssdAnswer> findUssdAnswer(const std::string& stateDir, const std::string& path);

// The same in a script given as text.
std::optional<UssdAnswer> findUssdAnswerIn(const std::string& script, const std::string& path);

}  // namespace phonesim
