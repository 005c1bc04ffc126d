// Phone-book commands of the virtual phone (3GPP TS 27.007 8.12, 8.13):
// AT+CPBS selects "SM" or "ME", AT+CPBR=? gives the index range and the
// widths, AT+CPBR=i[,j] lists the used entries in the range (+CME ERROR: 22
// when there is none, 21 for an index outside it). Names go out in the
// selected character set: hex UTF-16 in "UCS2"; in the others, characters
// beyond ASCII become "?" as on a phone whose set lacks them.
#include <string>

#include "at_text.h"
#include "hex.h"
#include "ucs2.h"
#include "phone_session.h"
#include "phonebook_store.h"
#include "text/utf8.h"

namespace phonesim {
namespace {

constexpr int kCmeInvalidIndex = 21;
constexpr int kCmeNotFound = 22;

std::string asciiOnly(const std::string& utf8) {
  std::string out;
  for (char32_t cp : text::toUtf32(utf8)) out += cp < 0x80 ? static_cast<char>(cp) : '?';
  return out;
}

}  // namespace

PhoneSession::Result PhoneSession::phonebook(const Command& c) {
  if (options_.noPhonebook) return unsupported();
  const PhonebookStore store(options_.stateDir);
  if (c.name == "+CPBS") {
    if (c.form == Form::Test) {
      line("+CPBS: (\"SM\",\"ME\")");
      return ok();
    }
    if (c.form == Form::Read) {
      int used = 0;
      for (const auto& s : store.load(phonebookMemory_)) used += s.used();
      line("+CPBS: " + inQuotes(phonebookMemory_) + "," + std::to_string(used) + "," +
           std::to_string(PhonebookStore::capacity(phonebookMemory_)));
      return ok();
    }
    const auto args = splitArguments(c.args);
    if (c.form != Form::Set || !args || args->size() != 1 || !PhonebookStore::known((*args)[0]))
      return unsupported();
    phonebookMemory_ = (*args)[0];
    return ok();
  }
  // +CPBR
  const int capacity = PhonebookStore::capacity(phonebookMemory_);
  if (c.form == Form::Test) {
    line("+CPBR: (1-" + std::to_string(capacity) + ")," + std::to_string(PhonebookStore::kNumberWidth) + "," +
         std::to_string(PhonebookStore::kNameWidth));
    return ok();
  }
  const auto args = splitArguments(c.args);
  int first = 0, last = 0;
  if (c.form != Form::Set || !args || args->empty() || args->size() > 2 || !parseNumber((*args)[0], first))
    return Result{Result::Error};
  last = first;
  if (args->size() == 2 && !parseNumber((*args)[1], last)) return Result{Result::Error};
  if (first < 1 || last < first || last > capacity) return cme(kCmeInvalidIndex);
  const auto slots = store.load(phonebookMemory_);
  bool any = false;
  for (int i = first; i <= last && i <= static_cast<int>(slots.size()); ++i) {
    const PhonebookSlot& s = slots[static_cast<std::size_t>(i - 1)];
    if (!s.used()) continue;
    any = true;
    const std::string name = charset_ == "UCS2" ? pdu::toHex(pdu::ucs2::encode(text::toUtf32(s.name)))
                                                : asciiOnly(s.name);
    const int type = !s.number.empty() && s.number[0] == '+' ? 145 : 129;
    line("+CPBR: " + std::to_string(i) + "," + inQuotes(s.number) + "," + std::to_string(type) + "," +
         inQuotes(name));
  }
  return any ? ok() : cme(kCmeNotFound);
}

}  // namespace phonesim
