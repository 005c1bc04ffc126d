// The command line: parsing as a pure function, and the steps of
// command-line mode (exit codes, warnings, the message handed to sending).
#include "command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "framework/message.h"
#include "message_display.h"
#include "support/env_var.h"
#include "text/utf8.h"

namespace tirva {
namespace {

using Args = std::vector<std::string>;
using testsupport::EnvVar;

// Checks parseCommandLine as a pure function from an argument list to a CommandLine, then
// commandLineMode, which takes that result and a CommandLineHooks whose warn and send callbacks
// the tests replace so warnings and the handed message can be recorded. Parse rows compare every
// parsed field, and Mode rows compare the exit code, the warning texts and whether send ran. The
// single tests pin down the built OutgoingMessage and the 1600-character cut. The Warning tests
// cover how showWarning and displayAvailable choose between a message box and standard error.
struct ParseCase {
  const char* label;
  Args args;
  std::string firstWord;
  bool hasHp;
  std::string hp;
  bool hasPesan;
  std::string pesan;
  std::string derror;
};

class Parse : public testing::TestWithParam<ParseCase> {};

// Every row goes through the same check: parse once, then compare all six fields, so a row must
// spell out even the fields it does not exercise.
TEST_P(Parse, SplitsWordAndParameters) {
  const ParseCase& c = GetParam();
  const CommandLine cl = parseCommandLine(c.args);
  EXPECT_EQ(cl.firstWord, c.firstWord);
  EXPECT_EQ(cl.hasHp, c.hasHp);
  EXPECT_EQ(cl.hp, c.hp);
  EXPECT_EQ(cl.hasPesan, c.hasPesan);
  EXPECT_EQ(cl.pesan, c.pesan);
  EXPECT_EQ(cl.derror, c.derror);
}

// The rows act as the parser's rules: names match in any case, loose words rejoin the value before
// them with single spaces, and the first "=" and the first occurrence of a name win. Values keep
// their quotes and newlines, and Latin-1 input arrives as UTF-8.
const ParseCase kParseCases[] = {
    // A shell user's quoting: each value arrives as one item.
    {"shell_quoted", {"send", "HP=+628123456789", "PESAN=Halo dari Tirva"}, "send", true,
     "+628123456789", true, "Halo dari Tirva", ""},
    {"names_any_case", {"SEND", "hp=0812", "Pesan=halo", "dError=No"}, "SEND", true, "0812", true,
     "halo", "No"},
    // Words passed one by one continue the value before them.
    {"split_words", {"send", "HP=0812", "PESAN=Halo", "dunia", "apa", "kabar"}, "send", true, "0812",
     true, "Halo dunia apa kabar", ""},
    {"split_then_derror", {"send", "PESAN=a", "b", "DERROR=no", "HP=1"}, "send", true, "1", true,
     "a b", "no"},
    // Only the first "=" separates name and value.
    {"equals_in_text", {"send", "HP=1", "PESAN=1+1=2"}, "send", true, "1", true, "1+1=2", ""},
    // An unknown name is a continuation word of the value before it.
    {"unknown_name_continues", {"send", "PESAN=harga", "x=5"}, "send", false, "", true,
     "harga x=5", ""},
    {"words_before_parameters_ignored", {"send", "hello", "HP=1"}, "send", true, "1", false, "", ""},
    {"first_occurrence_counts", {"send", "HP=1", "HP=2", "more", "PESAN=x"}, "send", true, "1", true,
     "x", ""},
    {"quotes_and_newline_kept", {"send", "HP=1", "PESAN=Dia bilang \"ya\"\nbaris dua"}, "send", true,
     "1", true, "Dia bilang \"ya\"\nbaris dua", ""},
    {"empty_values", {"send", "HP=", "PESAN="}, "send", true, "", true, "", ""},
    {"derror_cut_to_three", {"send", "DERROR=nope"}, "send", false, "", false, "", "nop"},
    {"first_word_trimmed", {"  Send ", "HP=1"}, "Send", true, "1", false, "", ""},
    {"other_first_word", {"hello"}, "hello", false, "", false, "", ""},
    // Latin-1 bytes from a non-UTF-8 terminal: "caf\xE9".
    {"windows1252_value", {"send", "PESAN=caf\xE9"}, "send", false, "", true, "caf\xC3\xA9", ""},
};

// The label becomes the test name suffix, so labels must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(CommandLine, Parse, testing::ValuesIn(kParseCases),
                         [](const auto& info) { return std::string(info.param.label); });

// Any one non-blank parameter is enough, whatever its position, so {"", "send"} counts while
// all-empty or all-blank lists do not.
TEST(CommandLine, ModeNeedsANonBlankParameter) {
  EXPECT_FALSE(isCommandLineMode({}));
  EXPECT_FALSE(isCommandLineMode({"", "  "}));
  EXPECT_TRUE(isCommandLineMode({"hello"}));
  EXPECT_TRUE(isCommandLineMode({"", "send"}));
}

// Only a DERROR value of "no", in any case, turns warnings off. Since the value is cut to three
// characters first, "nope" becomes "nop" and errors still show.
TEST(CommandLine, ShowErrorsUnlessDerrorIsNo) {
  EXPECT_TRUE(showErrors(parseCommandLine({"send"})));
  EXPECT_FALSE(showErrors(parseCommandLine({"send", "DERROR=no"})));
  EXPECT_FALSE(showErrors(parseCommandLine({"send", "DERROR=NO"})));
  EXPECT_TRUE(showErrors(parseCommandLine({"send", "DERROR=yes"})));
  EXPECT_TRUE(showErrors(parseCommandLine({"send", "DERROR=nope"})));  // "nop"
}

// warnings holds the exact texts passed to hooks.warn, in order, and sent records whether
// hooks.send was called.
struct ModeCase {
  const char* label;
  Args args;
  int exitCode;
  std::vector<std::string> warnings;
  bool sent;
};

class Mode : public testing::TestWithParam<ModeCase> {};

TEST_P(Mode, ExitCodeAndWarnings) {
  const ModeCase& c = GetParam();
  std::vector<std::string> warnings;
  bool sent = false;
  CommandLineHooks hooks;
  hooks.warn = [&](std::string_view t) { warnings.emplace_back(t); };
  // The fake send always returns kExitSent, which matches the exit code the sending rows expect.
  hooks.send = [&](const OutgoingMessage&, bool) {
    sent = true;
    return kExitSent;
  };
  EXPECT_EQ(commandLineMode(parseCommandLine(c.args), hooks), c.exitCode);
  EXPECT_EQ(warnings, c.warnings);
  EXPECT_EQ(sent, c.sent);
}

// The warning constants are copied to std::string so ModeCase rows can list them in a vector
// compared with EXPECT_EQ.
const std::string kNoNumber(kNoNumberText);
const std::string kNoText(kNoTextText);
const std::string kTooLong(kNumberTooLongText);

// The rows fix the order of the checks. A first word other than send, in any case, exits
// kExitNotSend silently even with no parameters. The number is checked before the text, and blank
// values count as missing. DERROR=no silences the warning but keeps the exit code. A 16-character
// number gets its own warning under kExitNoNumber, while 15 characters still sends.
const ModeCase kModeCases[] = {
    {"sends", {"send", "HP=0812", "PESAN=halo"}, kExitSent, {}, true},
    {"send_any_case", {"Send", "HP=0812", "PESAN=halo"}, kExitSent, {}, true},
    {"other_word_silent", {"hello", "HP=0812", "PESAN=halo"}, kExitNotSend, {}, false},
    {"other_word_even_without_derror", {"kirim"}, kExitNotSend, {}, false},
    {"no_number", {"SEND", "PESAN=halo"}, kExitNoNumber, {kNoNumber}, false},
    {"no_number_quiet", {"SEND", "PESAN=halo", "DERROR=NO"}, kExitNoNumber, {}, false},
    {"blank_number", {"send", "HP=   ", "PESAN=halo"}, kExitNoNumber, {kNoNumber}, false},
    {"neither_number_first", {"send"}, kExitNoNumber, {kNoNumber}, false},
    {"no_text", {"send", "HP=0812"}, kExitNoText, {kNoText}, false},
    {"blank_text", {"send", "HP=0812", "PESAN= \t "}, kExitNoText, {kNoText}, false},
    {"no_text_quiet", {"send", "HP=0812", "DERROR=no"}, kExitNoText, {}, false},
    {"number_of_16", {"send", "HP=+628123456789012", "PESAN=x"}, kExitNoNumber, {kTooLong}, false},
    {"number_of_15_fits", {"send", "HP=+62812345678901", "PESAN=x"}, kExitSent, {}, true},
};

INSTANTIATE_TEST_SUITE_P(CommandLine, Mode, testing::ValuesIn(kModeCases),
                         [](const auto& info) { return std::string(info.param.label); });

// The handed message carries exactly one recipient, with the number trimmed and KONTAK empty,
// while flash and enciphered are both off.
TEST(CommandLine, MakesTheMessageWithOneRecipient) {
  OutgoingMessage handed;
  CommandLineHooks hooks;
  hooks.send = [&](const OutgoingMessage& message, bool) {
    handed = message;
    return kExitSent;
  };
  ASSERT_EQ(commandLineMode(parseCommandLine({"send", "HP= +628123 ", "PESAN= Halo \"kamu\" "}), hooks),
            kExitSent);
  ASSERT_EQ(handed.recipients.size(), 1u);
  EXPECT_EQ(handed.recipients[0].NO_HANDPHONE, "+628123");
  EXPECT_EQ(handed.recipients[0].KONTAK, "");
  // The text as the user wrote it: quotes once, blanks kept (trimmed when sent).
  EXPECT_EQ(handed.text, " Halo \"kamu\" ");
  EXPECT_FALSE(handed.flash);
  EXPECT_FALSE(handed.enciphered);
}

TEST(CommandLine, LongTextIsCutToFullCharacters) {
  std::string handed;
  CommandLineHooks hooks;
  hooks.send = [&](const OutgoingMessage& message, bool) {
    handed = message.text;
    return kExitSent;
  };
  // 1599 ASCII letters and then two-byte letters: the cut keeps exactly one
  // of them and never half a character.
  const std::string text = std::string(1599, 'a') + "\xC3\xA9\xC3\xA9\xC3\xA9";
  ASSERT_EQ(commandLineMode(parseCommandLine({"send", "HP=1", "PESAN=" + text}), hooks), kExitSent);
  // countChars counts UTF-8 characters, not bytes, so the 1600 characters here are 1601 bytes:
  // 1599 single-byte letters and one two-byte letter.
  EXPECT_EQ(text::countChars(handed), 1600u);
  EXPECT_EQ(handed, std::string(1599, 'a') + "\xC3\xA9");
}

// With a handler installed, the box path hands one MessageRequest to it and takes the handler's
// return of 1 as the answer. Clearing the handler afterwards keeps later tests from reaching this
// lambda and its dangling reference to shown.
TEST(Warning, ABoxWithCaptionWarningIconAndOneOk) {
  EnvVar q("QT_QPA_PLATFORM", "offscreen");  // the box path makes a QApplication
  std::vector<framework::MessageRequest> shown;
  framework::setMessageHandler([&](const framework::MessageRequest& r) {
    shown.push_back(r);
    return 1;
  });
  showWarning(kNoTextText, /*useBox=*/true);
  framework::setMessageHandler({});
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text.toStdString(), kNoTextText);
  EXPECT_EQ(shown[0].caption.toStdString(), "Tirva");
  EXPECT_EQ(shown[0].icon, framework::Icon::Warning);
  EXPECT_EQ(shown[0].buttons.toStdString(), "&OK");
  EXPECT_EQ(shown[0].defaultButton, 1);
}

TEST(Warning, StandardErrorWithoutADisplay) {
  // With neither DISPLAY nor WAYLAND_DISPLAY set there is no display, so the warning goes to
  // standard error as the caption, a colon and a space, the text and a newline.
  EnvVar x("DISPLAY", std::nullopt), w("WAYLAND_DISPLAY", std::nullopt);
  EXPECT_FALSE(displayAvailable());
  testing::internal::CaptureStderr();
  showWarning(kNoNumberText);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Tirva: Nomor tujuan tidak disebutkan.\n");
}

// Set variables are not enough for displayAvailable: the offscreen platform rules a display out
// even with DISPLAY set, and so do an X display number and a Wayland socket that nothing serves.
TEST(Warning, HeadlessPlatformsAndDeadDisplaysShowNoBox) {
  {
    EnvVar q("QT_QPA_PLATFORM", "offscreen"), x("DISPLAY", ":0");
    EXPECT_FALSE(displayAvailable());
  }
  EnvVar q("QT_QPA_PLATFORM", std::nullopt), x("DISPLAY", ":9876"),
      w("WAYLAND_DISPLAY", "/nonexistent/wayland-socket");
  EXPECT_FALSE(displayAvailable());  // nothing listens there
}

}  // namespace
}  // namespace tirva
