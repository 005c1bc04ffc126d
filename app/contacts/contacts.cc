/*
 * Reads and writes single CONTACT records keyed by CON:NO through the calling thread's CONTACT
 * access object, and looks up a group's name in GRUP_KONTAK. Each write returns the store's
 * status. An add takes its number from ledra::nextHighestNumber. A change or delete reads the
 * record again first, so it acts on the stored record in the buffer.
 */
#include "contacts.h"

#include <optional>

#include "ledra/module.h"
#include "ledra/numbering.h"

namespace tirva {
namespace {

using ledra::FileId;
namespace CON = ledra::CON;
namespace GRPKONT = ledra::GRPKONT;

ledra::FileManager& contacts() { return ledra::access(FileId::CONTACT); }

}  // namespace

ledra::Status fetchContact(std::int64_t no) { return ledra::fetch(contacts(), CON::PRIMARYKEY, CON::NO, no); }

ContactWrite addContact(const ContactFields& fields, std::int64_t groupCode) {
  ledra::FileManager& f = contacts();
  const std::optional<std::int64_t> no = ledra::nextHighestNumber(f, CON::PRIMARYKEY, CON::NO);
  // Without a number no record is added; the status carries kFileNotOpen and the number 0.
  if (!no) return {ledra::Status::Error(ledra::kFileNotOpen, ""), 0};
  // The buffer is blanked first so that no field of the previously read record is carried into the
  // new one.
  f.buffer().blank();
  fields(f.buffer());
  f.buffer().setNumber(CON::NO, *no);
  f.buffer().setNumber(CON::KODE_GRUP, groupCode);
  return {ledra::addAndFlush(f), *no};
}

ledra::Status changeContact(std::int64_t no, const ContactFields& fields, std::int64_t groupCode) {
  if (ledra::Status s = fetchContact(no); !s.ok()) return s;
  ledra::FileManager& f = contacts();
  fields(f.buffer());
  f.buffer().setNumber(CON::KODE_GRUP, groupCode);
  return f.change();
}

ledra::Status deleteContact(std::int64_t no) {
  // A contact that cannot be read again is not there to delete.
  if (!fetchContact(no).ok())
    return ledra::Status::Error(ledra::kRecordNotAvailable, ledra::errorText(ledra::kRecordNotAvailable));
  return contacts().remove();
}

std::string groupName(std::int64_t code) {
  ledra::FileManager& groups = ledra::access(FileId::GRUP_KONTAK);
  if (!ledra::fetch(groups, GRPKONT::IKODE_GRUP, GRPKONT::KODE_GRUP, code).ok()) return {};
  return groups.buffer().text(GRPKONT::NAMA_GRUP);
}

}  // namespace tirva
