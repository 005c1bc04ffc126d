/*
 * Rewrites Indonesian national phone numbers into the +62 form. normaliseContactNumber decides for
 * one number. normaliseContactNumbers applies that decision to each CONTACT record inside one
 * batch and counts both the rewrites and the refusals. tooLongLogLine turns the refusal count into
 * a program-log message.
 */
#include "contact_numbers.h"

#include "ledra/module.h"
#include "text/utf8.h"

namespace tirva {

NormalisedNumber normaliseContactNumber(std::string_view number) {
  std::string international;
  if (number.starts_with("+62")) {
    return {NumberChange::Unchanged, std::string(number)};
  } else if (number.starts_with("0")) {
    // The leading 0 is replaced, so "0812345" becomes "+62812345", two characters longer.
    international = "+62" + std::string(number.substr(1));
  } else if (number.starts_with("62")) {
    international = "+" + std::string(number);
  } else {
    return {NumberChange::Unchanged, std::string(number)};
  }
  // Length is counted in characters, not bytes. For example, a 14-character "08..." number grows
  // to 16 characters and is refused.
  if (text::countChars(international) > kContactNumberChars)
    return {NumberChange::TooLong, std::string(number)};
  return {NumberChange::Rewritten, std::move(international)};
}

NormaliseResult normaliseContactNumbers() {
  using ledra::CON::NO_HANDPHONE;
  NormaliseResult result;
  ledra::FileManager& contacts = ledra::access(ledra::FileId::CONTACT);
  // When the batch or the start position fails, no record has been read; flush is still called,
  // and its status is ignored because ok is already false.
  if (!contacts.beginBatch().ok() || !contacts.positionStart().ok()) {
    result.ok = false;
    (void)contacts.flush();
    return result;
  }
  ledra::RecordBuffer& record = contacts.buffer();
  for (;;) {
    const ledra::Status read = contacts.next();
    // kRecordNotAvailable marks the end of the file and is the normal exit; any other read failure
    // stops the pass and clears ok.
    if (read.code == ledra::kRecordNotAvailable) break;
    if (!read.ok()) {
      result.ok = false;
      break;
    }
    NormalisedNumber n = normaliseContactNumber(record.textRef(NO_HANDPHONE));
    if (n.change == NumberChange::TooLong) ++result.tooLong;
    if (n.change != NumberChange::Rewritten) continue;
    record.setText(NO_HANDPHONE, n.number);
    if (!contacts.change().ok()) {
      result.ok = false;
      break;
    }
    ++result.rewritten;
  }
  if (!contacts.flush().ok()) result.ok = false;
  return result;
}

std::string tooLongLogLine(const NormaliseResult& result) {
  if (result.tooLong == 0) return {};
  return "Nomor handphone kontak tidak diubah ke format +62 karena melebihi 15 karakter: " +
         std::to_string(result.tooLong) + " kontak.";
}

}  // namespace tirva
