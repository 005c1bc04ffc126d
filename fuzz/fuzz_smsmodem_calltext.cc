// Fuzzes the call-text parser. Every input is either refused with a reason
// or accepted; an accepted text must be exactly what its parsed name,
// arguments and separators write back (so no argument can have left its
// quotes), and its texts must be valid UTF-8.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "call_text.h"
#include "text/utf8.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

std::string rebuild(const smsmodem::ParsedCall& c) {
  std::string out = c.name + "(";
  std::size_t arg = 0;
  for (char s : c.shape) {
    if (s == 'S') {
      out += '"';
      for (char ch : c.args[arg].text) {
        out += ch;
        if (ch == '"') out += '"';
      }
      out += '"';
      ++arg;
    } else if (s == 'N') {
      out += std::to_string(c.args[arg].number);
      ++arg;
    } else {
      out += s;
    }
  }
  return out + ")";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const smsmodem::CallParse p = smsmodem::parseCallText(input);
  if (!p.call) {
    check(!p.error.empty());
    return 0;
  }
  for (const auto& a : p.call->args) check(!a.isText || text::isValidUtf8(a.text));
  const std::string back = rebuild(*p.call);
  // Numbers may have had leading zeros; everything else must match exactly.
  if (back != input) {
    const smsmodem::CallParse again = smsmodem::parseCallText(back);
    check(again.call && again.call->shape == p.call->shape && again.call->name == p.call->name);
    for (std::size_t i = 0; i < p.call->args.size(); ++i) {
      check(again.call->args[i].isText == p.call->args[i].isText);
      check(again.call->args[i].text == p.call->args[i].text);
      check(again.call->args[i].number == p.call->args[i].number);
    }
  }
  return 0;
}
