// Text mode (AT+CMGF=1): the fallback for devices that refuse PDU mode.
// Reading lists +CMGL: <index>,"REC UNREAD","<number>",[<alpha>],"yy/MM/dd,hh:mm:ss+zz"
// followed by the text; concatenated parts cannot be joined in this mode (the
// header is not shown) and come as separate messages. Sending gives the
// number in AT+CMGS="..." and the text after the prompt.
#include <algorithm>
#include <cctype>

#include "pdu_codec.h"
#include "sms_modem.h"

namespace smsmodem {
namespace {

std::vector<std::string> quotedFields(std::string_view s) {
  std::vector<std::string> out;
  std::string cur;
  bool quoted = false;
  for (char c : s) {
    if (c == '"') quoted = !quoted;
    else if (c == ',' && !quoted) {
      out.push_back(cur);
      cur.clear();
    } else cur += c;
  }
  out.push_back(cur);
  return out;
}

bool parseTime(const std::string& s, pdu::Timestamp* t) {
  int yy, mo, dd, hh, mi, ss, zz = 0;
  char sign = '+';
  const int n = std::sscanf(s.c_str(), "%d/%d/%d,%d:%d:%d%c%d", &yy, &mo, &dd, &hh, &mi, &ss, &sign, &zz);
  if (n < 6) return false;
  t->year = yy < 100 ? 2000 + yy : yy;
  t->month = mo;
  t->day = dd;
  t->hour = hh;
  t->minute = mi;
  t->second = ss;
  t->zoneQuarters = n == 8 ? (sign == '-' ? -zz : zz) : 0;
  return true;
}

}  // namespace

bool SmsModem::listTextMode(int kind, std::vector<InboxMessage>* out) {
  const std::string cmd = std::string("AT+CMGL=\"") +
                          (kind == 0 ? "REC UNREAD" : kind == 1 ? "REC READ" : "ALL") + "\"";
  CommandResult r = runSms(cmd, timeouts_.listingMs);
  if (!r.ok()) return fail(r, cmd);
  InboxMessage* current = nullptr;
  for (const std::string& line : r.answer.lines) {
    if (line.rfind("+CMGL:", 0) == 0) {
      current = nullptr;
      const auto f = quotedFields(std::string_view(line).substr(6));
      if (f.size() < 3) continue;
      const std::string stat = f[1];
      if (stat.rfind("REC ", 0) != 0) continue;  // stored drafts and sent copies
      InboxMessage m;
      try {
        m.indices.push_back(std::stoi(f[0]));
      } catch (...) {
        continue;
      }
      m.unread = stat == "REC UNREAD";
      m.phone = f[2];
      pdu::Timestamp t;
      if (f.size() >= 5 && parseTime(f[4], &t)) m.timestampRfc = pdu::formatRfc(t);
      out->push_back(std::move(m));
      current = &out->back();
      continue;
    }
    if (!current) continue;
    if (!current->text.empty()) current->text += "\n";
    current->text += line;
  }
  return true;
}

std::string SmsModem::sendTextMode(const std::string& number, const std::string& text) {
  if (number.find_first_not_of("+0123456789*#") != std::string::npos) {
    (void)fail(ModemError::make(kEncodingFailed, "\"" + number + "\" is not a phone number"));
    return "ERROR";
  }
  std::string body;
  for (char c : text)
    if (c != '\x1a' && c != '\x1b') body += c;  // would end or cancel the message early
  const std::string cmd = "AT+CMGS=\"" + number + "\"";
  CommandResult r = submitSms(cmd, body);
  if (!r.ok()) {
    (void)fail(r, cmd);
    return "ERROR";
  }
  for (const std::string& l : r.answer.lines)
    if (l.rfind("+CMGS:", 0) == 0) {
      std::string ref = l.substr(6);
      ref.erase(0, ref.find_first_not_of(' '));
      return ref;
    }
  return "0";
}

}  // namespace smsmodem
