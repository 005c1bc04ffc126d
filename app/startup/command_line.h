// The command line of the program: `tirva send HP=<number> PESAN=<text>
// [DERROR=no]` sends one SMS and ends with an exit code; no parameters start
// the interactive program.
//
// Parsing (parseCommandLine) is a pure function of the argument list (argv
// after the program name):
//   - The first item is the first word; it is compared with "send" after
//     lowering its case.
//   - An item "NAME=value" whose NAME is HP, PESAN or DERROR (any letter
//     case) starts that parameter; the value is everything after the first
//     "=" ("PESAN=1+1=2" is the text "1+1=2").
//   - Any other item continues the value of the parameter before it, joined
//     by one blank. A shell user quotes a value with blanks
//     (PESAN="Halo dunia" arrives as one item); a caller that passes the
//     words one by one (PESAN=Halo dunia) gets the same text. Items before
//     the first parameter are ignored.
//   - A parameter given twice keeps its first value; the later occurrence
//     and its continuation words are ignored.
//   - DERROR keeps at most 3 characters.
//   - A value that is not UTF-8 is read as Windows-1252.
//
// commandLineMode runs the steps of command-line mode on a parsed command
// line: it makes the OutgoingMessage and returns an exit code, handing the
// two warnings and the sending of the message to the caller's hooks.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "outgoing_message.h"

namespace tirva {

// Exit codes of command-line mode.
inline constexpr int kExitSent = 1;          // the phone accepted the SMS
inline constexpr int kExitNotSend = 30;      // the first word is not "send"
inline constexpr int kExitNoNumber = 31;     // HP missing, blank (or too long)
inline constexpr int kExitNoText = 32;       // PESAN missing or blank
inline constexpr int kExitRefused = 33;      // the component answered "ERROR"
inline constexpr int kExitNoRecipient = 34;  // no recipient entry when sending
// The program could not start its files on the command-line road (a fatal
// error of the record layer, or a program folder that cannot be made). Exit
// code 1 would mean "sent" there, so a fatal end never uses it on this road.
inline constexpr int kExitFatal = 35;

// The texts of the two warnings (caption "Tirva", warning icon, one OK).
inline constexpr std::string_view kNoNumberText = "Nomor tujuan tidak disebutkan.";
inline constexpr std::string_view kNoTextText = "Tidak ada pesan SMS.";
// A number longer than the 15 characters a recipient entry holds is refused
// rather than cut, so an SMS never goes to a shortened (wrong) number.
inline constexpr std::string_view kNumberTooLongText =
    "Nomor tujuan terlalu panjang (paling banyak 15 karakter).";

inline constexpr std::size_t kNumberChars = 15;   // Recipient::NO_HANDPHONE
inline constexpr std::size_t kMessageChars = 1600;  // a message's text

struct CommandLine {
  std::string firstWord;  // trimmed, letter case as given
  bool hasHp = false;
  std::string hp;  // as given
  bool hasPesan = false;
  std::string pesan;  // as given
  bool hasDerror = false;
  std::string derror;  // at most 3 characters
};

// True when the arguments, joined and trimmed, are not empty: the program
// then runs in command-line mode.
bool isCommandLineMode(const std::vector<std::string>& args);

CommandLine parseCommandLine(const std::vector<std::string>& args);

// The show-errors flag: false only when DERROR is "no" in any letter case.
bool showErrors(const CommandLine& cl);

struct CommandLineHooks {
  // Shows one warning (box or standard error); called only when the
  // show-errors flag is set.
  std::function<void(std::string_view text)> warn;
  // Sends the message and returns the exit code (Send_SMS_Command_Line).
  std::function<int(const OutgoingMessage& message, bool showErrors)> send;
};

// Command-line mode: 30 for another first word (nothing shown); else makes
// the message: one recipient holding HP (trimmed), the text PESAN (cut to
// 1600 characters, never inside one), not flash, not enciphered; then 31
// with its warning when the number is blank (or longer than 15 characters),
// 32 with its warning when the text is blank, else the code of hooks.send
// with the message.
int commandLineMode(const CommandLine& cl, const CommandLineHooks& hooks);

}  // namespace tirva
