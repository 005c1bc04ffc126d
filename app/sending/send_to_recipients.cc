/*
 * Sends one message to each of its recipients in turn through one phone component, files every
 * outcome, then sounds and tells the result. MessageFiling carries one message's state across its
 * recipients: the text cut to kSmsChars, whether the Draft or Outbox record it came from was
 * already removed, whether the Outbox changed, and the sent count at its start. A caller asks it
 * for each recipient's number and text, reports each answer to accepted or refused, and ends with
 * finish; the multi-modem sender follows the same order from its main thread. SendToRecipients
 * runs sendMessage and then reportSend on one fresh tally.
 */
#include "send_to_recipients.h"

#include <QString>
#include <vector>

#include "clock_now.h"
#include "delivery_reports.h"
#include "phone/phone.h"
#include "drafts.h"
#include "fenum/config.h"
#include "framework/error_display.h"
#include "framework/open_files.h"
#include "framework/sound.h"
#include "ledra/activity.h"
#include "ledra/module.h"
#include "ledra/numbering.h"
#include "placeholders.h"
#include "text/ascii.h"
#include "text/utf8.h"

namespace tirva {
namespace {

using ledra::FileId;

// The same cut as the multi-modem sender uses, so both judge a phone's answer alike.
constexpr std::size_t kReferenceChars = 10;

// A sound switch of the configuration, read when the sending ends (its
// global is set only by the configuration window): on unless it was stored
// off; a configuration without the key plays, as the shipped one does.
bool soundOn(const fenum::Setting& setting) {
  const std::string value = text::trimmed(fenum::GET_KONFIGURASI(setting));
  // Trimmed before the test: " Y " plays, "N" or "T" is silent.
  return value.empty() || value == "Y";
}

void play(const SendOptions& options, const char* path) {
  // A player given in the options takes the place of framework::playSound.
  if (options.playSound) options.playSound(path);
  else framework::playSound(QString::fromUtf8(path));
}

// Adds a SENT_ITEM or OUTBOX record (prefix SITEM or OUTB); durable on
// return. `filedId` (when given) receives the record's ID.
ledra::Status file(FileId id, const std::string& number, const std::string& message, const std::string& reference,
                   std::int32_t* filedId = nullptr) {
  ledra::FileManager& f = ledra::access(id);
  const bool sent = id == FileId::SENT_ITEM;
  const ledra::Field idField = sent ? ledra::SITEM::ID : ledra::OUTB::ID;
  const std::optional<std::int64_t> next = ledra::nextStorageNumber(f, idField);
  // Without a next number nothing is written and the buffer is left as it was.
  if (!next) return ledra::Status::Error(ledra::kRecordNotAvailable, "Record tidak dapat dibaca");
  const DateTimeNumbers now = clockNow();
  ledra::RecordBuffer& r = f.buffer();
  // Clears what the last record in the buffer left behind, so no field of it is carried into this
  // one.
  r.blank();
  r.setNumber(idField, *next);
  r.setDate(sent ? ledra::SITEM::TANGGAL : ledra::OUTB::TANGGAL, now.date);
  r.setTime(sent ? ledra::SITEM::JAM : ledra::OUTB::JAM, now.time);
  r.setText(sent ? ledra::SITEM::NO_HANDPHONE : ledra::OUTB::NO_HANDPHONE, number);
  r.setText(sent ? ledra::SITEM::TEXT : ledra::OUTB::TEXT, message);
  // An Outbox record has no reference field, so `reference` is not used there.
  if (sent) r.setText(ledra::SITEM::MSG_REFERENCE, reference);
  // The ID is handed out before the add, so the caller can tie delivery-report entries to this
  // record.
  if (filedId) *filedId = static_cast<std::int32_t>(*next);
  return ledra::addAndFlush(f);
}

ledra::Status deleteOutbox(std::int32_t id) {
  ledra::FileManager& outbox = ledra::access(FileId::OUTBOX);
  // Gone already: nothing to delete.
  if (!ledra::fetch(outbox, ledra::OUTB::PRIMARYKEY, ledra::OUTB::ID, id).ok()) return ledra::Status::Ok();
  return outbox.remove();
}

}  // namespace

std::string stoppedText(int unsent, bool keptInDraft) {
  std::string s = "Pengiriman SMS dihentikan.\n" + std::to_string(unsent) + " SMS belum dikirim.";
  if (keptInDraft) s += "\nSMS yang belum dikirim tersimpan di Draft.";
  return s;
}

// Example: 2 of 5 to " 0812 " with contact "Ani" and no group gives "Mengirim SMS 2 dari 5 Ke
// Nomor 0812 (Ani) .......".
std::string sendingStatusText(int i, int n, const Recipient& e) {
  const std::string number = text::trimmed(e.NO_HANDPHONE.value());
  const std::string name = text::trimmed(e.KONTAK.value());
  const std::string group = text::trimmed(e.NAMA_GRUP.value());
  std::string s = "Mengirim SMS " + std::to_string(i) + " dari " + std::to_string(n) + " Ke Nomor " + number;
  if (!name.empty() && !group.empty()) return s + " (" + name + ") (" + group + ").......";
  if (!name.empty()) return s + " (" + name + ") .......";
  if (!group.empty()) return s + " (" + group + ").......";
  return s + ".......";
}

MessageFiling::MessageFiling(WindowUi& ui, const OutgoingMessage& message, const SendRequest& request,
                             SendTally& tally)
    : ui_(ui),
      outgoing_(message),
      request_(request),
      tally_(tally),
      message_(text::cutToChars(message.sentText(), kSmsChars)),
      sentBefore_(tally.sent) {}

std::string MessageFiling::number(const Recipient& entry) const { return text::trimmed(entry.NO_HANDPHONE.value()); }

std::string MessageFiling::text(const Recipient& entry) const {
  // Placeholders are filled per recipient in the already cut text and then trimmed; accepted and
  // refused expect the same strings back.
  return text::trimmed(outgoing_.fillPlaceholders ? ReplacePlaceholders(message_, entry) : message_);
}

void MessageFiling::accepted(const std::string& number, const std::string& text, const std::string& reference,
                             const std::string& listedReferences) {
  ++tally_.sent;
  std::int32_t sentId = 0;
  if (ledra::Status s = file(FileId::SENT_ITEM, number, text, reference, &sentId); !s.ok())
    ui_.writeLog("add(sent_item) gagal di procedure Window_Utama. " + framework::storeErrorText(s));
  else if (ledra::Status r = noteReportsAsked(listedReferences, sentId, number); !r.ok())
    ui_.writeLog("add(laporan_kirim) gagal di procedure Window_Utama. " + framework::storeErrorText(r));
  // The source record is removed at the first accepted recipient only; while every answer is a
  // refusal it stays where it was.
  if (!sourceRemoved_ && request_.source == SendSource::Draft) {
    sourceRemoved_ = true;
    if (ledra::Status s = deleteDraft(request_.recordId); !s.ok())
      ui_.writeLog("delete(draft) gagal di procedure Window_Utama. " + framework::storeErrorText(s));
    // The Draft list is refreshed even when the delete failed.
    ui_.folderChanged(FileId::DRAFT);
  } else if (!sourceRemoved_ && request_.source == SendSource::Outbox) {
    sourceRemoved_ = true;
    // The Outbox list is refreshed once, in finish, not after each delete.
    outboxChanged_ = true;
    if (ledra::Status s = deleteOutbox(request_.recordId); !s.ok())
      ui_.writeLog("delete(outbox) gagal di procedure Window_Utama. " + framework::storeErrorText(s));
  }
}

void MessageFiling::refused(const std::string& number, const std::string& text, const std::string& answer) {
  ++tally_.failed;
  ui_.writeLog("SendSMS() gagal. loc:msg_reference = " + answer);
  // A message resent from the Outbox already has its record there, so a refusal adds no second
  // one.
  if (request_.source != SendSource::Outbox) {
    outboxChanged_ = true;
    if (ledra::Status s = file(FileId::OUTBOX, number, text, ""); !s.ok())
      ui_.writeLog("add(outbox) gagal di procedure Window_Utama. " + framework::storeErrorText(s));
  }
}

void MessageFiling::finish(const std::vector<std::string>& unsent) {
  // The unsent recipients of a draft that is gone stay in the Draft folder,
  // in plain text like every draft.
  tally_.unsent += static_cast<int>(unsent.size());
  if (!unsent.empty() && request_.source == SendSource::Draft) {
    tally_.keptInDraft = true;
    if (sourceRemoved_) {
      // Saved as a new draft (ID 0) holding only the unsent numbers; when no recipient was
      // accepted, the original draft still holds all of them.
      if (ledra::Status s = saveDraft(0, std::string(text::cutToChars(outgoing_.text, kSmsChars)), unsent).status;
          !s.ok())
        ui_.writeLog("add(draft) gagal di procedure Window_Utama. " + framework::storeErrorText(s));
      ui_.folderChanged(FileId::DRAFT);
    }
  }
  if (tally_.sent > sentBefore_) ui_.folderChanged(FileId::SENT_ITEM);
  if (outboxChanged_) ui_.folderChanged(FileId::OUTBOX);
}

void sendMessage(automation::Object* phone, WindowUi& ui, const OutgoingMessage& outgoing,
                 const SendRequest& request, const SendOptions& options, SendTally& tally, int progressBase,
                 int progressTotal) {
  ledra::ActivityScope busy(ledra::Activity::Sending);
  framework::OpenFiles files(
      {FileId::CONTACT, FileId::DRAFT, FileId::DRAFT_MULTI, FileId::OUTBOX, FileId::SENT_ITEM});
  MessageFiling filing(ui, outgoing, request, tally);
  const bool flash = outgoing.flash;
  const std::vector<Recipient>& recipients = outgoing.recipients;
  const int n = static_cast<int>(recipients.size());
  // A zero total makes the bar this message's own; with base 10 and total 30, the third recipient
  // shows 12 of 30.
  if (progressTotal == 0) progressTotal = n;
  std::vector<std::string> unsent;
  // The report request is set on the component only when one is given.
  if (phone) applyReportWish(Phone(phone));

  for (int i = 0; i < n; ++i) {
    const Recipient& entry = recipients[static_cast<std::size_t>(i)];
    // The first recipient of the first message is always tried; later ones, and a later message's
    // first, check Esc before sending.
    if (i > 0 || progressBase > 0) {
      ui.keepResponsive();
      if (ui.stopRequested()) {
        // The current recipient and all after it count as unsent, with their numbers as stored,
        // untrimmed.
        for (int k = i; k < n; ++k) unsent.push_back(recipients[static_cast<std::size_t>(k)].NO_HANDPHONE.value());
        tally.stopped = true;
        break;
      }
    }
    ui.setStatusText(sendingStatusText(i + 1, n, entry));
    ui.setProgress(progressBase + i, progressTotal);
    ui.keepResponsive();

    const std::string number = filing.number(entry);
    const std::string text = filing.text(entry);
    const SendResult result = Phone(phone).sendSms(number, text, flash);
    const std::string reference = result.reference(kReferenceChars);

    // No answer at all (no component) is a refusal too, never a success.
    if (!reference.empty() && reference != "ERROR")
      filing.accepted(number, text, reference, deliveryReportsWanted() ? Phone(phone).sentReferences() : "");
    else
      filing.refused(number, text, result.answer);
    // The pause also follows the last recipient.
    if (options.pauseMs > 0) ui.pause(options.pauseMs);
  }
  ui.setStatusText("");
  filing.finish(unsent);
}

void reportSend(WindowUi& ui, const SendTally& tally, const SendOptions& options) {
  // The success sound plays only when nothing was refused; one refusal gets kOneRefused, more get
  // kSeveralRefused.
  if (tally.failed == 0) {
    if (soundOn(fenum::settings::WAVSMSOK)) play(options, kSoundSent);
  } else {
    if (soundOn(fenum::settings::WAVSMSGL)) play(options, kSoundFailed);
    ui.message(tally.failed == 1 ? kOneRefused : kSeveralRefused, framework::Icon::Information, "&OK", 1);
  }
  // A stop is told after the refusal message, in a box of its own.
  if (tally.stopped) ui.message(stoppedText(tally.unsent, tally.keptInDraft), framework::Icon::Information, "&OK", 1);
}

SendTally SendToRecipients(automation::Object* phone, WindowUi& ui, const OutgoingMessage& message,
                           const SendRequest& request, const SendOptions& options) {
  SendTally tally;
  sendMessage(phone, ui, message, request, options, tally);
  reportSend(ui, tally, options);
  return tally;
}

}  // namespace tirva
