// Sending to several recipients through several modems at once.
//
// With more ports in the setting PORTTAMBAHAN ("COM2,COM3") a send to more
// than one recipient (the composer, a draft, "&Kirim Semua SMS") spreads its
// recipients over the main modem and every extra modem that connects. Each
// modem is driven by a thread of its own with its own component instance
// (the main one lends its component for the run; the extra ones are made,
// connected, and closed again on their thread) and its own pause after
// each message. The recipients wait in one shared queue, so each is taken
// exactly once.
//
// Only the main thread writes records: a modem hands its outcome over and
// waits until it is filed (durable, as with one modem) before it takes its
// next recipient, so a kill loses at most the messages in the phones' hands
// at that moment. A refused message is filed like with one modem (Outbox).
// A modem that refuses and then no longer answers "AT" (unplugged, its
// device gone) stops taking recipients; the others go on with the rest.
// When no modem is left, what remains is refused into the Outbox. Esc stops
// every modem after its current message; the rest is counted unsent (from a
// draft, kept in Draft).
//
// The status line reads "Mengirim SMS i dari n Ke Nomor ...... [COM1: a,
// COM2: b]" (each modem's count of messages sent), the progress bar the
// total.
//
// The records are written on the calling (UI) thread; GLO:AKTIFITAS is 2
// for the run, so nothing else of the window talks to the main component
// while a thread of this run uses it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "modem/automation.h"
#include "phone/call_texts.h"
#include "send_to_recipients.h"

namespace tirva {

// The extra ports of PORTTAMBAHAN ("COM2,COM3" or device paths): split at
// commas, semicolons and blanks; empty entries, repeats and the main port
// (COMPORT) left out, letter case ignored.
std::vector<std::string> extraPorts();

// Makes and connects a component on `port`, on the thread that will use it;
// nullptr when it does not connect.
using ModemOpener = std::function<std::unique_ptr<automation::Object>(const std::string& port)>;

// The modems of one run: the main port's component (may be nullptr) named
// `mainName`, and the extra ports, opened by `open` (empty: with the serial
// settings and the SIM PIN of the main port).
struct SpreadModems {
  automation::Object* main = nullptr;
  std::string mainName;
  std::vector<std::string> extraPorts;
  ModemOpener open;
};

// One message and where it came from.
struct SpreadMessage {
  OutgoingMessage message;
  SendRequest request;
};

// Sends every recipient of every message over the modems as described
// above, adding to `tally`; no sound, no message (reportSend follows).
void sendSpread(const SpreadModems& modems, WindowUi& ui, const std::vector<SpreadMessage>& messages,
                const SendOptions& options, SendTally& tally);

// The default opener: automation::create, initSMS, Modem_Connection with
// `port` and the serial settings of the main port, the SIM PIN, Connect().
std::unique_ptr<automation::Object> openExtraModem(const std::string& port, const PortSettings& settings,
                                                   const std::string& simPin);

}  // namespace tirva
