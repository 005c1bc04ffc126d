// The AT+CNMI setting that makes a phone store each new message and announce
// it with "+CMTI: <mem>,<index>", chosen from what the phone offers in its
// answer to AT+CNMI=? ("+CNMI: (0-2),(0-3),(0,2),(0-2),(0,1)").
//
// Choice per parameter, among the values offered:
//   <mode> 2 (announcements held while the line is busy, sent after), else 1,
//          else 3;
//   <mt>   1 (store, announce with +CMTI) when on; 0 when off;
//   <bm>, <ds> 0 (no broadcast or status-report announcements);
//   <bfr>  0 (flush what the phone held back);
// parameters the phone does not list are left out. Pure, no I/O.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace smsmodem {

// The values of one parameter group: "(0-2)", "(0,2)", "(1)", "0-3" or
// "(0,1,2)"; empty when the text is none of these.
std::vector<int> offeredValues(std::string_view group);

// The command ("AT+CNMI=2,1,0,0,0") from the information lines of the
// AT+CNMI=? answer; nullopt when the phone offers no <mt> of 1 (on) or no
// mode that delivers announcements.
std::optional<std::string> cnmiCommand(const std::vector<std::string>& testLines, bool on);

}  // namespace smsmodem
