// The fields every message folder has (Inbox, Sent Item, Draft, Outbox,
// Trash and the contact's copies of Inbox and Sent Item), resolved once per
// file, so code that handles "a message of any folder" reads
// `fields.text` instead of building "INB:TEXT" from the folder's prefix.
#pragma once

#include <string>

#include "ledra/layout.h"

namespace tirva {

struct MessageFields {
  const ledra::FileDecl* file;
  ledra::Field id, tanggal, jam, noHandphone, text, td;
  ledra::Key byDate;    // ITANGGAL_JAM
  ledra::Key byNumber;  // INO_HANDPHONE

  // The field's full name ("INB:TANGGAL"), for list columns.
  const std::string& name(ledra::Field f) const { return file->fields[static_cast<std::size_t>(f.index)].name; }
  // The key's full name ("INB:ITANGGAL_JAM"), for list orders.
  const std::string& name(ledra::Key k) const { return file->keys[static_cast<std::size_t>(k.index)].name; }
};

// The message fields of `folder`; a file without them is a program error
// (std::out_of_range).
const MessageFields& messageFields(ledra::FileId folder);

}  // namespace tirva
