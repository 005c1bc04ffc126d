#include "text/ascii.h"
#include "at_reader.h"

#include "modem_error.h"

#include <algorithm>
#include <cctype>

namespace smsmodem::at {
namespace {

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(s[i])) !=
        std::toupper(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && startsWithNoCase(a, b);
}

// "+CME ERROR" followed by the end, a colon or a blank; "+CME ERRORS" is no
// final result.
bool isErrorLine(std::string_view line, std::string_view head) {
  if (!startsWithNoCase(line, head)) return false;
  if (line.size() == head.size()) return true;
  const char next = line[head.size()];
  return next == ':' || next == ' ' || next == '\t';
}

// Lines phones send on their own. Matched by prefix; each entry notes who
// sends it when that is not a standard code.
constexpr std::string_view kUnsolicitedPrefixes[] = {
    "RING", "+CRING:", "+CLIP:", "+CCWA:", "+CMTI:", "+CDSI:", "+CBMI:",
    "+CREG:", "+CGREG:", "+CEREG:", "+CUSD:", "+CIEV:", "+CTZV:", "+CTZE:",
    "+CGEV:", "+CPIN:",  // SIM800/SIM900 announce "+CPIN: READY" after boot
    "+ZPASR", "+ZUSIMR", "+ZEND",     // ZTE sticks
    "+PBREADY", "+QIND:", "+STIN:",   // Quectel, SIMCom
    "*PSUTTZ", "*PSNWID", "DST:",     // SIMCom time zone reports
    "SMS Ready", "Call Ready", "RDY", "+CFUN:",
    "+NITZ", "#STN",
};

// Two-line codes: the next line (a PDU) belongs to them.
constexpr std::string_view kTwoLinePrefixes[] = {"+CMT:", "+CDS:", "+CBM:"};

}  // namespace

std::string answerPrefix(std::string_view command) {
  std::string_view c = text::trim(command, text::kBlankAndTab);
  if (!startsWithNoCase(c, "AT")) return {};
  c.remove_prefix(2);
  if (c.empty() || (c.front() != '+' && c.front() != '^' && c.front() != '$' &&
                    c.front() != '*' && c.front() != '#'))
    return {};
  std::size_t end = 1;
  while (end < c.size() && (std::isalnum(static_cast<unsigned char>(c[end])) || c[end] == '_'))
    ++end;
  std::string prefix(c.substr(0, end));
  for (char& ch : prefix) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return prefix + ":";
}

bool isUnsolicited(std::string_view line, std::string_view ownPrefix) {
  line = text::trim(line, text::kBlankAndTab);
  if (!ownPrefix.empty() && startsWithNoCase(line, ownPrefix)) return false;
  // Huawei and others report ^RSSI:, ^BOOT:, ^MODE:, ^SRVST: ... at will.
  if (!line.empty() && line.front() == '^') return true;
  for (std::string_view p : kUnsolicitedPrefixes)
    if (startsWithNoCase(line, p)) {
      // "RING" must not swallow "RINGBACK"-like answer words of other commands.
      if (p == "RING" || p == "RDY") return line.size() == p.size();
      return true;
    }
  for (std::string_view p : kTwoLinePrefixes)
    if (startsWithNoCase(line, p)) return true;
  return false;
}

void Reader::start(std::string_view command, bool expectPrompt) {
  command_ = std::string(text::trim(command, text::kBlankAndTab));
  ownPrefix_ = answerPrefix(command_);
  expectPrompt_ = expectPrompt || ownPrefix_ == "+CMGS:" || ownPrefix_ == "+CMGW:" ||
                  ownPrefix_ == "+CMGC:";
  echoChecked_ = command_.empty();
  skipNext_ = false;
  pending_.clear();
  kept_ = 0;
  status_ = Status::NeedMore;
  answer_ = Answer{};
  error_.clear();
}

Reader::Status Reader::feed(std::string_view bytes) {
  if (status_ != Status::NeedMore) {
    if (pending_.size() < kMaxLine) pending_.append(bytes.substr(0, kMaxLine - pending_.size()));
    return status_;
  }
  pending_.append(bytes);
  std::size_t pos = 0;
  while (status_ == Status::NeedMore) {
    const std::size_t end = pending_.find_first_of("\r\n", pos);
    if (end == std::string::npos) break;
    takeLine(std::string_view(pending_).substr(pos, end - pos));
    pos = end + 1;
  }
  pending_.erase(0, pos);
  if (status_ != Status::NeedMore) return status_;

  // The prompt has no line end: "> " (sometimes ">") left alone in the buffer.
  if (expectPrompt_ && !pending_.empty() && pending_.front() == '>' &&
      text::trim(std::string_view(pending_).substr(1), text::kBlankAndTab).empty()) {
    answer_.final = Final::Prompt;
    answer_.finalLine = "> ";
    pending_.clear();
    status_ = Status::Complete;
  } else if (pending_.size() > kMaxLine) {
    status_ = Status::Error;
    error_ = "answer line longer than 1 MiB";
  }
  return status_;
}

void Reader::takeLine(std::string_view raw) {
  const std::string_view line = text::trim(raw, text::kBlankAndTab);
  if (line.empty()) return;
  if (skipNext_) {
    skipNext_ = false;
    unsolicited_.emplace_back(line);
    return;
  }
  if (!echoChecked_) {
    echoChecked_ = true;
    if (equalsNoCase(line, command_)) return;
  }

  const auto finish = [&](Final f) {
    answer_.final = f;
    answer_.finalLine = std::string(line);
    status_ = Status::Complete;
  };
  if (equalsNoCase(line, "OK")) return finish(Final::Ok);
  if (equalsNoCase(line, "ERROR")) return finish(Final::Error);
  if (equalsNoCase(line, "COMMAND NOT SUPPORT")) return finish(Final::NotSupported);
  for (std::string_view other : {"NO CARRIER", "BUSY", "NO ANSWER", "NO DIALTONE", "CONNECT"})
    if (equalsNoCase(line, other)) return finish(Final::Other);
  const bool cme = isErrorLine(line, "+CME ERROR");
  const bool cms = !cme && isErrorLine(line, "+CMS ERROR");
  if (cme || cms) {
    // "+CME ERROR: 14", "+CME ERROR:14", "+CME ERROR 14", "+CME ERROR : SIM busy"
    std::string_view rest = text::trim(line.substr(10), text::kBlankAndTab);
    if (!rest.empty() && rest.front() == ':') rest = text::trim(rest.substr(1), text::kBlankAndTab);
    const bool numeric = !rest.empty() && rest.size() <= 6 &&
                         std::all_of(rest.begin(), rest.end(),
                                     [](char c) { return c >= '0' && c <= '9'; });
    if (numeric) {
      answer_.code = std::stoi(std::string(rest));
    } else {
      // Many phones answer with the standard text whatever AT+CMEE asks.
      answer_.errorText = std::string(rest);
      answer_.code = cme ? cmeCodeFromText(rest) : cmsCodeFromText(rest);
    }
    return finish(cme ? Final::CmeError : Final::CmsError);
  }

  if (isUnsolicited(line, ownPrefix_)) {
    for (std::string_view p : kTwoLinePrefixes)
      if (startsWithNoCase(line, p)) skipNext_ = true;
    // Kept for the caller's log; a phone that floods them must not grow memory.
    if (unsolicited_.size() >= 256) unsolicited_.erase(unsolicited_.begin());
    unsolicited_.emplace_back(line);
    return;
  }
  kept_ += line.size();
  if (kept_ > kMaxAnswer) {
    status_ = Status::Error;
    error_ = "answer longer than 16 MiB";
    return;
  }
  answer_.lines.emplace_back(line);
}

std::string Reader::takeRest() {
  std::string out;
  out.swap(pending_);
  return out;
}

std::vector<std::string> Reader::takeUnsolicited() {
  std::vector<std::string> out;
  out.swap(unsolicited_);
  return out;
}

std::string Reader::joined() const {
  std::string out;
  for (const std::string& l : answer_.lines) {
    out += l;
    out += "\r\n";
  }
  out += answer_.finalLine;
  return out;
}

}  // namespace smsmodem::at
