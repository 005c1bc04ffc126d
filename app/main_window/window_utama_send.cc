// The main window's sending commands: each prepares the recipients and the
// text (through the composer Send_SMSMulti, or from a draft or outbox
// record) as an OutgoingMessage and runs SendToRecipients with it as a long
// routine (the window keeps painting, Esc stops between recipients). With
// extra modems set (PORTTAMBAHAN) a send to more than one recipient goes
// through sendSpread instead (send_spread.h). A message handed over by
// `tirva send` goes the same way once the window is idle
// (window_utama_handoff.cc).
#include <vector>

#include "framework/record_list_view.h"
#include "ledra/module.h"
#include "ledra/numbering.h"
#include "recipients.h"
#include "send_smsmulti.h"
#include "send_spread.h"
#include "send_to_recipients.h"
#include "text/ascii.h"
#include "window_utama.h"

namespace tirva {
namespace {

using ledra::FileId;

// A recipient made from a draft or outbox record: number and name only.
Recipient recordEntry(const std::string& number) {
  Recipient e = entryForNumber(number);
  e.ALAMAT.clear();
  return e;
}

// A stored message (a Draft or Outbox record) to send again: plain text,
// the flash tick of the composer's last send.
OutgoingMessage storedMessage(const std::string& text, std::vector<Recipient> recipients) {
  return {.text = text, .recipients = std::move(recipients), .flash = lastFlashChoice()};
}

}  // namespace

SpreadModems WindowUtama::spreadModems() {
  return {.main = phone_->object(), .mainName = text::trimmed(ledra::glo::MODEM_PORT.value()), .extraPorts = extraPorts()};
}

void WindowUtama::runSend(const OutgoingMessage& message, const SendRequest& request) {
  const SpreadModems modems = spreadModems();
  if (modems.extraPorts.empty() || message.recipients.size() < 2) {
    runRoutine([&] { SendToRecipients(phone_->object(), ui(), message, request, sendOptions_); });
    return;
  }
  runRoutine([&] {
    SendTally tally;
    sendSpread(modems, ui(), {{message, request}}, sendOptions_, tally);
    reportSend(ui(), tally, sendOptions_);
  });
}

void WindowUtama::composeAndSend(const std::string& text, const std::string& number, std::optional<Tab> from,
                                 const SendRequest& request) {
  const std::optional<OutgoingMessage> message =
      Send_SMSMulti(text, number, request.source == SendSource::Draft ? request.recordId : 0);
  if (message) runSend(*message, request);
  // A draft saved from the composer shows at once.
  refreshFolder(Tab::Draft);
  if (from) refreshFolder(*from);
}

void WindowUtama::newSms() {
  composeAndSend("", "", std::nullopt, {});
}

void WindowUtama::smsToContact() {
  const std::optional<ledra::RecordBuffer> contact = selectedRecord(Tab::Contact);
  const std::string number = contact ? contact->text(ledra::CON::NO_HANDPHONE) : "";
  composeAndSend("", number, Tab::Contact, {});
}

void WindowUtama::replyInbox() {
  const std::optional<ledra::RecordBuffer> sms = selectedRecord(Tab::Inbox);
  if (!sms) return;
  composeAndSend("", sms->text(ledra::INB::NO_HANDPHONE), Tab::Inbox, {});
}

void WindowUtama::forwardInbox() {
  const std::optional<ledra::RecordBuffer> sms = selectedRecord(Tab::Inbox);
  if (!sms) return;
  composeAndSend(sms->text(ledra::INB::TEXT), sms->text(ledra::INB::NO_HANDPHONE), Tab::Inbox, {});
}

void WindowUtama::forwardSentItem() {
  const std::optional<ledra::RecordBuffer> sms = selectedRecord(Tab::SentItem);
  if (!sms) return;
  composeAndSend(sms->text(ledra::SITEM::TEXT), sms->text(ledra::SITEM::NO_HANDPHONE), Tab::SentItem, {});
}

void WindowUtama::editDraft() {
  const std::optional<ledra::RecordBuffer> draft = selectedRecord(Tab::Draft);
  if (!draft) return;
  composeAndSend(draft->text(ledra::DRF::TEXT), draft->text(ledra::DRF::NO_HANDPHONE), Tab::Draft,
                 {SendSource::Draft, static_cast<std::int32_t>(draft->number(ledra::DRF::ID))});
  list(Tab::Draft)->setFocus();
}

void WindowUtama::sendDraft() {
  const std::optional<ledra::RecordBuffer> draft = selectedRecord(Tab::Draft);
  if (!draft) return;
  const auto id = static_cast<std::int32_t>(draft->number(ledra::DRF::ID));
  std::vector<Recipient> recipients;
  const std::string number = text::trimmed(draft->text(ledra::DRF::NO_HANDPHONE));
  if (number == "Multi") {
    for (const std::string& n : draftNumbers(id)) recipients.push_back(recordEntry(n));
  } else {
    recipients.push_back(recordEntry(number));
  }
  runSend(storedMessage(draft->text(ledra::DRF::TEXT), std::move(recipients)), {SendSource::Draft, id});
  refreshFolder(Tab::Draft);
  list(Tab::Draft)->setFocus();
}

void WindowUtama::sendOutbox() {
  const std::optional<ledra::RecordBuffer> sms = selectedRecord(Tab::Outbox);
  if (!sms) return;
  runSend(storedMessage(sms->text(ledra::OUTB::TEXT), {recordEntry(sms->text(ledra::OUTB::NO_HANDPHONE))}),
          {SendSource::Outbox, static_cast<std::int32_t>(sms->number(ledra::OUTB::ID))});
  refreshFolder(Tab::Outbox);
  list(Tab::Outbox)->setFocus();
}

void WindowUtama::sendAllOutbox() {
  sendAllOutbox(ui());
  list(Tab::Outbox)->setFocus();
}

void WindowUtama::sendAllOutbox(WindowUi& ui) {
  ledra::FileManager& outbox = ledra::access(FileId::OUTBOX);
  std::vector<std::int32_t> ids;
  outbox.buffer().blank();
  if (outbox.positionKeyStart(ledra::OUTB::PRIMARYKEY).ok())
    while (outbox.next().ok()) ids.push_back(static_cast<std::int32_t>(outbox.buffer().number(ledra::OUTB::ID)));
  if (ids.empty()) return;
  const SpreadModems modems = spreadModems();
  if (!modems.extraPorts.empty() && ids.size() > 1) {
    // Every record at once over the modems, one sound and one report.
    std::vector<SpreadMessage> messages;
    for (std::int32_t id : ids) {
      if (!ledra::fetch(outbox, ledra::OUTB::PRIMARYKEY, ledra::OUTB::ID, id).ok()) continue;  // deleted meanwhile
      messages.push_back({storedMessage(outbox.buffer().text(ledra::OUTB::TEXT),
                                        {recordEntry(outbox.buffer().text(ledra::OUTB::NO_HANDPHONE))}),
                          {SendSource::Outbox, id}});
    }
    runRoutine([&] {
      SendTally tally;
      sendSpread(modems, ui, messages, sendOptions_, tally);
      reportSend(ui, tally, sendOptions_);
    });
    refreshFolder(Tab::Outbox);
    return;
  }
  // One run over every record, with one sound and one report at its end.
  runRoutine([&] {
    SendTally tally;
    for (std::size_t k = 0; k < ids.size(); ++k) {
      if (!ledra::fetch(outbox, ledra::OUTB::PRIMARYKEY, ledra::OUTB::ID, ids[k]).ok()) continue;  // deleted meanwhile
      const OutgoingMessage message = storedMessage(outbox.buffer().text(ledra::OUTB::TEXT),
                                                    {recordEntry(outbox.buffer().text(ledra::OUTB::NO_HANDPHONE))});
      sendMessage(phone_->object(), ui, message, {SendSource::Outbox, ids[k]}, sendOptions_, tally,
                  static_cast<int>(k), static_cast<int>(ids.size()));
      if (tally.stopped) {
        tally.unsent += static_cast<int>(ids.size() - k - 1);
        break;
      }
    }
    reportSend(ui, tally, sendOptions_);
  });
  refreshFolder(Tab::Outbox);
}

}  // namespace tirva
