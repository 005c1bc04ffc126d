// Reading the network's USSD answers (+CUSD) and writing requests
// (AT+CUSD=1,"<code>",15).
//
//   +CUSD: <m>[,"<text>"[,<dcs>]]
//     m 0  the network's answer, nothing more expected
//       1  the network waits for a reply (a menu): the session is open
//       2  the network ended the session
//       3  another client answered
//       4  the code is not supported
//       5  the network did not answer in time
//
// The text may span several lines (menus: "1 Paket\n2 Pulsa"); the answer
// is complete when its quotes are closed.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace smsmodem::ussd {

struct Reply {
  int status = -1;     // m
  std::string text;    // as the modem gave it (still coded)
  bool hasText = false;
  int dcs = 15;
};

// The +CUSD answer of these lines (a line starting with "+CUSD:" and the
// lines that continue its quoted text), joined with "\n"; nullopt when no
// complete one is there.
std::optional<std::string> gatherCusd(const std::vector<std::string>& lines);

// Whether a gathered "+CUSD: ..." answer has its quotes closed.
bool complete(std::string_view cusd);

// The fields of a gathered "+CUSD: ..." answer; nullopt when unreadable.
std::optional<Reply> parse(std::string_view cusd);

// The readable text of a reply, by its DCS and the character set in force:
// UCS2 hex (DCS 72, or any DCS while the set is UCS2), 7-bit packed hex
// (`packed`: the modem wanted its request packed, or the text is packed hex
// that reads as words), else the text as it came (UTF-8, or Latin-1 bytes).
std::string decode(const Reply& reply, bool packed, bool ucs2Charset);

// The request field for `code`: the code itself, or its packed septets in
// hex; nullopt when the code cannot be written so.
std::optional<std::string> requestField(std::string_view code, bool packed);

}  // namespace smsmodem::ussd
