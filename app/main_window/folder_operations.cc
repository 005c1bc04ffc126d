/*
 * Carries out the main window's delete commands on the SMS record files. Each command opens its
 * files for the call and rereads the selected record by its id. It then writes the TRASH copies in
 * one flushed batch through addTrashCopies, and only afterwards removes or empties the source.
 * messageFields maps each folder's fields onto the TRASH fields. WindowUi receives the log lines,
 * message boxes and folderChanged notices that refresh the lists. decryptedText stands apart: it
 * turns the shown text into plain text with the configured key.
 */
#include "folder_operations.h"

#include "cifra/cifra.h"
#include "framework/open_files.h"
#include "ledra/access.h"
#include "ledra/globals.h"
#include "ledra/module.h"
#include "ledra/numbering.h"
#include "message_fields.h"
#include "text/ascii.h"
#include "text/utf8.h"

namespace tirva {
namespace {

namespace glo = ledra::glo;
namespace TRSH = ledra::TRSH;
using ledra::FileId;

const char* kFailed = "Gagal dalam menghapus SMS.";


// Builds the Key as primaryKey() minus one; readAgain fetches through it.
ledra::Key primaryKey(ledra::FileManager& f) { return ledra::Key{f.primaryKey() - 1}; }

// Adds the TRASH copies of `messages` of `folder` in one batch and flushes
// it; true when every copy is on disk.
template <typename Each>
bool addTrashCopies(FileId folder, Each forEachMessage) {
  ledra::FileManager& trash = ledra::access(FileId::TRASH);
  // With no number returned, the call fails before any batch begins, so nothing is added or
  // flushed.
  const std::optional<std::int64_t> first = ledra::nextStorageNumber(trash, TRSH::ID);
  if (!first) return false;
  // Ids count up from the first, one per copy. Three messages after a last trash id of 41 become
  // 42, 43 and 44.
  std::int64_t id = *first;
  const MessageFields& from = messageFields(folder);
  bool ok = trash.beginBatch().ok();
  // forEachMessage receives the adding lambda and calls it once per source record. After the first
  // failed add the rest are skipped, yet the batch is still flushed below.
  forEachMessage([&](const ledra::RecordBuffer& m) {
    if (!ok) return;
    ledra::RecordBuffer& t = trash.buffer();
    // blank() clears what the previous copy left in the shared trash buffer, which is why SMSC
    // stays empty for messages from other folders.
    t.blank();
    t.setNumber(TRSH::ID, id++);
    t.setDate(TRSH::TANGGAL, m.date(from.tanggal));
    t.setTime(TRSH::JAM, m.time(from.jam));
    t.setText(TRSH::NO_HANDPHONE, m.textRef(from.noHandphone));
    t.setText(TRSH::TEXT, m.textRef(from.text));
    t.setNumber(TRSH::TD, m.number(from.td));
    // Only INBOX records supply an SMSC field here.
    if (folder == FileId::INBOX) t.setText(TRSH::SMSC, m.textRef(ledra::INB::SMSC));
    ok = trash.add().ok();
  });
  // The flush comes first in the expression so it runs even when beginBatch or an add failed.
  return trash.flush().ok() && ok;
}

bool addTrashCopy(FileId folder, const ledra::RecordBuffer& message) {
  // A one-record source: the callback hands the single message to the adder once.
  return addTrashCopies(folder, [&](const auto& add) { add(message); });
}

// Reads the record with `id` of `folder` again into its buffer; true when
// it is there.
bool readAgain(ledra::FileManager& f, std::int64_t id) {
  const ledra::Field idField = messageFields(f.file().id).id;
  // A fetch that succeeds on a record with another id still counts as not found, because of the id
  // comparison.
  return ledra::fetch(f, primaryKey(f), idField, id).ok() && f.buffer().number(idField) == id;
}

bool emptyFile(ledra::FileManager& f) {
  // Same batch pattern as the copies: empty only after a good begin, flush always, and false if
  // any step failed.
  bool ok = f.beginBatch().ok();
  ok = ok && f.empty().ok();
  return f.flush().ok() && ok;
}

}  // namespace

bool moveToTrash(WindowUi& ui, FileId folder, const ledra::RecordBuffer* selected) {
  const MessageFields& fields = messageFields(folder);
  // A selection with a blank phone number counts as nothing selected, and the call returns without
  // a message box.
  if (!selected || text::trimmed(selected->text(fields.noHandphone)).empty()) return false;
  framework::OpenFiles files({folder, FileId::TRASH});
  // A failure to open either file returns false with no message from here.
  if (!files.ok()) return false;
  ledra::FileManager& f = ledra::access(folder);
  const std::int64_t id = selected->number(fields.id);
  if (!readAgain(f, id)) return false;  // gone meanwhile: nothing to move
  // A copy, so the folder's buffer can be reread below without touching the data the trash copy is
  // made from.
  const ledra::RecordBuffer message = f.buffer();
  if (!addTrashCopy(folder, message)) {
    ui.writeLog("Gagal menyalin SMS ke Trash, SMS tetap di " + ledra::declaration(folder).label + ".");
    ui.message(kFailed, framework::Icon::Warning, "&OK", 1);
    return false;
  }
  // TRASH is refreshed as soon as the copy is on disk, even if the removal below fails.
  ui.folderChanged(FileId::TRASH);
  // On a failed reread or remove, the message stays in both folders and only TRASH has been
  // refreshed.
  if (!readAgain(f, id) || !f.remove().ok()) return false;  // the trash copy stays
  ui.folderChanged(folder);
  return true;
}

bool deleteInboxMessage(WindowUi& ui, const ledra::RecordBuffer* selected) {
  // Unlike moveToTrash, an empty selection here is reported to the user.
  if (!selected || text::trimmed(selected->textRef(ledra::INB::NO_HANDPHONE)).empty()) {
    ui.message("Pilih pesan yang akan dihapus terlebih dahulu.", framework::Icon::Information, "&OK", 1);
    return false;
  }
  framework::OpenFiles files({FileId::INBOX, FileId::TRASH});
  if (!files.ok()) return false;
  ledra::FileManager& inbox = ledra::access(FileId::INBOX);
  const std::int64_t id = selected->number(ledra::INB::ID);
  if (!readAgain(inbox, id)) {
    ui.writeLog("Gagal dalam menghapus SMS di Inbox, record tidak ditemukan. Window_Utama.Hapus_Inbox.");
    ui.message(kFailed, framework::Icon::Warning, "&OK", 1);
    return false;
  }
  // The trash copy is on disk before the message goes: a crash in between
  // leaves it twice, never nowhere.
  const ledra::RecordBuffer message = inbox.buffer();
  if (!addTrashCopy(FileId::INBOX, message)) {
    ui.writeLog("Gagal menyalin SMS ke Trash, SMS tetap di Inbox. Window_Utama.Hapus_Inbox.");
    ui.message(kFailed, framework::Icon::Warning, "&OK", 1);
    return false;
  }
  // On failure only TRASH is refreshed: the copy exists and INBOX still holds the message, so it
  // shows in both.
  if (!readAgain(inbox, id) || !inbox.remove().ok()) {
    ui.writeLog("Gagal dalam menghapus SMS di Inbox. Window_Utama.Hapus_Inbox.");
    ui.folderChanged(FileId::TRASH);
    return false;
  }
  ui.folderChanged(FileId::INBOX);
  ui.folderChanged(FileId::TRASH);
  return true;
}

bool deleteAllInboxMessages(WindowUi& ui) {
  if (ui.message("Apakah anda yakin akan menghapus semua SMS dalam inbox ?", framework::Icon::Question,
                 "&Ya|&Tidak", 2) != 1)
    return false;
  framework::OpenFiles files({FileId::INBOX, FileId::TRASH});
  if (!files.ok()) return false;
  ledra::FileManager& inbox = ledra::access(FileId::INBOX);
  bool read = true;
  // The callback walks INBOX from its start with next(), handing each record to the adder. `read`
  // records whether the walk ended normally rather than on a positioning or read error.
  const bool copied = addTrashCopies(FileId::INBOX, [&](const auto& add) {
    if (!inbox.positionStart().ok()) {
      read = false;
      return;
    }
    for (;;) {
      const ledra::Status s = inbox.next();
      if (!s.ok()) {
        // kRecordNotAvailable is the normal end of the walk; any other failing code marks the copy
        // as incomplete.
        read = s.code == ledra::kRecordNotAvailable;
        return;
      }
      add(inbox.buffer());
    }
  });
  // TRASH is refreshed even when copying failed, since the batch was flushed and part of it may be
  // on disk.
  ui.folderChanged(FileId::TRASH);
  // INBOX is emptied only when every record was copied and the walk reached its end. An already
  // empty INBOX passes both checks and is emptied with no copies.
  if (!copied || !read) {
    ui.writeLog("Gagal menyalin semua SMS Inbox ke Trash, Inbox tidak dikosongkan.");
    ui.message(kFailed, framework::Icon::Warning, "&OK", 1);
    return false;
  }
  const bool emptied = emptyFile(inbox);
  ui.folderChanged(FileId::INBOX);
  return emptied;
}

bool deleteTrashMessage(WindowUi& ui, const ledra::RecordBuffer* selected) {
  // A trash id of 0 is treated as no selection.
  if (!selected || selected->number(TRSH::ID) == 0) {
    ui.message("Pilih SMS yang akan dihapus terlebih dahulu.", framework::Icon::Information, "&OK", 1);
    return false;
  }
  framework::OpenFiles files({FileId::TRASH});
  if (!files.ok()) return false;
  ledra::FileManager& trash = ledra::access(FileId::TRASH);
  // A record gone since the list was drawn gets the same kind of prompt as no selection.
  if (!readAgain(trash, selected->number(TRSH::ID))) {
    ui.message("Pilih terlebih dahulu SMS yang akan dihapus.", framework::Icon::Information, "&OK", 1);
    return false;
  }
  const bool removed = trash.remove().ok();
  ui.folderChanged(FileId::TRASH);
  return removed;
}

bool emptyTrash(WindowUi& ui) {
  framework::OpenFiles files({FileId::TRASH});
  if (!files.ok()) return false;
  ledra::FileManager& trash = ledra::access(FileId::TRASH);
  long n = 0;
  // An empty TRASH, or a count that fails, returns false without touching the file or the list.
  if (!trash.count(n).ok() || n == 0) return false;
  const bool emptied = emptyFile(trash);
  ui.folderChanged(FileId::TRASH);
  return emptied;
}

std::optional<std::string> decryptedText(WindowUi& ui, const std::string& shown) {
  // The question is asked only when the key is blank. With a key set, decryption runs at once;
  // answering Ya to the question decrypts with the blank key.
  if (text::trimmed(glo::KODE_ENKRIPSI.value()).empty() &&
      ui.message("Kata kunci enkripsi tidak ada.\n"
                 "Anda dapat mengisi kata kunci terlebih dahulu di menu Edit - Konfigurasi pada Tab Enkripsi.\n"
                 "yakin akan melakukan dekripsi SMS ?",
                 framework::Icon::Question, "&Ya|&Tidak", 2) != 1)
    return std::nullopt;
  // The text given by the caller is decrypted, not the stored record, so INBOX stays unchanged.
  return std::string(text::cutToChars(cifra::DECRYPTHEX_SMS(shown, glo::KODE_ENKRIPSI.value()), 1600));
}

}  // namespace tirva
