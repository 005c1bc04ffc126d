/*
 * Parses a call text in one left-to-right pass with a single index, filling the name, the
 * arguments and the shape together. Each broken rule returns at once through refuse, so a result
 * holds either a call or a reason, never both.
 */
#include "call_text.h"

#include <cctype>
#include <climits>

#include "text/utf8.h"

namespace smsmodem {
namespace {

bool isLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The call stays nullopt, which is how callers tell a refusal from a parsed call.
CallParse refuse(std::string why) {
  CallParse p;
  p.error = std::move(why);
  return p;
}

}  // namespace

CallParse parseCallText(std::string_view s) {
  ParsedCall call;
  std::size_t i = 0;
  if (s.empty() || !isLetter(s[0])) return refuse("a call text starts with the name of a call");
  while (i < s.size() && (isLetter(s[i]) || isDigit(s[i]) || s[i] == '_')) ++i;
  call.name = std::string(s.substr(0, i));
  if (i >= s.size() || s[i] != '(') return refuse("\"(\" expected after " + call.name);
  ++i;
  if (i < s.size() && s[i] == ')') {
    ++i;
  } else {
    for (;;) {
      if (i >= s.size()) return refuse("the call text ends inside its arguments");
      CallArg arg;
      if (s[i] == '"') {
        arg.isText = true;
        ++i;
        for (;;) {
          if (i >= s.size()) return refuse("a text argument has no closing double quote");
          if (s[i] == '"') {
            // A doubled quote stands for one and the text goes on: "a""b" yields a"b.
            if (i + 1 < s.size() && s[i + 1] == '"') {
              arg.text += '"';
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          arg.text += s[i++];
        }
        // Checked on the undoubled content once it is complete, so a multi-byte sequence is judged
        // whole.
        if (!text::isValidUtf8(arg.text)) return refuse("a text argument is not valid UTF-8");
        call.shape += 'S';
      } else if (isDigit(s[i])) {
        long long value = 0;
        while (i < s.size() && isDigit(s[i])) {
          value = value * 10 + (s[i] - '0');
          // Checked after every digit, so the long long never passes INT_MAX*10+9; "2147483648" is
          // refused at its last digit.
          if (value > INT_MAX) return refuse("a number argument is too large");
          ++i;
        }
        arg.number = static_cast<int>(value);
        call.shape += 'N';
      } else {
        return refuse("an argument must be a text in double quotes or a decimal number");
      }
      call.args.push_back(std::move(arg));
      if (i >= s.size()) return refuse("\")\" expected at the end of the call text");
      if (s[i] == ')') {
        ++i;
        break;
      }
      if (s[i] != ',') return refuse("\",\" or \")\" expected after an argument");
      // The comma and the spaces after it go into shape as written; tabs, or blanks before a comma
      // or ")", are refused.
      call.shape += s[i++];
      while (i < s.size() && s[i] == ' ') call.shape += s[i++];
    }
  }
  if (i != s.size()) return refuse("unexpected characters after \")\"");
  CallParse out;
  out.call = std::move(call);
  return out;
}

}  // namespace smsmodem
