// Send_SMS_Command_Line: the sending step of command-line mode. It sends the
// message made by commandLineMode to its first recipient through its own SMS
// modem component and returns the exit code; it files nothing in the SMS
// folders, fills no placeholders and enciphers nothing.
//
// The sending window of this road never shows itself, so no window is made
// at all: the road runs the same on a desktop and in a script without a
// display.
//
// Sequence: the procedure name is registered with the error reporter, the
// settings are loaded (FILL_GLOBAL_VARIABEL, which also names the log), the
// component is created and set up with initSMS, setLogType(1),
// setLogFolder(<working folder>); GLO:AKTIFITAS becomes 4; the
// Modem_Connection call, a pause of 1000 ms, then
// SendSMS("number", "text",flag) and killSMS(). There is no Connect() and
// no PIN call: SendSMS opens the line itself.
//
// Exit codes: 1 when the answer (cut to 20 characters, trimmed) is not
// "ERROR"; 33 when it is, after the log line
// "SendSMS() gagal. loc:msg_reference = <answer>"; 34 when there is no
// recipient entry. A port that does not exist is refused at once; a port
// where nothing answers costs the component's wake-up tries (3 x 1 s).
//
// A port held by another program (the component's "port busy" error) while
// the main window runs: the message is handed to the window
// (send_handoff.h), which sends and files it on its connection; the exit
// code is the window's (1 or 33). Without a window answering, 33 as above.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "modem/automation.h"
#include "outgoing_message.h"

namespace tirva {

// Seams for tests: how the component is made and how the pause is spent.
struct SendSmsSeams {
  std::function<std::unique_ptr<automation::Object>()> createComponent;
  std::function<void(int milliseconds)> pause;
  // Hands the message to the running window (send_handoff.h); nullopt when
  // no window took it.
  std::function<std::optional<int>(const OutgoingMessage& message)> handOff;
};

// The road's sending step with the real component and a real pause. The
// show-errors flag is accepted and not used: this step shows nothing.
int Send_SMS_Command_Line(const OutgoingMessage& message, bool showErrors);

// The same with the given seams (an empty seam uses the real one).
int sendSmsCommandLine(const OutgoingMessage& message, const SendSmsSeams& seams);

inline constexpr int kConnectionPauseMs = 1000;

}  // namespace tirva
