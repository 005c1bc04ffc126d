// Phone information of the SMS modem component: identity, network, battery,
// signal, service centre and own number.
#include <cctype>

#include "sms_modem.h"
#include "text/ascii.h"

namespace smsmodem {
namespace {

std::string unquote(std::string s) {
  s = text::trimmed(s);
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
  return s;
}

// Fields of "+XXX: a,"b,c",d" after the prefix, split at commas outside quotes.
std::vector<std::string> fieldsAfter(const std::string& line, std::string_view prefix) {
  std::vector<std::string> out;
  std::string_view s = std::string_view(line).substr(prefix.size());
  std::string cur;
  bool quoted = false;
  for (char c : s) {
    if (c == '"') quoted = !quoted;
    if (c == ',' && !quoted) {
      out.push_back(text::trimmed(cur));
      cur.clear();
    } else {
      cur += c;
    }
  }
  out.push_back(text::trimmed(cur));
  return out;
}

// After another program set AT+CSCS="UCS2" (the setting survives on the
// device), quoted texts come as hex UTF-16: "002B0036003200380031" for
// "+62781". Only texts of whole 4-digit groups that all start with "00" and
// decode to printable ASCII are taken for such hex; plain numbers never are.
std::string fromUcs2Hex(const std::string& s) {
  if (s.size() < 8 || s.size() % 4 != 0) return s;
  std::string out;
  for (std::size_t i = 0; i < s.size(); i += 4) {
    if (s[i] != '0' || s[i + 1] != '0' || !std::isxdigit(static_cast<unsigned char>(s[i + 2])) ||
        !std::isxdigit(static_cast<unsigned char>(s[i + 3])))
      return s;
    const int c = std::stoi(s.substr(i + 2, 2), nullptr, 16);
    if (c < 0x20 || c > 0x7e) return s;
    out += static_cast<char>(c);
  }
  return out;
}

const std::string* lineWith(const at::Answer& a, std::string_view prefix) {
  for (const std::string& l : a.lines)
    if (l.rfind(prefix, 0) == 0) return &l;
  return nullptr;
}

bool toInt(const std::string& s, int* out) {
  if (s.empty() || s.size() > 9) return false;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  *out = v;
  return true;
}

}  // namespace

std::string SmsModem::infoLine(const std::string& command) {
  if (!ensureSession(false)) return {};
  CommandResult r = run(command, timeouts_.commandMs);
  if (!r.ok()) {
    (void)fail(r, command);
    return {};
  }
  // Bare lines ("SIEMENS") or, on some devices, "+CGMI: SIEMENS" / quoted.
  const std::string prefix = at::answerPrefix(command);
  for (const std::string& l : r.answer.lines) {
    std::string v = text::trimmed(l);
    if (!prefix.empty() && v.rfind(prefix, 0) == 0) v = text::trimmed(std::string_view(v).substr(prefix.size()));
    v = unquote(v);
    if (!v.empty()) return v;
  }
  return {};
}

std::string SmsModem::network() {
  if (!ensureSession(false)) return {};
  CommandResult f = run("AT+COPS=3,0", timeouts_.commandMs);  // long alphanumeric names
  if (!f.answered()) {
    (void)fail(f, "AT+COPS=3,0");
    return {};
  }
  CommandResult r = run("AT+COPS?", timeouts_.commandMs);
  if (!r.ok()) {
    (void)fail(r, "AT+COPS?");
    return {};
  }
  const std::string* l = lineWith(r.answer, "+COPS:");
  if (!l) return {};
  const auto fields = fieldsAfter(*l, "+COPS:");
  // "+COPS: 0": not registered
  return fields.size() >= 3 ? fromUcs2Hex(unquote(fields[2])) : std::string();
}

int SmsModem::batteryLevel() {
  if (!ensureSession(false)) return -1;
  CommandResult r = run("AT+CBC", timeouts_.commandMs);
  if (!r.ok()) {
    (void)fail(r, "AT+CBC");
    return -1;
  }
  const std::string* l = lineWith(r.answer, "+CBC:");
  int level;
  const auto fields = l ? fieldsAfter(*l, "+CBC:") : std::vector<std::string>{};
  if (fields.size() < 2 || !toInt(fields[1], &level) || level > 100) {
    (void)fail(ModemError::make(kUnexpectedAnswer, "unreadable answer to AT+CBC: " + r.raw.substr(0, 120)));
    return -1;
  }
  return level;
}

int SmsModem::csqRssi() {
  if (!ensureSession(false)) return -1;
  CommandResult r = run("AT+CSQ", timeouts_.commandMs);
  if (!r.ok()) {
    (void)fail(r, "AT+CSQ");
    return -1;
  }
  const std::string* l = lineWith(r.answer, "+CSQ:");
  int rssi;
  const auto fields = l ? fieldsAfter(*l, "+CSQ:") : std::vector<std::string>{};
  if (fields.empty() || !toInt(fields[0], &rssi) || (rssi > 31 && rssi != 99)) {
    (void)fail(ModemError::make(kUnexpectedAnswer, "unreadable answer to AT+CSQ: " + r.raw.substr(0, 120)));
    return -1;
  }
  return rssi > 31 ? -1 : rssi;  // 99: not known
}

int SmsModem::signalPercent() {
  const int rssi = csqRssi();
  return rssi < 0 ? -1 : (rssi * 100 + 15) / 31;
}

int SmsModem::signalDbm() {
  const int rssi = csqRssi();
  return rssi < 0 ? -1 : -113 + 2 * rssi;
}

std::string SmsModem::smsc() {
  if (!ensureSession(false)) return {};
  CommandResult r = runSms("AT+CSCA?", timeouts_.commandMs);
  if (!r.ok()) {
    (void)fail(r, "AT+CSCA?");
    return {};
  }
  const std::string* l = lineWith(r.answer, "+CSCA:");
  if (!l) return {};
  const auto fields = fieldsAfter(*l, "+CSCA:");
  return fields.empty() ? std::string() : fromUcs2Hex(unquote(fields[0]));
}

std::string SmsModem::ownNumber() {
  if (!ensureSession(false)) return {};
  CommandResult r = run("AT+CNUM", timeouts_.commandMs);
  if (!r.ok()) {
    (void)fail(r, "AT+CNUM");
    return {};
  }
  const std::string* l = lineWith(r.answer, "+CNUM:");
  if (!l) return {};  // many SIMs do not store the own number
  const auto fields = fieldsAfter(*l, "+CNUM:");
  return fields.size() >= 2 ? fromUcs2Hex(unquote(fields[1])) : std::string();
}

}  // namespace smsmodem
