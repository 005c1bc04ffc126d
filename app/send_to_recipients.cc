/*
 * Sends one message to each recipient through the phone component and records the outcome.
 * sendMessage keeps the record files open and walks the recipients in order, sending the text with
 * placeholders filled per recipient when asked. A success goes to SENT_ITEM with its reference and
 * report request; a failure goes to OUTBOX unless it came from there. The first success removes
 * the source draft or outbox record. A stop between sends leaves the rest unsent, saved as a new
 * draft when the source draft is gone. reportSend then plays a sound and shows messages from the
 * SendTally.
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

// Only the first 10 characters of the component's reference are kept as MSG_REFERENCE.
constexpr std::size_t kReferenceChars = 10;

// "Mengirim SMS i dari n Ke Nomor number (name) (group).......", the name
// and group parts only when present.
std::string statusText(int i, int n, const Recipient& e) {
  // For example, number 0812 with no name and group G at 1 of 3 gives "Mengirim SMS 1 dari 3 Ke
  // Nomor 0812 (G).......".
  const std::string number = text::trimmed(e.NO_HANDPHONE.value());
  const std::string name = text::trimmed(e.KONTAK.value());
  const std::string group = text::trimmed(e.NAMA_GRUP.value());
  std::string s = "Mengirim SMS " + std::to_string(i) + " dari " + std::to_string(n) + " Ke Nomor " + number;
  if (!name.empty() && !group.empty()) return s + " (" + name + ") (" + group + ").......";
  if (!name.empty()) return s + " (" + name + ") .......";
  if (!group.empty()) return s + " (" + group + ").......";
  return s + ".......";
}

// A sound switch of the configuration, read when the sending ends (its
// global is set only by the configuration window): on unless it was stored
// off; a configuration without the key plays, as the shipped one does.
bool soundOn(const fenum::Setting& setting) {
  // An empty value, meaning the key is missing, counts as on.
  const std::string value = text::trimmed(fenum::GET_KONFIGURASI(setting));
  return value.empty() || value == "Y";
}

void play(const SendOptions& options, const char* path) {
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
  // Without a next number nothing is added and an error status is returned.
  const std::optional<std::int64_t> next = ledra::nextStorageNumber(f, idField);
  if (!next) return ledra::Status::Error(ledra::kRecordNotAvailable, "Record tidak dapat dibaca");
  const DateTimeNumbers now = clockNow();
  ledra::RecordBuffer& r = f.buffer();
  r.blank();
  r.setNumber(idField, *next);
  r.setDate(sent ? ledra::SITEM::TANGGAL : ledra::OUTB::TANGGAL, now.date);
  r.setTime(sent ? ledra::SITEM::JAM : ledra::OUTB::JAM, now.time);
  r.setText(sent ? ledra::SITEM::NO_HANDPHONE : ledra::OUTB::NO_HANDPHONE, number);
  r.setText(sent ? ledra::SITEM::TEXT : ledra::OUTB::TEXT, message);
  if (sent) r.setText(ledra::SITEM::MSG_REFERENCE, reference);
  // The ID is handed back before addAndFlush, so it is set even when the add fails.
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

void sendMessage(automation::Object* phone, WindowUi& ui, const OutgoingMessage& outgoing,
                 const SendRequest& request, const SendOptions& options, SendTally& tally, int progressBase,
                 int progressTotal) {
  ledra::ActivityScope busy(ledra::Activity::Sending);
  framework::OpenFiles files(
      {FileId::CONTACT, FileId::DRAFT, FileId::DRAFT_MULTI, FileId::OUTBOX, FileId::SENT_ITEM});
  // The text is cut to kSmsChars before placeholders are filled, so a filled text can be longer
  // than that.
  const std::string message(text::cutToChars(outgoing.sentText(), kSmsChars));
  const bool flash = outgoing.flash;
  const std::vector<Recipient>& recipients = outgoing.recipients;
  const int n = static_cast<int>(recipients.size());
  // A zero total means this message alone is the whole progress run; progressBase places it inside
  // a larger run.
  if (progressTotal == 0) progressTotal = n;
  bool sourceRemoved = false;
  bool outboxChanged = false;
  const int sentBefore = tally.sent;
  std::vector<std::string> unsent;
  // applyReportWish runs only when a phone component exists.
  if (phone) applyReportWish(Phone(phone));

  for (int i = 0; i < n; ++i) {
    const Recipient& entry = recipients[static_cast<std::size_t>(i)];
    // The stop check is skipped before the first recipient of the first message, so at least one
    // send is tried once a run starts.
    if (i > 0 || progressBase > 0) {
      ui.keepResponsive();
      if (ui.stopRequested()) {
        // The current recipient and every later one are counted as unsent.
        for (int k = i; k < n; ++k) unsent.push_back(recipients[static_cast<std::size_t>(k)].NO_HANDPHONE.value());
        tally.stopped = true;
        break;
      }
    }
    ui.setStatusText(statusText(i + 1, n, entry));
    ui.setProgress(progressBase + i, progressTotal);
    ui.keepResponsive();

    const std::string number = text::trimmed(entry.NO_HANDPHONE.value());
    const std::string text =
        text::trimmed(outgoing.fillPlaceholders ? ReplacePlaceholders(message, entry) : message);
    const SendResult result = Phone(phone).sendSms(number, text, flash);
    const std::string& answer = result.answer;
    const std::string reference = result.reference(kReferenceChars);

    // No answer at all (no component) is a refusal too, never a success.
    if (!reference.empty() && reference != "ERROR") {
      ++tally.sent;
      std::int32_t sentId = 0;
      // A report request is noted only when the SENT_ITEM record was added, using that record's
      // ID.
      if (ledra::Status s = file(FileId::SENT_ITEM, number, text, reference, &sentId); !s.ok())
        ui.writeLog("add(sent_item) gagal di procedure Window_Utama. " + framework::storeErrorText(s));
      else if (ledra::Status r = noteReportsAsked(Phone(phone), sentId, number); !r.ok())
        ui.writeLog("add(laporan_kirim) gagal di procedure Window_Utama. " + framework::storeErrorText(r));
      // Only the first success removes the source record; sourceRemoved stops later successes from
      // deleting again.
      if (!sourceRemoved && request.source == SendSource::Draft) {
        sourceRemoved = true;
        if (ledra::Status s = deleteDraft(request.recordId); !s.ok())
          ui.writeLog("delete(draft) gagal di procedure Window_Utama. " + framework::storeErrorText(s));
        ui.folderChanged(FileId::DRAFT);
      } else if (!sourceRemoved && request.source == SendSource::Outbox) {
        sourceRemoved = true;
        outboxChanged = true;
        if (ledra::Status s = deleteOutbox(request.recordId); !s.ok())
          ui.writeLog("delete(outbox) gagal di procedure Window_Utama. " + framework::storeErrorText(s));
      }
    } else {
      ++tally.failed;
      ui.writeLog("SendSMS() gagal. loc:msg_reference = " + answer);
      // A failed resend from the Outbox is not filed again, so the same message does not appear
      // twice in the Outbox.
      if (request.source != SendSource::Outbox) {
        outboxChanged = true;
        if (ledra::Status s = file(FileId::OUTBOX, number, text, ""); !s.ok())
          ui.writeLog("add(outbox) gagal di procedure Window_Utama. " + framework::storeErrorText(s));
      }
    }
    // The pause also follows the last recipient.
    if (options.pauseMs > 0) ui.pause(options.pauseMs);
  }

  // The unsent recipients of a draft that is gone stay in the Draft folder,
  // in plain text like every draft.
  tally.unsent += static_cast<int>(unsent.size());
  if (!unsent.empty() && request.source == SendSource::Draft) {
    tally.keptInDraft = true;
    // The unsent numbers become a new draft (ID 0) holding outgoing.text rather than the
    // enciphered sentText. When nothing was sent, the original draft still exists, so keptInDraft
    // is set without saving anything.
    if (sourceRemoved) {
      if (ledra::Status s = saveDraft(0, std::string(text::cutToChars(outgoing.text, kSmsChars)), unsent).status; !s.ok())
        ui.writeLog("add(draft) gagal di procedure Window_Utama. " + framework::storeErrorText(s));
      ui.folderChanged(FileId::DRAFT);
    }
  }
  ui.setStatusText("");
  // The Sent Items folder is refreshed only when this call sent something, not when earlier calls
  // did.
  if (tally.sent > sentBefore) ui.folderChanged(FileId::SENT_ITEM);
  if (outboxChanged) ui.folderChanged(FileId::OUTBOX);
}

void reportSend(WindowUi& ui, const SendTally& tally, const SendOptions& options) {
  // A run that only stopped, with no refusals, plays the success sound.
  if (tally.failed == 0) {
    if (soundOn(fenum::settings::WAVSMSOK)) play(options, kSoundSent);
  } else {
    if (soundOn(fenum::settings::WAVSMSGL)) play(options, kSoundFailed);
    ui.message(tally.failed == 1 ? kOneRefused : kSeveralRefused, framework::Icon::Information, "&OK", 1);
  }
  // The stop box comes after any refusal box.
  if (tally.stopped) ui.message(stoppedText(tally.unsent, tally.keptInDraft), framework::Icon::Information, "&OK", 1);
}

SendTally SendToRecipients(automation::Object* phone, WindowUi& ui, const OutgoingMessage& message,
                           const SendRequest& request, const SendOptions& options) {
  SendTally tally;
  // A single message is treated as the whole progress run, and its tally is reported as soon as it
  // ends.
  sendMessage(phone, ui, message, request, options, tally);
  reportSend(ui, tally, options);
  return tally;
}

}  // namespace tirva
