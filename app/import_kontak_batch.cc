/*
 * Groups the contact writes of one import into a single bulk write on CONTACT and records enough
 * to undo them itself. add remembers the CON:NO of each contact it stores. replaceFound remembers
 * the number, name, address and group a contact had before, so rollBack can reverse both lists
 * inside the same bulk write and then flush. findByNumber leaves the matching contact in the
 * buffer, and replaceFound edits that buffer. A replace must therefore follow a successful find.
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
  // The number is taken once for the whole batch. When the highest stored CON:NO is 120, the adds
  // get 121, 122, 123 and so on.
  const std::optional<std::int64_t> next = ledra::nextHighestNumber(contacts_, CON::PRIMARYKEY, CON::NO);
  if (!next) {
    (void)contacts_.flush();
    return Status::Error(ledra::kFileNotOpen, ledra::errorText(ledra::kFileNotOpen));
  }
  nextNo_ = *next;
  return Status::Ok();
}

bool ContactImportBatch::findByNumber(const std::string& number) {
  contacts_.buffer().blank();
  contacts_.buffer().setText(CON::NO_HANDPHONE, number);
  // The key lookup reads the contact at the number's place in INO_HANDPHONE. The trimmed
  // comparison below decides whether it has the same number or is only a neighbour.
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
  // nextNo_ advances only on success, so a failed add leaves its number free and added_ lists only
  // contacts that were stored.
  if (s.ok()) added_.push_back(nextNo_++);
  return s;
}

Status ContactImportBatch::replaceFound(const std::string& nama, const std::string& alamat, std::int64_t groupCode) {
  ledra::RecordBuffer& c = contacts_.buffer();
  // The old values are copied out before the setText calls below overwrite the buffer.
  Replaced before{c.number(CON::NO), c.textRef(CON::NAMA), c.textRef(CON::ALAMAT), c.number(CON::KODE_GRUP)};
  c.setText(CON::NAMA, nama);
  c.setText(CON::ALAMAT, alamat);
  c.setNumber(CON::KODE_GRUP, groupCode);
  Status s = contacts_.change();
  if (s.ok()) replaced_.push_back(std::move(before));
  return s;
}

Status ContactImportBatch::commit() { return contacts_.flush(); }

bool ContactImportBatch::readByNo(std::int64_t no) {
  contacts_.buffer().blank();
  contacts_.buffer().setNumber(CON::NO, no);
  return ledra::fetch(contacts_, CON::PRIMARYKEY).ok();
}

Status ContactImportBatch::rollBack() {
  Status first;
  const auto note = [&first](const Status& s) {
    if (first.ok() && !s.ok()) first = s;
  };
  // Newest first, so a contact replaced twice gets its original values back.
  for (auto it = replaced_.rbegin(); it != replaced_.rend(); ++it) {
    // A contact that can no longer be read is skipped, and its absence is not counted as a
    // failure.
    if (!readByNo(it->no)) continue;
    contacts_.buffer().setText(CON::NAMA, it->nama);
    contacts_.buffer().setText(CON::ALAMAT, it->alamat);
    contacts_.buffer().setNumber(CON::KODE_GRUP, it->groupCode);
    note(contacts_.change());
  }
  // Added contacts are removed after the replaced ones are restored, newest first. Any contact
  // that cannot be read is passed over.
  for (auto it = added_.rbegin(); it != added_.rend(); ++it)
    if (readByNo(*it)) note(contacts_.remove());
  added_.clear();
  replaced_.clear();
  // The flush runs even when an undo step failed. first keeps the earliest failure and stays Ok
  // when every step succeeded.
  note(contacts_.flush());
  return first;
}

}  // namespace tirva
