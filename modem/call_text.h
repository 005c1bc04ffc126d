// The call-text parser: "Connect()", SendSMS("0812", "hi ""you""",0).
//
// Grammar (strict; anything else is refused with a reason):
//   call  := name "(" [ arg { sep arg } ] ")"      nothing before or after
//   name  := letter { letter | digit | "_" }
//   arg   := text | number
//   text  := '"' { any byte except '"' | '""' } '"'  doubled quotes stand for one;
//            the content must be valid UTF-8 (line breaks are allowed)
//   number:= digit { digit }                        decimal, at most 2147483647
//   sep   := "," followed by blanks
// The blanks after each comma are part of a call's form and are checked by
// the caller against its signature ("S, S,N" for SendSMS): see shape.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace smsmodem {

struct CallArg {
  bool isText = false;
  std::string text;  // for texts, quotes undoubled
  int number = 0;    // for numbers
};

struct ParsedCall {
  std::string name;
  std::vector<CallArg> args;
  // The form of the argument list: "S" for a text, "N" for a number, and
  // each separator as written: SendSMS("0812", "x",0) has shape "S, S,N".
  std::string shape;
};

struct [[nodiscard]] CallParse {
  std::optional<ParsedCall> call;
  std::string error;  // why the text was refused
};

CallParse parseCallText(std::string_view text);

}  // namespace smsmodem
