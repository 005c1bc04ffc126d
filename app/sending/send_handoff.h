// The hand-off channel between `tirva send` and the running main window.
//
// While the window is connected it holds the phone's port, so a command-line
// send cannot open it. The window listens on a Unix-domain socket beside the
// single-instance lock (the same private folder, mode 0700; the socket itself
// mode 0600), and the command hands its message over: the window sends and
// files it on its own connection and answers the exit code the command then
// ends with. Both ends check the other's user id (SO_PEERCRED): only the same
// user can hand a message to the window, and a message is only handed to a
// window of the same user.
//
// Wire (one request, one reply per connection; lengths are 32-bit big-endian):
//   request  "TSND" | number length | number | text length | text | flash (1 byte)
//   reply    exit code (32-bit big-endian)
// Number and text are UTF-8 and bounded like the command line's (15 and 1600
// characters); anything else is refused without a reply.
//
// The window also links the socket into its program folder
// (kHandoffLinkName), and the command, whose working directory is that
// folder, tries the link first: a command started from a shell whose
// runtime folder differs from the window's (a terminal without a desktop
// session, where ./scripts/run chose one) still finds the window of its own
// program folder.
//
// Qt-free; blocking calls with time limits.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "outgoing_message.h"

namespace tirva {

// The socket of the single-instance "tirva.exe" ("" when the private folder
// is missing or the path would not fit a socket address).
std::string handoffSocketPath();

// The link to the socket in the program folder, relative to it.
inline constexpr const char* kHandoffLinkName = "tirva-send.sock";

// Where the command looks for the window, in order: the link in its
// working directory (the program folder), then handoffSocketPath().
std::vector<std::string> handoffSocketCandidates();

// What travels from the command to the window: one number, one text, flash.
struct HandoffRequest {
  std::string number;
  std::string text;
  bool flash = false;
};

// The message the window sends for a request: one recipient holding the
// number, the text, not enciphered, placeholders left as they are (as the
// command line sends it).
OutgoingMessage handoffMessage(const HandoffRequest& request);

std::string encodeRequest(const HandoffRequest& request);
// Reads a whole encoded request; nullopt when it is malformed or out of bounds.
std::optional<HandoffRequest> decodeRequest(const std::string& bytes);

// The command's side: hands the message (its first recipient) to the window
// listening on the first of `socketPaths` that takes the connection, and
// waits up to `replyLimit` for the exit code. nullopt when no window of this
// user listens there, or it gave no answer (then no other path is tried, so
// a message is never handed over twice).
std::optional<int> handOffToWindow(const OutgoingMessage& message, const std::vector<std::string>& socketPaths,
                                   std::chrono::milliseconds replyLimit);

// The window's side.
// Listens on `socketPath` (a file left there by an earlier run is replaced:
// the caller holds the single instance). Returns the listening descriptor
// (non-blocking, close-on-exec), or -1 with `why`.
int listenForHandoff(const std::string& socketPath, std::string* why);
// Makes `linkPath` a symbolic link to `socketPath`, replacing a link or
// socket left there (never another kind of file); false when it cannot.
bool linkHandoffSocket(const std::string& socketPath, const std::string& linkPath);
// Accepts one waiting connection of the same user and reads its request
// within `readLimitMs`. Returns the connection's descriptor (the reply goes
// there) and fills `request`; -1 when nothing was waiting or the peer was
// refused (another user, a malformed request).
int acceptHandoff(int listenFd, HandoffRequest* request, int readLimitMs);
// True while the command on `connection` still waits (it has not gone away).
bool handoffPeerWaiting(int connection);
// Writes the exit code and closes the connection.
void replyHandoff(int connection, int exitCode);

// How long the command waits for the window's answer altogether: the
// window's queue (WindowOptions::handoffQueueLimit, 60 s) plus the sending.
inline constexpr std::chrono::seconds kHandoffReplyLimit{300};

}  // namespace tirva
