// The private copies behind SMS_Contact: the messages of one number copied
// out of SENT_ITEM and INBOX into SENT_ITEM_TMP and INBOX_TMP.
#include "ledra/globals.h"
#include "ledra/module.h"
#include "message_fields.h"
#include "sms_contact.h"
#include "ledra/system_helpers.h"
#include "text/ascii.h"

namespace tirva {
namespace {

using ledra::FileId;

// Copies the records of `from` whose number is `number` into `to` (the same
// layout), reading `from` through its INO_HANDPHONE key.
ledra::Status copyNumber(FileId from, FileId to, const std::string& number) {
  ledra::FileManager& source = ledra::access(from);
  ledra::FileManager& copy = ledra::access(to);
  if (copy.open() != 0) return ledra::Status::Error(ledra::kFileNotOpen, ledra::errorText(ledra::kFileNotOpen));
  const ledra::FileDecl& d = source.file();
  const MessageFields& m = messageFields(from);
  const ledra::Field numberField = m.noHandphone;
  const ledra::Key byNumber = m.byNumber;

  ledra::Status s = copy.empty();
  if (s.ok()) s = copy.beginBatch();
  source.buffer().blank();
  source.buffer().setText(numberField, number);
  if (s.ok()) s = source.positionKeyValue(byNumber);
  while (s.ok()) {
    s = source.next();
    if (!s.ok()) break;
    const ledra::RecordBuffer& r = source.buffer();
    if (text::trim(r.textRef(numberField)) != number) break;
    ledra::RecordBuffer& c = copy.buffer();
    for (int i = 0; i < r.fieldCount(); ++i) {
      const ledra::Field f{i};
      if (d.fields[i].isText()) {
        c.setText(f, r.textRef(f));
      } else {
        c.setNumber(f, r.number(f));
      }
    }
    s = copy.add();
  }
  // The end of the file, or the first record of another number, ends the copy.
  if (s.code == ledra::kRecordNotAvailable) s = ledra::Status::Ok();
  const ledra::Status flushed = copy.flush();
  (void)copy.close();
  return s.ok() ? flushed : s;
}

}  // namespace

ledra::Status copyContactMessages(const std::string& number) {
  const std::string wanted = text::trimmed(number);
  ledra::Status s = copyNumber(FileId::SENT_ITEM, FileId::SENT_ITEM_TMP, wanted);
  if (s.ok()) s = copyNumber(FileId::INBOX, FileId::INBOX_TMP, wanted);
  return s;
}

void removeContactMessages() {
  ledra::removeTemporaryRecordFile(ledra::glo::SENT_ITEM_TMP.value());
  ledra::removeTemporaryRecordFile(ledra::glo::INBOX_TMP.value());
}

}  // namespace tirva
