/*
 * Moves contacts between groups by rewriting CON:KODE_GRUP. membersOf lists a group's contacts by
 * walking the IKODE_GRUP key. changeGroups applies (CON:NO, code) pairs inside one batch on
 * CONTACT and rolls back on failure. deleteGroup uses both functions to empty a group before it
 * removes the GRUP_KONTAK record.
 */
#include "group_membership.h"

#include "ledra/module.h"
#include "ledra/numbering.h"

namespace tirva {
namespace {

using ledra::FileId;
namespace CON = ledra::CON;
namespace GRPKONT = ledra::GRPKONT;

GroupChanges allTo(const std::vector<std::int64_t>& numbers, std::int64_t code) {
  GroupChanges changes;
  for (std::int64_t no : numbers) changes.emplace_back(no, code);
  return changes;
}

}  // namespace

std::vector<std::int64_t> membersOf(std::int64_t code) {
  std::vector<std::int64_t> members;
  ledra::FileManager& contacts = ledra::access(FileId::CONTACT);
  contacts.buffer().blank();
  contacts.buffer().setNumber(CON::KODE_GRUP, code);
  // The walk starts at the key position for code and stops at the first contact of another code or
  // at the first failed read; if the key cannot be positioned, the result is an empty list.
  if (!contacts.positionKeyValue(CON::IKODE_GRUP).ok()) return members;
  while (contacts.next().ok() && contacts.buffer().number(CON::KODE_GRUP) == code)
    members.push_back(contacts.buffer().number(CON::NO));
  return members;
}

ledra::Status changeGroups(const GroupChanges& changes) {
  ledra::FileManager& contacts = ledra::access(FileId::CONTACT);
  ledra::Status s = contacts.beginBatch();
  if (!s.ok()) return s;
  for (std::size_t i = 0; s.ok() && i < changes.size(); ++i) {
    s = ledra::fetch(contacts, CON::PRIMARYKEY, CON::NO, changes[i].first);
    if (s.code == ledra::kRecordNotAvailable) {
      s = ledra::Status::Ok();  // deleted meanwhile
      continue;
    }
    if (!s.ok()) break;
    contacts.buffer().setNumber(CON::KODE_GRUP, changes[i].second);
    s = contacts.change();
  }
  if (s.ok()) s = contacts.flush();
  // All or nothing: a failed change or commit keeps none of the set.
  if (!s.ok()) (void)contacts.rollback();
  return s;
}

ledra::Status deleteGroup(std::int64_t code) {
  ledra::FileManager& groups = ledra::access(FileId::GRUP_KONTAK);
  auto readGroup = [&] { return ledra::fetch(groups, GRPKONT::IKODE_GRUP, GRPKONT::KODE_GRUP, code); };
  ledra::Status s = readGroup();
  if (!s.ok()) return s;
  const std::vector<std::int64_t> members = membersOf(code);
  s = changeGroups(allTo(members, 0));
  if (!s.ok()) return s;
  s = readGroup();
  if (s.ok()) s = groups.remove();
  // The members are put back only after they were released; the status of that second batch is
  // ignored, and the error from the delete is returned.
  if (!s.ok()) (void)changeGroups(allTo(members, code));
  return s;
}

}  // namespace tirva
