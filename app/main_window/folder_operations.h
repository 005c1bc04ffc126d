// The main window's SMS folder commands on the record files: deleting a
// message into TRASH (Sent Item, Draft, Outbox, Inbox), deleting every inbox
// message into TRASH, deleting from TRASH for good, emptying TRASH, and the
// decrypted text of an inbox message.
//
// A message leaves its folder only after its TRASH copy is added and
// flushed; when the copy cannot be written the message stays where it was.
// A TRASH record takes the number of the last trash record in storage order
// plus 1, copies date, time, number, text and TD, and the service centre
// from an inbox message (empty from the other folders).
//
// `selected` is the highlighted record of the folder's list as the list
// shows it (nullptr when none); each operation reads it again by its
// primary key before deleting. The files are opened for the operation (a
// counted use) and closed again. After a change the window is told through
// WindowUi::folderChanged, which refreshes the list and its count.
#pragma once

#include <optional>
#include <string>

#include "ledra/record_buffer.h"
#include "window_ui.h"

namespace tirva {

// "&Hapus" of Sent Item, Draft and Outbox: nothing happens when nothing is
// selected (the number is empty). Returns true when the message moved.
bool moveToTrash(WindowUi& ui, ledra::FileId folder, const ledra::RecordBuffer* selected);

// "Hapus SMS yang dipilih" of the Inbox. Returns true when the message moved.
bool deleteInboxMessage(WindowUi& ui, const ledra::RecordBuffer* selected);

// "Hapus semua SMS" of the Inbox, after the question. Returns true when
// INBOX was emptied.
bool deleteAllInboxMessages(WindowUi& ui);

// "hapus_sms" of the Trash pop-up and the Delete key in the trash list.
bool deleteTrashMessage(WindowUi& ui, const ledra::RecordBuffer* selected);

// "hapus_semua" of the Trash pop-up: empties TRASH without a question.
bool emptyTrash(WindowUi& ui);

// "Dekripsi SMS.": the text shown for the highlighted inbox message,
// decrypted with GLO:KODE_ENKRIPSI and cut to 1600 characters; without a key
// word the user is asked first. nullopt when the user declined. The record
// in INBOX is not changed.
std::optional<std::string> decryptedText(WindowUi& ui, const std::string& shown);

}  // namespace tirva
