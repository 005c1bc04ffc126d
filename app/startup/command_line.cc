#include "command_line.h"

#include <algorithm>
#include <cctype>

#include "text/ascii.h"
#include "text/utf8.h"

namespace tirva {
namespace {

enum class Param { None, Hp, Pesan, Derror };

// The parameter an item starts, or None when it is a continuation word.
Param parameterOf(std::string_view item, std::string_view* value) {
  const std::size_t eq = item.find('=');
  if (eq == std::string_view::npos) return Param::None;
  const std::string_view name = text::trim(item.substr(0, eq));
  Param p = Param::None;
  if (text::equalsNoCase(name, "HP")) p = Param::Hp;
  else if (text::equalsNoCase(name, "PESAN")) p = Param::Pesan;
  else if (text::equalsNoCase(name, "DERROR")) p = Param::Derror;
  if (p != Param::None) *value = item.substr(eq + 1);
  return p;
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool blank(std::string_view s) { return text::trim(s).empty(); }

}  // namespace

bool isCommandLineMode(const std::vector<std::string>& args) {
  return std::any_of(args.begin(), args.end(), [](const std::string& a) { return !blank(a); });
}

CommandLine parseCommandLine(const std::vector<std::string>& args) {
  CommandLine cl;
  if (args.empty()) return cl;
  cl.firstWord = text::trimmed(args[0]);

  std::string* current = nullptr;  // value being continued; nullptr: words are ignored
  for (std::size_t i = 1; i < args.size(); ++i) {
    std::string_view value;
    const Param p = parameterOf(args[i], &value);
    if (p == Param::None) {
      if (current) {
        *current += ' ';
        *current += args[i];
      }
      continue;
    }
    bool* has = p == Param::Hp ? &cl.hasHp : p == Param::Pesan ? &cl.hasPesan : &cl.hasDerror;
    std::string* target = p == Param::Hp ? &cl.hp : p == Param::Pesan ? &cl.pesan : &cl.derror;
    if (*has) {  // a repeated parameter: the first one counts
      current = nullptr;
      continue;
    }
    *has = true;
    // Arguments are UTF-8; bytes that are not (a terminal in a Latin
    // character set) are read as Windows-1252 rather than refused later.
    *target = text::isValidUtf8(value) ? std::string(value) : text::windows1252ToUtf8(value);
    current = target;
  }
  cl.derror = std::string(text::cutToChars(cl.derror, 3));
  return cl;
}

bool showErrors(const CommandLine& cl) { return lower(cl.derror) != "no"; }

int commandLineMode(const CommandLine& cl, const CommandLineHooks& hooks) {
  if (lower(cl.firstWord) != "send") return kExitNotSend;

  const bool show = showErrors(cl);
  const std::string number = text::trimmed(cl.hp);
  OutgoingMessage message;
  message.recipients.emplace_back();
  message.recipients.back().NO_HANDPHONE = number;
  // The user's text, cut by characters; quotes are doubled only where the
  // call text is built, so the text itself never grows or loses its end.
  message.text = std::string(text::cutToChars(cl.pesan, kMessageChars));

  const auto warn = [&](std::string_view text) {
    if (show && hooks.warn) hooks.warn(text);
  };
  if (number.empty()) {
    warn(kNoNumberText);
    return kExitNoNumber;
  }
  if (text::countChars(number) > kNumberChars) {
    warn(kNumberTooLongText);
    return kExitNoNumber;
  }
  if (blank(message.text)) {
    warn(kNoTextText);
    return kExitNoText;
  }
  return hooks.send ? hooks.send(message, show) : kExitNoRecipient;
}

}  // namespace tirva
