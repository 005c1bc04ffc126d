/*
 * Builds Recipient entries from CONTACT, GRUP_KONTAK and DRAFT_MULTI records, reading each file's
 * buffer after positioning by key. fromContact copies number, name and address; groupMembers adds
 * the group's name, and entryForNumber falls back to a bare number.
 */
#include "recipients.h"

#include "contacts.h"
#include "ledra/module.h"
#include "ledra/numbering.h"
#include "text/ascii.h"

namespace tirva {
namespace {

using ledra::FileId;
namespace CON = ledra::CON;

// Group stays empty here; only groupMembers fills it.
Recipient fromContact(const ledra::RecordBuffer& c) {
  Recipient e;
  e.NO_HANDPHONE = c.textRef(CON::NO_HANDPHONE);
  e.KONTAK = c.textRef(CON::NAMA);
  e.ALAMAT = c.textRef(CON::ALAMAT);
  return e;
}

}  // namespace

std::optional<Recipient> contactWithNumber(const std::string& number) {
  const std::string wanted = text::trimmed(number);
  // An empty or all-blank number finds nothing without touching the file.
  if (wanted.empty()) return std::nullopt;
  ledra::FileManager& contacts = ledra::access(FileId::CONTACT);
  contacts.buffer().blank();
  contacts.buffer().setText(CON::NO_HANDPHONE, wanted);
  if (!contacts.positionKeyValue(CON::INO_HANDPHONE).ok()) return std::nullopt;
  // The key ignores letter case and may hold several contacts with one
  // number: the first whose number is exactly the one asked for.
  while (contacts.next().ok()) {
    const std::string found = text::trimmed(contacts.buffer().textRef(CON::NO_HANDPHONE));
    // Ends the search once the key moves past numbers equal to the wanted one ignoring case.
    if (!text::equalsNoCase(found, wanted)) break;
    if (found == wanted) return fromContact(contacts.buffer());
  }
  return std::nullopt;
}

Recipient entryForNumber(const std::string& number) {
  Recipient e;
  if (std::optional<Recipient> c = contactWithNumber(number)) e = *c;
  // The number stays as given, untrimmed, even when the contact was found by its trimmed form.
  e.NO_HANDPHONE = number;
  e.NAMA_GRUP.clear();
  return e;
}

std::optional<Recipient> contactEntry(std::int32_t no) {
  // Contact number 0 means none and skips the lookup.
  if (no == 0) return std::nullopt;
  if (!fetchContact(no).ok()) return std::nullopt;
  return fromContact(ledra::access(FileId::CONTACT).buffer());
}

std::vector<Recipient> groupMembers(std::int32_t code) {
  const std::string group = groupName(code);
  std::vector<Recipient> members;
  ledra::FileManager& contacts = ledra::access(FileId::CONTACT);
  contacts.buffer().blank();
  contacts.buffer().setNumber(CON::KODE_GRUP, code);
  if (!contacts.positionKeyValue(CON::IKODE_GRUP).ok()) return members;
  // Stops at the first contact of another group code.
  while (contacts.next().ok() && contacts.buffer().number(CON::KODE_GRUP) == code) {
    Recipient e = fromContact(contacts.buffer());
    e.NAMA_GRUP = group;
    members.push_back(e);
  }
  return members;
}

std::vector<std::string> draftNumbers(std::int32_t draftId) {
  std::vector<std::string> numbers;
  ledra::FileManager& multi = ledra::access(FileId::DRAFT_MULTI);
  multi.buffer().blank();
  multi.buffer().setNumber(ledra::DRFMUL::ID, draftId);
  if (!multi.positionKeyValue(ledra::DRFMUL::IID).ok()) return numbers;
  while (multi.next().ok() && multi.buffer().number(ledra::DRFMUL::ID) == draftId)
    numbers.push_back(multi.buffer().text(ledra::DRFMUL::NO_HANDPHONE));
  return numbers;
}

}  // namespace tirva
