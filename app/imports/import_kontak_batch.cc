/*
 * Runs the contact writes of one import as a single bulk write on CONTACT and relies on the record
 * store's own rollback to discard them, so no undo list is kept. begin must succeed before add or
 * replaceFound, and nextNo_ supplies each new CON:NO. findByNumber leaves the matching contact in
 * the buffer, and replaceFound edits it and writes it back.
 */
#include "import_kontak_batch.h"

#include <optional>

#include "ledra/access.h"
#include "ledra/field_names.h"
#include "ledra/module.h"
#include "ledra/numbering.h"
#include "text/ascii.h"

namespace tirva {

using ledra::Status;
namespace CON = ledra::CON;

ContactImportBatch::ContactImportBatch() : contacts_(ledra::access(ledra::FileId::CONTACT)) {}

Status ContactImportBatch::begin() {
  if (Status s = contacts_.beginBatch(); !s.ok()) return s;
  const std::optional<std::int64_t> next = ledra::nextHighestNumber(contacts_, CON::PRIMARYKEY, CON::NO);
  if (!next) {
    (void)contacts_.rollback();
    return Status::Error(ledra::kFileNotOpen, ledra::errorText(ledra::kFileNotOpen));
  }
  nextNo_ = *next;
  return Status::Ok();
}

bool ContactImportBatch::findByNumber(const std::string& number) {
  contacts_.buffer().blank();
  contacts_.buffer().setText(CON::NO_HANDPHONE, number);
  if (!contacts_.positionKeyValue(CON::INO_HANDPHONE).ok() || !contacts_.next().ok()) return false;
  return text::trim(contacts_.buffer().textRef(CON::NO_HANDPHONE)) == text::trim(number);
}

Status ContactImportBatch::add(const std::string& nama, const std::string& alamat, const std::string& number,
                               std::int64_t groupCode) {
  ledra::RecordBuffer& c = contacts_.buffer();
  c.blank();
  c.setNumber(CON::NO, nextNo_);
  c.setText(CON::NAMA, nama);
  c.setText(CON::ALAMAT, alamat);
  c.setText(CON::NO_HANDPHONE, number);
  c.setNumber(CON::KODE_GRUP, groupCode);
  Status s = contacts_.add();
  // The number advances only on success, so contacts stored in one batch get consecutive numbers.
  if (s.ok()) ++nextNo_;
  return s;
}

Status ContactImportBatch::replaceFound(const std::string& nama, const std::string& alamat, std::int64_t groupCode) {
  ledra::RecordBuffer& c = contacts_.buffer();
  c.setText(CON::NAMA, nama);
  c.setText(CON::ALAMAT, alamat);
  c.setNumber(CON::KODE_GRUP, groupCode);
  // No copy of the old values is kept; rollBack depends entirely on the store's rollback.
  return contacts_.change();
}

Status ContactImportBatch::commit() {
  Status s = contacts_.flush();
  // A commit that fails (a full disk) keeps nothing of the import.
  if (!s.ok()) (void)contacts_.rollback();
  return s;
}

Status ContactImportBatch::rollBack() { return contacts_.rollback(); }

}  // namespace tirva
