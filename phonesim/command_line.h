// Splitting an AT command line into its chained commands (V.250 5.3):
// "ATE0+CMEE=1;+CPMS=\"SM\"" is E0, +CMEE=1 and +CPMS="SM". Basic commands
// are a letter (or '&' and a letter) with an optional number; extended
// commands start with '+', '^', '$', '%', '*' or '#' and run to the next
// ';' outside quotes. Names are upper-cased, quoted arguments are kept as
// typed.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace phonesim {

enum class Form {
  Exec,  // "+CSQ", "E0"
  Read,  // "+CPIN?"
  Test,  // "+CSCS=?"
  Set,   // "+CMGF=0"
};

struct Command {
  std::string name;  // "+CMGL", "E", "&F", "I", "S"
  Form form = Form::Exec;
  std::string args;  // after '=' for Set; the number of a basic command ("0" in E0)
};

// The commands of one line without its leading "AT"; nullopt when the line
// cannot be split (a character that starts no command, an open quote).
std::optional<std::vector<Command>> splitCommandLine(std::string_view body);

// Comma-separated arguments: quoted ones unquoted, bare ones trimmed.
// nullopt when a quote is left open or junk follows a closing quote.
std::optional<std::vector<std::string>> splitArguments(std::string_view args);

}  // namespace phonesim
