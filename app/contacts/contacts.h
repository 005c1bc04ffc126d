// Contacts as stored in CONTACT, and the group name a contact shows: the
// writes of the contact form and the main window's delete, each returning
// the store's status, so no window reports a write that did not happen.
//
// CONTACT (and GRUP_KONTAK for groupName) must be open; each function works
// through the calling thread's access object and leaves the record it read
// or wrote in that file's buffer. Qt-free.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "ledra/record_buffer.h"
#include "ledra/record_errors.h"

namespace tirva {

// Writes the fields the user entered into a contact record (the form's
// binding); CON:NO and CON:KODE_GRUP are set by the functions below.
using ContactFields = std::function<void(ledra::RecordBuffer& record)>;

struct ContactWrite {
  ledra::Status status;
  std::int64_t no = 0;  // CON:NO of the contact written
};

// Reads contact `no` into CONTACT's buffer; kRecordNotAvailable when there
// is none.
[[nodiscard]] ledra::Status fetchContact(std::int64_t no);

// Adds a contact numbered after the highest CON:NO in use, in group
// `groupCode` (0: none); on disk when it returns.
[[nodiscard]] ContactWrite addContact(const ContactFields& fields, std::int64_t groupCode);

// Changes contact `no`, read again first so fields the form does not show
// stay as stored; kRecordNotAvailable when it was deleted meanwhile.
[[nodiscard]] ledra::Status changeContact(std::int64_t no, const ContactFields& fields, std::int64_t groupCode);

// Deletes contact `no`: kRecordNotAvailable when it cannot be read again
// (deleted meanwhile), else the status of the delete itself.
[[nodiscard]] ledra::Status deleteContact(std::int64_t no);

// GRPKONT:NAMA_GRUP of group `code` as stored; "" when there is none.
std::string groupName(std::int64_t code);

}  // namespace tirva
