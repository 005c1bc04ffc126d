#include "inbox_sync.h"

#include <chrono>

#include "fenum/timestamps.h"
#include "framework/open_files.h"
#include "ledra/access.h"
#include "ledra/activity.h"
#include "ledra/globals.h"
#include "ledra/module.h"
#include "ledra/numbering.h"
#include "sms_archive.h"
#include "text/ascii.h"
#include "text/utf8.h"

namespace tirva {
namespace {

namespace glo = ledra::glo;
using ledra::FileId;
namespace INB = ledra::INB;
using Clock = std::chrono::steady_clock;

constexpr const char* kRoutine = "Error on Window_Utama routine ReadSMSFromPhone. ";

class Sync {
 public:
  Sync(PhoneConnection& phone, WindowUi& ui, ledra::FileManager& inbox, int kind)
      : phone_(phone), ui_(ui), inbox_(inbox), kind_(kind) {}
  ~Sync() { (void)flush(); }

  // One pass over the selected memory; false when its refresh failed (the
  // error box has been shown).
  bool pass(bool second, SyncOutcome& outcome);
  // Ends the batch: the records added so far are on disk.
  bool flush();

 private:
  bool alreadyStored(const ledra::RecordBuffer& candidate);
  bool addMessage(int i, const fenum::DateTime& when, ledra::RecordBuffer& candidate);
  void showProgress(int i, int n);
  void clearPhone(int n, int failed, SyncOutcome& outcome);
  bool wouldClear(int n) const { return kind_ == 2 && glo::HAPUS_INBOX_HP_SINKRON.isOn() && n > 0; }

  PhoneConnection& phone_;
  WindowUi& ui_;
  ledra::FileManager& inbox_;
  const int kind_;
  Clock::time_point lastShown_{};
  std::optional<std::int64_t> nextId_;  // known while a batch runs
  // One batch for the whole routine, ended early only where the phone is
  // to be emptied: what it clears must be on disk first.
  bool batch_ = false;
  bool batchFailed_ = false;
  SmsArchive archive_;  // every SMS added to INBOX goes into DBSMS too
};

void Sync::showProgress(int i, int n) {
  // Every message's number would repaint the window a thousand times for a
  // full phone; a few times a second reads the same and costs nothing.
  const auto now = Clock::now();
  if (i != 1 && i != n && now - lastShown_ < std::chrono::milliseconds(50)) return;
  lastShown_ = now;
  ui_.setStatusText("Mendapatkan SMS ke " + std::to_string(i) + " dari " + std::to_string(n));
  ui_.setProgress(i - 1, n);
  ui_.keepResponsive();
}

bool Sync::alreadyStored(const ledra::RecordBuffer& candidate) { return holdsMessage(inbox_, candidate); }

bool Sync::addMessage(int i, const fenum::DateTime& when, ledra::RecordBuffer& candidate) {
  // The record added last is the last in storage order: within the batch
  // the next number follows from it without reading the file again.
  if (!nextId_) nextId_ = ledra::nextStorageNumber(inbox_, INB::ID);
  std::string why = "nomor INBOX berikutnya tidak dapat dibaca";
  if (nextId_) {
    ledra::RecordBuffer& r = inbox_.buffer();
    r.blank();
    r.setNumber(INB::ID, *nextId_);
    r.setDate(INB::TANGGAL, when.TANGGAL);
    r.setTime(INB::JAM, when.JAM);
    r.setText(INB::NO_HANDPHONE, candidate.textRef(INB::NO_HANDPHONE));
    r.setText(INB::SMSC, phone_.phone().smsSmsc(i));
    r.setText(INB::TEXT, candidate.textRef(INB::TEXT));
    r.setNumber(INB::INDEX, i);
    const ledra::Status added = inbox_.add();
    if (added.ok()) {
      ++*nextId_;
      if (std::string failed; !archive_.add(r, &failed)) {
        // The phone keeps its messages: the archive lacks one.
        batchFailed_ = true;
        ui_.writeLog(std::string(kRoutine) + "add(dbsms) gagal. " + failed);
      }
      return true;
    }
    nextId_.reset();  // read again for the next message
    why = added.fileText.empty() ? added.text : added.text + ": " + added.fileText;
  }
  ui_.writeLog("add(inbox) gagal di procedure Window_Utama. routine ReadSMSFromPhone. " + why);
  return false;
}

bool Sync::pass(bool second, SyncOutcome& outcome) {
  const NumericAnswer refreshed = phone_.phone().inboxRefresh(kind_);
  phone_.readError();
  if (refreshed.value == 0) {
    ui_.setStatusText("");
    ledra::setActivity(ledra::Activity::Idle);
    ui_.writeLog(second ? std::string(kRoutine) + "Glo:Modem_MessageMemory = eq:MemoryHandphone"
                        : std::string(kRoutine) + "InboxRefresh(" + std::to_string(kind_) +
                              ") gagal. return " + refreshed.text);
    const std::string code = std::to_string(phone_.lastErrorCode());
    ui_.writeLog(code + " " + phone_.lastErrorDescription());
    ui_.message("Terjadi error dalam membaca SMS.\nKode Error : " + code + "\nDeskripsi : " +
                    phone_.lastErrorDescription(),
                framework::Icon::Warning, "&OK", 1);
    return false;
  }

  const int n = static_cast<int>(phone_.phone().inboxCount());
  outcome.listed += n;
  int failed = 0;
  if (!batch_) {
    batch_ = inbox_.beginBatch().ok();
    batchFailed_ = batchFailed_ || !batch_;
    nextId_.reset();
  }
  ledra::RecordBuffer candidate(inbox_.file());
  for (int i = 1; i <= n; ++i) {
    showProgress(i, n);
    const fenum::DateTime when =
        fenum::TIMESTAMPRFC_TO_DATETIME(text::cutToChars(phone_.phone().smsTimeStampRfc(i), 35));
    candidate.blank();
    candidate.setDate(INB::TANGGAL, when.TANGGAL);
    candidate.setTime(INB::JAM, when.JAM);
    // Sender and text are read from the component's memory, not the phone:
    // they decide whether a message of the same second is another one.
    candidate.setText(INB::NO_HANDPHONE, phone_.phone().smsPhone(i));
    candidate.setText(INB::TEXT, phone_.phone().smsText(i));
    if (alreadyStored(candidate)) {
      ++outcome.alreadyStored;
    } else if (addMessage(i, when, candidate)) {
      ++outcome.added;
      outcome.addedIds.push_back(*nextId_ - 1);
    } else {
      ++failed;
    }
  }
  outcome.failed += failed;
  ui_.setProgress(n, n);
  clearPhone(n, failed, outcome);
  return true;
}

bool Sync::flush() {
  if (!archive_.flush()) {
    batchFailed_ = true;
    ui_.writeLog(std::string(kRoutine) + "DBSMS tidak dapat ditulis ke disk.");
  }
  if (!batch_) return !batchFailed_;
  batch_ = false;
  if (inbox_.flush().ok()) return !batchFailed_;
  batchFailed_ = true;
  ui_.writeLog(std::string(kRoutine) + "INBOX tidak dapat ditulis ke disk.");
  return false;
}

void Sync::clearPhone(int n, int failed, SyncOutcome& outcome) {
  if (!wouldClear(n)) return;
  const bool flushed = flush();
  if (failed > 0 || !flushed) {
    // The phone is the only other copy of what INBOX lacks.
    ui_.writeLog(std::string(kRoutine) + "InboxClear() tidak dijalankan: " +
                 (failed > 0 ? std::to_string(failed) + " SMS gagal disimpan di INBOX"
                             : std::string("INBOX tidak tersimpan ke disk")) +
                 ", SMS tetap di handphone.");
    return;
  }
  ui_.setStatusText(kEmptyingInbox);
  ui_.keepResponsive();
  const NumericAnswer cleared = phone_.phone().inboxClear();
  phone_.readError();
  if (cleared.value != 0) {
    ++outcome.clears;
    ui_.setStatusText("");
    return;
  }
  // The marker stays: the second pass of "Keduanya" may still talk to the
  // phone, and the routine's scope clears it when it ends.
  ui_.setStatusText(kClearFailed);
  ui_.writeLog(std::string(kRoutine) + "InboxClear() gagal. return " + cleared.text);
  ui_.writeLog(std::to_string(phone_.lastErrorCode()) + " " + phone_.lastErrorDescription());
}

void selectMemory(PhoneConnection& phone, const char* memory) {
  glo::MODEM_MESSAGEMEMORY = memory;
  phone.phone().setMessageMemory(memory);
}

}  // namespace

MemoryChoice memoryChoiceFrom(const std::string& shown) {
  if (shown == "SIM") return MemoryChoice::Sim;
  if (shown == "Handphone") return MemoryChoice::Handphone;
  return MemoryChoice::Both;
}

SyncOutcome ReadSMSFromPhone(PhoneConnection& phone, WindowUi& ui, MemoryChoice memory, int kind) {
  SyncOutcome outcome;
  ledra::ActivityScope busy(ledra::Activity::ReadingInbox);
  framework::OpenFiles files({FileId::INBOX, FileId::DBSMS});
  if (!files.ok()) return outcome;  // the record layer has reported it
  ledra::FileManager& inbox = ledra::access(FileId::INBOX);
  ui.setStatusText(memory == MemoryChoice::Handphone ? kReadingPhone : kReadingSim);
  ui.keepResponsive();
  Sync sync(phone, ui, inbox, kind);

  if (!sync.pass(false, outcome)) return outcome;
  ui.folderChanged(FileId::INBOX);
  if (memory == MemoryChoice::Both) {
    selectMemory(phone, "ME");
    ui.setStatusText(kReadingPhone);
    ui.keepResponsive();
    if (!sync.pass(true, outcome)) {
      selectMemory(phone, "SM");
      return outcome;
    }
  }
  (void)sync.flush();
  ui.setStatusText("");
  if (memory == MemoryChoice::Both) selectMemory(phone, "SM");
  ledra::setActivity(ledra::Activity::Idle);
  ui.setProgress(0, 0);
  ui.folderChanged(FileId::INBOX);  // the list and its count
  outcome.completed = true;
  return outcome;
}

}  // namespace tirva
