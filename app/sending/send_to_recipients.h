// SendToRecipients: every SMS the main window sends goes through here, as
// an OutgoingMessage (outgoing_message.h): its sent text (the enciphered
// form when it is enciphered) to its recipients in order. For each
// recipient the placeholders are filled (ReplacePlaceholders; not for a
// message whose fillPlaceholders is off), one
// SendSMS("number", "text",flag) goes to the SMS modem component (flag 1
// for a flash message), and the outcome is filed at once:
//   accepted  a SENT_ITEM record (ID after the last in storage order, today,
//             now, the number, the text as sent, the answer as message
//             reference cut to 10 characters); at the first accepted
//             recipient the source draft (with its recipients) or the
//             source outbox record is removed;
//   refused   (answer "ERROR", or no answer at all because there is no
//             component) logged as "SendSMS() gagal. loc:msg_reference = "
//             + answer, and an OUTBOX record (unless the message came from
//             the Outbox, whose record then stays as it was).
// Each record is durable before the next recipient is sent, so a crash or a
// kill mid-list forgets nothing that was filed; the only message that can
// be missing is the one the phone was handling at that moment.
//
// The text goes to the phone and into the folders exactly as the user wrote
// it (blanks around it trimmed): the call text doubles its quotes itself,
// and only there.
//
// While it runs GLO:AKTIFITAS is 2 (the idle probe stays away, also during
// the pauses); the status bar reads "Mengirim SMS i dari n Ke Nomor ...",
// the progress bar follows, and the window keeps painting. Esc between two
// recipients stops the list after the current one: the rest is neither sent
// nor filed (from a draft, the unsent recipients stay in the Draft folder,
// with the plain text: a draft is never enciphered).
// After each recipient the routine waits `pauseMs` (1500 ms: it spaces the
// messages for the phone).
//
// At the end: no refusal plays "suara/sms_ok.wav" (when the setting
// "WAVSMSOK" is not off), refusals play "suara/sms_gagal.wav" (setting
// "WAVSMSGL") and show "SMS tidak dapat dikirim. ..." for one and "Beberapa
// SMS tidak dapat dikirim. ..." for more; a stop shows how many were left.
//
// UI thread only. Opens (counts a use of) SENT_ITEM, OUTBOX, DRAFT,
// DRAFT_MULTI and CONTACT for its length.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "outgoing_message.h"
#include "window_ui.h"

namespace automation {
class Object;
}

namespace tirva {

enum class SendSource { New, Draft, Outbox };

// Where the message being sent came from: a new message, or the DRF:ID or
// OUTB:ID of its record.
struct SendRequest {
  SendSource source = SendSource::New;
  std::int32_t recordId = 0;
};

struct SendOptions {
  int pauseMs = 1500;  // after each recipient; 0 for none
  // Plays a sound file ("suara/sms_ok.wav"); empty: framework::playSound.
  std::function<void(const std::string& path)> playSound;
};

// What one or more sends came to.
struct SendTally {
  int sent = 0;      // accepted by the phone
  int failed = 0;    // refused
  int unsent = 0;    // left when Esc stopped the list
  bool stopped = false;
  bool keptInDraft = false;  // the unsent recipients of a draft are in Draft
};

// One message to its recipients, adding to `tally`; no
// sound, no message. `phone` may be nullptr (every recipient is refused).
// `progressBase` and `progressTotal` place this message's recipients in a
// longer run ("&Kirim Semua SMS"); 0 and 0 for a single message.
void sendMessage(automation::Object* phone, WindowUi& ui, const OutgoingMessage& message,
                 const SendRequest& request, const SendOptions& options, SendTally& tally, int progressBase = 0,
                 int progressTotal = 0);

// Files the outcome of each recipient of one message the moment it is
// known, and what is left at its end: the part of sendMessage that writes
// records, shared with the send over several modems (send_spread.h).
// Main thread only; durable on return of each call.
class MessageFiling {
 public:
  MessageFiling(WindowUi& ui, const OutgoingMessage& message, const SendRequest& request, SendTally& tally);
  // The number and the text as they go to the phone for `entry`
  // (placeholders filled unless the message says not to, blanks around
  // them trimmed).
  std::string number(const Recipient& entry) const;
  std::string text(const Recipient& entry) const;
  // The phone accepted: a SENT_ITEM record with `reference` (cut as filed),
  // its delivery-report references (`listedReferences` as the component
  // names them), and at the first acceptance the source record removed.
  void accepted(const std::string& number, const std::string& text, const std::string& reference,
                const std::string& listedReferences);
  // The phone refused (or no phone answered): logged, and an OUTBOX record
  // unless the message came from the Outbox.
  void refused(const std::string& number, const std::string& text, const std::string& answer);
  // The end: the numbers never sent (Esc) counted, a draft's kept in Draft;
  // the folders that changed are told.
  void finish(const std::vector<std::string>& unsent);

 private:
  WindowUi& ui_;
  const OutgoingMessage& outgoing_;
  SendRequest request_;
  SendTally& tally_;
  std::string message_;
  bool sourceRemoved_ = false;
  bool outboxChanged_ = false;
  int sentBefore_ = 0;
};

// "Mengirim SMS i dari n Ke Nomor number (name) (group).......", the name
// and group parts only when present.
std::string sendingStatusText(int i, int n, const Recipient& entry);

// The sounds and messages at the end of a run.
void reportSend(WindowUi& ui, const SendTally& tally, const SendOptions& options);

// The routine: sendMessage, then reportSend.
SendTally SendToRecipients(automation::Object* phone, WindowUi& ui, const OutgoingMessage& message,
                           const SendRequest& request = {}, const SendOptions& options = {});

// Texts shown (exact).
inline constexpr const char* kOneRefused =
    "SMS tidak dapat dikirim.\nSMS masuk ke dalam Outbox.\nAnda dapat mengirimkan SMS tersebut dari Outbox.";
inline constexpr const char* kSeveralRefused =
    "Beberapa SMS tidak dapat dikirim.\nSMS tersebut masuk ke dalam Outbox.\nAnda dapat mengirimkan SMS dari Outbox.";
inline constexpr const char* kSoundSent = "suara/sms_ok.wav";
inline constexpr const char* kSoundFailed = "suara/sms_gagal.wav";

// "Pengiriman SMS dihentikan. ..." for a run stopped with `unsent` left.
std::string stoppedText(int unsent, bool keptInDraft);

}  // namespace tirva
