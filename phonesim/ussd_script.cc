/*
 * Answers a USSD session path from a script. findUssdAnswer reads ussd.txt from the state folder
 * on every call, or falls back to the built-in script, and hands the text to findUssdAnswerIn.
 * That function scans it line by line and answers with the first line whose path matches exactly
 * and whose <m> is valid.
 */
#include "ussd_script.h"

#include <fstream>
#include <sstream>

#include "text/ascii.h"

namespace phonesim {

const char* defaultUssdScript() {
  return "# USSD answers of the virtual phone: <path><TAB><m><TAB><text>\n"
         "*888#\t0\tSisa pulsa Anda Rp 25.000. Aktif s.d. 31-12-2026. Info paket: *123#\n"
         "*123#\t1\tMenu Tirva Cell:\\n1 Paket Internet\\n2 Cek Kuota\n"
         "*123#>1\t1\tPaket Internet:\\n1 Harian 5rb\\n2 Mingguan 20rb\n"
         "*123#>1>1\t0\tPaket Harian 5rb aktif. Terima kasih.\n"
         "*123#>1>2\t0\tPaket Mingguan 20rb aktif. Terima kasih.\n"
         "*123#>2\t0\tSisa kuota Anda 1,5 GB.\n"
         "*999#\t-\t\n";
}

std::optional<UssdAnswer> findUssdAnswerIn(const std::string& script, const std::string& path) {
  std::istringstream in(script);
  std::string line;
  while (std::getline(in, line)) {
    // Strips the carriage return of CRLF files so the last field ends cleanly.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const auto tab1 = line.find('\t');
    // The path is compared byte for byte, untrimmed; lines for other paths are skipped.
    if (tab1 == std::string::npos || line.substr(0, tab1) != path) continue;
    const auto tab2 = line.find('\t', tab1 + 1);
    // Without a second tab, <m> is the rest of the line, and the text is empty.
    const std::string m = text::trimmed(line.substr(tab1 + 1, tab2 == std::string::npos ? std::string::npos : tab2 - tab1 - 1));
    UssdAnswer a;
    if (m == "-") {
      a.silent = true;
      return a;
    }
    // Only a single digit 0–2 is taken; "3" or "01" skips the line, so a later line for the same
    // path can still answer.
    if (m.size() != 1 || m[0] < '0' || m[0] > '2') continue;
    a.status = m[0] - '0';
    const std::string raw = tab2 == std::string::npos ? std::string() : line.substr(tab2 + 1);
    for (std::size_t i = 0; i < raw.size(); ++i) {
      // Only a backslash followed by n becomes a line break; any other backslash, including a
      // trailing one, is kept.
      if (raw[i] == '\\' && i + 1 < raw.size() && raw[i + 1] == 'n') {
        a.text += '\n';
        ++i;
      } else {
        a.text += raw[i];
      }
    }
    return a;
  }
  return std::nullopt;
}

std::optional<UssdAnswer> findUssdAnswer(const std::string& stateDir, const std::string& path) {
  std::ifstream in(stateDir + "/ussd.txt");
  // A missing or unreadable file means the built-in script.
  if (!in) return findUssdAnswerIn(defaultUssdScript(), path);
  std::stringstream s;
  s << in.rdbuf();
  return findUssdAnswerIn(s.str(), path);
}

}  // namespace phonesim
