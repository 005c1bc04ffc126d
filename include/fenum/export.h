// EXPORT: the window "Export HTML" that writes the contacts, the Inbox or
// the Sent Item folder to a plain text file, one line per record, fields
// separated by commas and never quoted (a comma or line break inside a
// message is written as it is).
//
// Lines, each cut to 2000 characters (the EXPORT_TEXT line width) and
// without trailing blanks:
//   contacts (CON:INAMA order):            name,number,address   (each trimmed)
//   Inbox, Sent Item (newest first):       25-03-2010 09:05:07,number,text
//                                          (number trimmed, text as stored)
//
// The file is written safely: the lines go to a new file in the target's
// folder, which replaces the target only once every line is on disk, so a
// failed export (a full disk, a folder without write permission, a target
// that is a folder, a folder that does not exist) leaves the previous file
// as it was and is reported with its reason.
#pragma once

#include <string>

#include "ledra/record_buffer.h"

namespace fenum {

// EXPORT(): opens the window and returns when it closes.
void EXPORT();

// LOC:OPTEXPORT's values.
enum class ExportSource : char { Contacts = 'C', Inbox = 'I', SentItem = 'S' };

struct ExportResult {
  bool ok = false;
  long lines = 0;      // lines written
  std::string reason;  // why it failed, in the program's language; empty when ok
};

// Writes the lines of `source` to `path` as described above; sets
// GLO:EXPORT_TEXT to `path`. CONTACT, INBOX and SENT_ITEM must be open (the
// one of `source` at least). UI thread.
ExportResult exportToText(ExportSource source, const std::string& path);

// One line of each kind, from a record of CONTACT, INBOX or SENT_ITEM.
std::string contactLine(const ledra::RecordBuffer& contact);
std::string messageLine(std::int32_t date, std::int32_t time, std::string_view number, std::string_view text);

}  // namespace fenum
