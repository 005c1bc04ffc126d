/*
 * Splits the text after "AT" into Command records, and an extended command's argument text into
 * values. splitCommandLine reads the line once, choosing the kind of command by its first
 * character, and passes an extended command's tail to setForm; handlers later split Set args with
 * splitArguments. Both return nullopt on an open quote.
 */
#include "command_line.h"

#include <cctype>

namespace phonesim {
namespace {

char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isAlpha(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

// Sets form and args from what follows an extended command's name.
void setForm(Command& c, std::string_view rest) {
  // Checked in this order so "=?" becomes Test before the general '=' case; "=0" gives Set with
  // args "0".
  if (rest.empty()) c.form = Form::Exec;
  else if (rest == "?") c.form = Form::Read;
  else if (rest == "=?") c.form = Form::Test;
  else if (rest[0] == '=') { c.form = Form::Set; c.args = std::string(rest.substr(1)); }
  else { c.form = Form::Set; c.args = std::string(rest); }  // "+CMGL4" style junk: handlers refuse it
}

}  // namespace

std::optional<std::vector<Command>> splitCommandLine(std::string_view body) {
  std::vector<Command> out;
  std::size_t i = 0;
  while (i < body.size()) {
    const char c = body[i];
    if (c == ' ' || c == ';') { ++i; continue; }
    Command cmd;
    if (c == '+' || c == '^' || c == '$' || c == '%' || c == '*' || c == '#') {
      std::size_t j = i + 1;
      while (j < body.size() && (isAlpha(body[j]) || isDigit(body[j]))) ++j;
      for (std::size_t k = i; k < j; ++k) cmd.name += upper(body[k]);
      // The rest runs to a ';' outside quotes.
      std::size_t end = j;
      bool quoted = false;
      // In +CPMS="A;B",1;E0 the first ';' lies inside quotes and is kept, so the tail is ="A;B",1
      // and scanning resumes at the second ';'.
      for (; end < body.size(); ++end) {
        if (body[end] == '"') quoted = !quoted;
        else if (body[end] == ';' && !quoted) break;
      }
      if (quoted) return std::nullopt;
      std::string rest;
      for (std::size_t k = j; k < end; ++k) rest += body[k];
      // Spaces outside quotes carry no meaning.
      std::string compact;
      bool inQuote = false;
      for (char r : rest) {
        if (r == '"') inQuote = !inQuote;
        if (r == ' ' && !inQuote) continue;
        compact += r;
      }
      setForm(cmd, compact);
      i = end;
    } else if (c == '&' && i + 1 < body.size() && isAlpha(body[i + 1])) {
      cmd.name = std::string("&") + upper(body[i + 1]);
      i += 2;
      while (i < body.size() && isDigit(body[i])) cmd.args += body[i++];
    } else if (upper(c) == 'S' && i + 1 < body.size() && isDigit(body[i + 1])) {
      // An S-register keeps number and value together in args: "S7?" is Read with args "7", "S0=5"
      // is Set with args "0=5".
      cmd.name = "S";
      ++i;
      while (i < body.size() && isDigit(body[i])) cmd.args += body[i++];
      if (i < body.size() && body[i] == '?') { cmd.form = Form::Read; ++i; }
      else if (i < body.size() && body[i] == '=') {
        cmd.form = Form::Set;
        cmd.args += '=';
        ++i;
        while (i < body.size() && isDigit(body[i])) cmd.args += body[i++];
      }
    } else if (upper(c) == 'D') {
      // Any ';' after D belongs to the dial string, so nothing can follow D on the line.
      cmd.name = "D";  // the dial string is the rest of the line
      cmd.args = std::string(body.substr(i + 1));
      i = body.size();
    } else if (isAlpha(c)) {
      // A basic command: "E0" gives name E and args "0"; a '=' after it starts no command, so the
      // next pass returns nullopt.
      cmd.name = std::string(1, upper(c));
      ++i;
      while (i < body.size() && isDigit(body[i])) cmd.args += body[i++];
      if (i < body.size() && body[i] == '?') { cmd.form = Form::Read; ++i; }
    } else {
      return std::nullopt;
    }
    out.push_back(std::move(cmd));
  }
  return out;
}

std::optional<std::vector<std::string>> splitArguments(std::string_view args) {
  std::vector<std::string> out;
  // An empty string is zero arguments, not one empty argument.
  if (args.empty()) return out;
  std::size_t i = 0;
  while (true) {
    std::string value;
    while (i < args.size() && args[i] == ' ') ++i;
    if (i < args.size() && args[i] == '"') {
      const std::size_t close = args.find('"', i + 1);
      if (close == std::string_view::npos) return std::nullopt;
      value = std::string(args.substr(i + 1, close - i - 1));
      i = close + 1;
      while (i < args.size() && args[i] == ' ') ++i;
      // Only blanks may stand between a closing quote and the comma, so "SM"x fails.
      if (i < args.size() && args[i] != ',') return std::nullopt;
    } else {
      const std::size_t comma = args.find(',', i);
      const std::size_t end = comma == std::string_view::npos ? args.size() : comma;
      value = std::string(args.substr(i, end - i));
      while (!value.empty() && value.back() == ' ') value.pop_back();
      i = end;
    }
    out.push_back(std::move(value));
    if (i >= args.size()) break;
    ++i;  // the comma
    // A trailing comma adds an empty last argument: "1," gives "1" and "".
    if (i == args.size()) { out.emplace_back(); break; }
  }
  return out;
}

}  // namespace phonesim
