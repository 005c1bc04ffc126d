// The error object: table, placeholder substitution and level handling,
// observed through a recording display.
#include "ledra/errors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ledra::ErrorClass;
using ledra::Icon;

// Shown holds the arguments of one message call.
struct Shown {
  std::string text, title, buttons;
  Icon icon;
  int defaultButton;
};

// RecordingDisplay stands in for the user-facing display. It records every message, returns answer
// as the pressed button, and counts endProgram calls instead of ending the process.
class RecordingDisplay : public ledra::ErrorDisplay {
 public:
  int answer = 1;
  int endCalls = 0;
  std::vector<Shown> shown;

  int message(const std::string& text, const std::string& title, Icon icon, const std::string& buttons,
              int defaultButton) override {
    shown.push_back({text, title, buttons, icon, defaultButton});
    return answer;
  }
  void endProgram() override { ++endCalls; }
};

class ErrorClassTest : public ::testing::Test {
 protected:
  // Pointing errors at the fixture's display makes each throwError call land in display.shown.
  void SetUp() override { errors.setDisplay(&display); }
  RecordingDisplay display;
  ErrorClass errors;
};

// levelOf and titleOf read the same table by id; the rows cover the notify, user, fatal and
// program levels.
TEST_F(ErrorClassTest, TableHoldsLevelsAndTitles) {
  struct Row {
    int id, level;
    const char* title;
  } rows[] = {
      {1, ledra::LevelNotify, "Record Retrieval Error"}, {2, ledra::LevelNotify, "Access Denied"},
      {3, ledra::LevelUser, "Record Added"},             {12, ledra::LevelFatal, "File Creation Error"},
      {26, ledra::LevelFatal, "File Access Error"},      {29, ledra::LevelFatal, "Key was not built"},
      {30, ledra::LevelNotify, "Invalid Key"},           {35, ledra::LevelUser, "Auto Increment Error"},
      {42, ledra::LevelProgram, "File Usage Error"},     {43, ledra::LevelNotify, "View Open Error"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(errors.levelOf(r.id), r.level) << r.id;
    EXPECT_EQ(errors.titleOf(r.id), r.title) << r.id;
  }
}

// Each setter fills one placeholder. setError takes a code and a text, which row 26 shows
// rendering as "Access Denied (5)".
TEST_F(ErrorClassTest, SubstitutesEachPlaceholder) {
  errors.setFile("INBOX");
  errors.setKey("INB:ITANGGAL_JAM");
  errors.setField("CON:NAMA");
  errors.setMessage("CON:PrimaryKey");
  errors.setError(5, "Access Denied");
  struct Row {
    int id;
    const char* expected;
  } rows[] = {
      {2, "Could not get write access to INBOX so trying read-only."},
      {12, "Error: (Access Denied (5)) creating INBOX."},
      {15, "Adding this record creates a duplicate entry for the key: CON:PrimaryKey"},
      {17, "The value of CON:NAMA must be in the list : CON:PrimaryKey."},
      {26, "File INBOX could not be opened.  Error: Access Denied (5)."},
      {35, "Attempts to automatically number this record have failed.|File: INBOX|Key: INB:ITANGGAL_JAM|"
           "Error: Access Denied (5).|Try Again?"},
      {42, "Attempt to use file (INBOX) before it was opened"},
  };
  for (const Row& r : rows) EXPECT_EQ(errors.substitutedMessage(r.id), r.expected) << r.id;
}

// With runtime code 90 or 100 the message takes the store's pair from setFileError, here 11 and
// its text. With code 2 it uses the runtime's own text and code.
TEST_F(ErrorClassTest, ErrorTextUsesStoreTextForStoreFailures) {
  errors.setFile("CONTACT");
  errors.setFileError(11, "database disk image is malformed");
  struct Row {
    int runtimeCode;
    const char* expected;
  } rows[] = {
      {90, "File CONTACT could not be opened.  Error: database disk image is malformed (11)."},
      {100, "File CONTACT could not be opened.  Error: database disk image is malformed (11)."},
      {2, "File CONTACT could not be opened.  Error: File Not Found (2)."},
  };
  for (const Row& r : rows) {
    errors.setError(r.runtimeCode, r.runtimeCode == 2 ? "File Not Found" : "File System Error");
    EXPECT_EQ(errors.substitutedMessage(26), r.expected) << r.runtimeCode;
  }
}

TEST_F(ErrorClassTest, ValuesAreInsertedLiterally) {
  // A file name that looks like placeholders must come out as it is.
  errors.setFile("%Key %FileErrorCode %ErrorText|x.dat");
  errors.setKey("KEY");
  EXPECT_EQ(errors.substitutedMessage(2),
            "Could not get write access to %Key %FileErrorCode %ErrorText|x.dat so trying read-only.");
  // Its bar is data, not a line break; the template's bars are.
  errors.setError(33, "Record Not Available");
  errors.throwError(4);
  ASSERT_EQ(display.shown.size(), 1u);
  EXPECT_EQ(display.shown[0].text,
            "An error was experienced during the creation of a record.\nFile: %Key %FileErrorCode %ErrorText|x.dat"
            "\nError: Record Not Available (33).");
}

// Longer placeholders are replaced first, so "%FileErrorCode" is never read as "%File" followed by
// "ErrorCode". %Field and %Previous are unset and come out empty, while an unknown placeholder and
// a trailing "%" stay as written.
TEST_F(ErrorClassTest, LongerPlaceholdersAreNotEatenByShorterOnes) {
  errors.setFile("F");
  errors.setKey("K");
  errors.setError(5, "denied");
  errors.setFileError(7, "store");
  errors.setMessage("M");
  errors.setProcedure("Window_Utama");
  errors.setCategory("C");
  EXPECT_EQ(errors.substitute("%FileErrorCode/%FileError/%File/%Key/%ErrorCode/%ErrorText/%Error/%Message/"
                              "%Field/%Procedure/%Category/%Previous/%Unknown/100%"),
            "7/store/F/K/5/denied (5)/denied/M//Window_Utama/C//%Unknown/100%");
  // With the store failing, "%ErrorText" carries the store's pair.
  errors.setError(90, "runtime");
  EXPECT_EQ(errors.substitutedMessage(21), "F File Load Error.  Error: store (7).");
}

// throwError keeps the substituted text as previousMessage and the id as lastErrorId.
TEST_F(ErrorClassTest, PreviousIsTheLastReportedMessage) {
  errors.setFile("DRAFT");
  errors.throwError(30);
  EXPECT_EQ(errors.previousMessage(), "DRAFT key file is invalid. Key must be rebuilt.");
  EXPECT_EQ(errors.lastErrorId(), 30);
}

// Each row gets a fresh display whose answer is the button pressed. A question returns 0 for
// button 1 and 4 for button 2, a notify returns 5, and fatal and program errors return 3 with one
// endProgram call.
TEST_F(ErrorClassTest, LevelsActAsTheyShould) {
  struct Row {
    int id;
    int answer;
    int expectedResult;
    const char* buttons;
    Icon icon;
    int endCalls;
  } rows[] = {
      {3, 1, 0, "&Yes|&No", Icon::Exclamation, 0},   // question answered Yes
      {3, 2, 4, "&Yes|&No", Icon::Exclamation, 0},   // question answered No
      {2, 1, 5, "O&k", Icon::Information, 0},        // notify
      {26, 1, 3, "O&k", Icon::Information, 1},       // fatal
      {42, 1, 3, "O&k", Icon::Information, 1},       // program error acts as fatal
  };
  // Every level shows exactly one message, with button 1 as the default and the table's title.
  for (const Row& r : rows) {
    RecordingDisplay d;
    d.answer = r.answer;
    errors.setDisplay(&d);
    errors.setFile("INBOX");
    EXPECT_EQ(errors.throwError(r.id), r.expectedResult) << r.id;
    ASSERT_EQ(d.shown.size(), 1u) << r.id;
    EXPECT_EQ(d.shown[0].buttons, r.buttons) << r.id;
    EXPECT_EQ(d.shown[0].icon, r.icon) << r.id;
    EXPECT_EQ(d.shown[0].defaultButton, 1) << r.id;
    EXPECT_EQ(d.shown[0].title, errors.titleOf(r.id)) << r.id;
    EXPECT_EQ(d.endCalls, r.endCalls) << r.id;
  }
}

// Fatal-acting ids append "  Press OK to end this application" to the substituted text and then
// call endProgram.
TEST_F(ErrorClassTest, FatalTextAsksToEndAndNamesTheFile) {
  errors.setFile("SENT_ITEM");
  errors.throwError(42);
  ASSERT_EQ(display.shown.size(), 1u);
  EXPECT_EQ(display.shown[0].text,
            "Attempt to use file (SENT_ITEM) before it was opened  Press OK to end this application");
  EXPECT_EQ(display.endCalls, 1);
}

// takeBenign returns 0 without calling the display.
TEST_F(ErrorClassTest, BenignShowsNothing) {
  EXPECT_EQ(errors.takeBenign(2), 0);
  EXPECT_TRUE(display.shown.empty());
}

// Id 22 is not in the table, so it counts as a program error; throwError reports LevelFatal and
// ends the program.
TEST_F(ErrorClassTest, UnknownIdIsAProgramError) {
  EXPECT_EQ(errors.levelOf(22), ledra::LevelProgram);
  EXPECT_EQ(errors.throwError(22), ledra::LevelFatal);
  ASSERT_EQ(display.shown.size(), 1u);
  EXPECT_EQ(display.shown[0].text, "Unknown error id 22.  Press OK to end this application");
  EXPECT_EQ(display.endCalls, 1);
}

// throwFile stores the given name as the file before showing id 2.
TEST_F(ErrorClassTest, ThrowFileSetsTheFile) {
  errors.throwFile(2, "data/outbox.dat");
  ASSERT_EQ(display.shown.size(), 1u);
  EXPECT_EQ(display.shown[0].text, "Could not get write access to data/outbox.dat so trying read-only.");
}

// EXPECT_EXIT runs the call in a child process and matches the regex against that process's
// standard error.
TEST(ErrorClassDefault, FatalEndsTheProcessWithCodeOne) {
  ErrorClass errors;  // standard-error display, default endProgram
  errors.setFile("CONFIG");
  EXPECT_EXIT(errors.throwError(26), ::testing::ExitedWithCode(1),
              "File CONFIG could not be opened.*Press OK to end this application");
}

// The default display picks the default button, so question id 11 returns 0, as the Yes answer
// does above, and its title appears on standard error.
TEST(ErrorClassDefault, QuestionTakesTheDefaultButton) {
  ErrorClass errors;
  testing::internal::CaptureStderr();
  EXPECT_EQ(errors.throwError(11), 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Confirm Delete"), std::string::npos);
}

}  // namespace
