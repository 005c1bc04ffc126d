// How many SMS a text costs when the phone sends it: the count shown beside
// "n karakter" in the composer, so the user sees "2 SMS" before paying for
// it.
//
// The count follows the modem component's encoder exactly (it uses the same
// splitting code): GSM 7-bit when every character is in the default or the
// extension table (an extension character such as { } [ ] ~ ^ | \ or the
// euro sign costs two septets), else UCS-2, where an emoji costs two units;
// one SMS holds 160 septets or 70 units, the parts of a longer text 153 or
// 67, and a part never ends inside a character. Qt-free.
#pragma once

#include <string>
#include <string_view>

namespace tirva {

struct SmsParts {
  int parts = 1;         // SMS the text needs; 1 for an empty text
  bool unicode = false;  // true when it goes as UCS-2
};

// `utf8` as the phone would send it.
SmsParts smsParts(std::string_view utf8);

// "1 SMS", "3 SMS (Unicode)": the composer's part count.
std::string smsPartsText(const SmsParts& parts);

}  // namespace tirva
