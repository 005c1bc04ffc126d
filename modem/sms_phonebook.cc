// Phone book of the SMS modem component: select the memory (AT+CPBS), ask
// its index range (AT+CPBR=?), read the range in slices (AT+CPBR=a,b), in
// UCS2 when the phone offers it so that every name arrives whole; the
// character set in force before is put back afterwards.
#include <algorithm>

#include "sms_modem.h"
#include "text/ascii.h"

namespace smsmodem {
namespace {

constexpr int kSlice = 50;        // entries per AT+CPBR: answers stay short enough for slow phones
constexpr int kCmeNotFound = 22;  // an empty slice on many phones

// "+CSCS: \"IRA\"" -> "IRA"; "" when the answer has no such line.
std::string charsetOf(const at::Answer& a) {
  for (const std::string& l : a.lines) {
    if (l.rfind("+CSCS:", 0) != 0) continue;
    std::string v = text::trimmed(std::string_view(l).substr(6));
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    return v;
  }
  return {};
}

}  // namespace

const PhonebookEntry* SmsModem::phonebookEntry(int i) const {
  if (i < 1 || i > static_cast<int>(phonebook_.size())) return nullptr;
  return &phonebook_[static_cast<std::size_t>(i - 1)];
}

bool SmsModem::phonebookRefresh(const std::string& memory) {
  phonebook_.clear();
  if (memory != "SM" && memory != "ME")
    return fail(ModemError::make(kBadArgument, "phone book memory must be \"SM\" or \"ME\", not \"" + memory + "\""));
  if (!ensureSession(false)) return false;

  const std::string select = "AT+CPBS=\"" + memory + "\"";
  CommandResult r = run(select, timeouts_.commandMs);
  if (!r.ok()) {
    // A phone without this phone book refuses it; anything else (silence, a
    // lost line) is reported as it is.
    const bool refused = r.answered() && (r.answer.final == at::Final::Error ||
                                          r.answer.final == at::Final::NotSupported ||
                                          (r.answer.final == at::Final::CmeError &&
                                           (r.answer.code == 3 || r.answer.code == 4 || r.answer.code < 0)));
    if (refused)
      return fail(ModemError::make(kNoPhonebook, "the phone has no phone book in memory " + memory + " (" +
                                                     select + " was refused)"));
    return fail(r, select);
  }
  r = run("AT+CPBR=?", timeouts_.commandMs);
  if (!r.ok()) return fail(r, "AT+CPBR=?");
  const std::optional<PhonebookRange> range = parseCpbrRange(r.answer.lines);
  if (!range) return fail(ModemError::make(kUnexpectedAnswer, "AT+CPBR=? gave no index range"));

  CommandResult charset = run("AT+CSCS?", timeouts_.commandMs);
  const std::string before = charset.ok() ? charsetOf(charset.answer) : std::string();
  const bool ucs2 = before == "UCS2" || run("AT+CSCS=\"UCS2\"", timeouts_.commandMs).ok();
  const auto restore = [&] {
    if (ucs2 && !before.empty() && before != "UCS2")
      (void)run("AT+CSCS=\"" + before + "\"", timeouts_.commandMs);
  };

  std::vector<PhonebookEntry> found;
  for (int first = range->first; first <= range->last; first += kSlice) {
    const int last = std::min(range->last, first + kSlice - 1);
    const std::string read = "AT+CPBR=" + std::to_string(first) + "," + std::to_string(last);
    r = run(read, timeouts_.listingMs);
    if (!r.ok()) {
      if (r.answered() && r.answer.final == at::Final::CmeError && r.answer.code == kCmeNotFound) continue;
      const bool ok = fail(r, read);
      restore();
      return ok;
    }
    std::vector<PhonebookEntry> slice = parseCpbrEntries(r.answer.lines, ucs2);
    found.insert(found.end(), std::make_move_iterator(slice.begin()), std::make_move_iterator(slice.end()));
  }
  restore();
  phonebook_ = std::move(found);
  return true;
}

}  // namespace smsmodem
