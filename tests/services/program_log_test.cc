// The program log: the exact line form, cutting to 254 characters, trimming,
// creating a missing log, and appending after what is there.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <set>
#include <sstream>
#include <filesystem>
#include <string>

#include "fenum/log.h"
#include "ledra/globals.h"
#include "records/record_test_support.h"

namespace {

// Builds a broken-down time with the offsets std::tm uses: the year counts from 1900 and the month
// from 0, so at(2010, 3, 5, 9, 5, 7) stores tm_year 110 and tm_mon 2. Fields not set here, such as
// tm_wday, stay zero.
std::tm at(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return t;
}

// The cases fix the stamp's form. Day and month take two digits, the year four, the hour no
// leading zero (9, 0) and the minutes and seconds two digits. Two spaces follow the bracket. The
// text is trimmed at both ends, so blank text leaves only the stamp and its two spaces.
TEST(LogLine, Form) {
  struct Case {
    std::tm when;
    std::string text;
    std::string line;
  };
  const Case cases[] = {
      {at(2010, 3, 5, 9, 5, 7), "X", "[05-03-2010 9:05:07]  X"},
      {at(2010, 3, 5, 17, 30, 0), "X", "[05-03-2010 17:30:00]  X"},
      {at(2026, 12, 31, 0, 0, 0), "X", "[31-12-2026 0:00:00]  X"},
      {at(2010, 3, 5, 9, 5, 7), "   leading and trailing   ", "[05-03-2010 9:05:07]  leading and trailing"},
      {at(2010, 3, 5, 9, 5, 7), "", "[05-03-2010 9:05:07]  "},
      {at(2010, 3, 5, 9, 5, 7), "   ", "[05-03-2010 9:05:07]  "},
  };
  // Streaming c.text names the failing case in the report.
  for (const auto& c : cases) EXPECT_EQ(fenum::logLine(c.text, c.when), c.line) << c.text;
}

// The stamp "[05-03-2010 9:05:07]  " is 22 characters, so a 300-character message keeps 254 - 22 =
// 232 of its characters.
TEST(LogLine, CutTo254CharactersNeverInsideOne) {
  const std::tm when = at(2010, 3, 5, 9, 5, 7);
  const std::string line = fenum::logLine(std::string(300, 'a'), when);
  EXPECT_EQ(line.size(), 254u);
  EXPECT_EQ(line, "[05-03-2010 9:05:07]  " + std::string(254 - 22, 'a'));

  std::string emoji;
  // Each symbol is four bytes but one character. The expected line keeps 232 whole symbols (928
  // bytes), so the 254 limit counts characters, and the cut never falls inside a multi-byte
  // sequence.
  for (int i = 0; i < 300; ++i) emoji += "\xF0\x9F\x93\xB1";  // U+1F4F1, four bytes each
  const std::string cut = fenum::logLine(emoji, when);
  EXPECT_EQ(cut, "[05-03-2010 9:05:07]  " + emoji.substr(0, (254 - 22) * 4));
}

// Each test runs in WorkFolder's folder, with the program log pointed at tirva.log there and the
// log clock fixed, so every line carries the same stamp and the file contents can be compared
// exactly.
class ProgramLog : public ledra::testing::WorkFolder {
 protected:
  void SetUp() override {
    WorkFolder::SetUp();
    ledra::glo::LOG_PROGRAM = std::filesystem::current_path().string() + "/tirva.log";
    // The fixed clock makes every stamp "[05-03-2010 9:05:07]".
    fenum::setLogClock([] { return at(2010, 3, 5, 9, 5, 7); });
  }
  void TearDown() override {
    // An empty clock is handed back, undoing the fixed clock set in SetUp.
    fenum::setLogClock({});
    // Logging must show nothing on the display double. It must also leave the log file's access
    // object with an open count of 0, so each WRITELOG closes what it opened.
    EXPECT_TRUE(display_.shown.empty());
    EXPECT_EQ(ledra::access(ledra::FileId::LOG_PROGRAM).opened(), 0);
    // Clears the global log path so it does not carry over into the next test.
    ledra::glo::LOG_PROGRAM = "";
    WorkFolder::TearDown();
  }
};

TEST_F(ProgramLog, MissingLogIsCreatedAndLinesAreAppended) {
  // The folder starts empty, so the first WRITELOG has to create the file.
  ASSERT_FALSE(std::filesystem::exists("tirva.log"));
  fenum::WRITELOG("X");
  EXPECT_EQ(testsupport::readFile("tirva.log"), "[05-03-2010 9:05:07]  X\n");
  // The leading and trailing spaces are trimmed. The 300 z's on the next call are cut to 232 (254
  // minus the 22-character stamp).
  fenum::WRITELOG("  add(inbox) gagal di procedure Window_Utama.  ");
  fenum::WRITELOG(std::string(300, 'z'));
  EXPECT_EQ(testsupport::readFile("tirva.log"),
            "[05-03-2010 9:05:07]  X\n"
            "[05-03-2010 9:05:07]  add(inbox) gagal di procedure Window_Utama.\n"
            "[05-03-2010 9:05:07]  " + std::string(232, 'z') + "\n");
}

TEST_F(ProgramLog, ExistingLogKeepsItsLines) {
  // A line already in the file must stay first, with the new line appended after it.
  testsupport::writeFile("tirva.log", "[01-01-2009 8:00:00]  older line\n");
  fenum::WRITELOG("new");
  EXPECT_EQ(testsupport::readFile("tirva.log"), "[01-01-2009 8:00:00]  older line\n[05-03-2010 9:05:07]  new\n");
}

TEST_F(ProgramLog, EmptyMessageStillGivesAStampedLineInTheExactFormat) {
  fenum::WRITELOG("   ");
  EXPECT_EQ(testsupport::readFile("tirva.log"), "[05-03-2010 9:05:07]  \n");
}

TEST_F(ProgramLog, TwoProcessesAppendingBothLand) {
  // The command-line road logs from a second process while the main window
  // may be logging too: every line of both must arrive whole.
  constexpr int kLines = 100;
  // The child and the parent each write 100 lines to the same file with the same fixed stamp. The
  // lines differ only in the "child"/"parent" word and the counter.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    for (int i = 0; i < kLines; ++i) fenum::WRITELOG("child " + std::to_string(i));
    // _exit ends the child without running exit handlers or GoogleTest's own shutdown, so only the
    // parent reports results.
    _exit(0);
  }
  for (int i = 0; i < kLines; ++i) fenum::WRITELOG("parent " + std::to_string(i));
  int status = 0;
  // The file is read only after the child has finished all its writes and exited with status 0.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  std::istringstream lines(testsupport::readFile("tirva.log"));
  std::set<std::string> seen;
  // Lines go into a set because the order between the two processes is not fixed. A count of
  // exactly 200, with each expected line present, shows that no line was lost, split or merged.
  for (std::string line; std::getline(lines, line);) seen.insert(line);
  EXPECT_EQ(seen.size(), 2u * kLines);
  for (int i = 0; i < kLines; ++i) {
    for (const char* who : {"child ", "parent "}) {
      EXPECT_TRUE(seen.count("[05-03-2010 9:05:07]  " + std::string(who) + std::to_string(i))) << who << i;
    }
  }
}

TEST_F(ProgramLog, LogNameNotYetSetGoesToTheWorkingFolder) {
  // An empty path stands for settings not yet loaded. WRITELOG then fills LOG_PROGRAM with the
  // working folder plus "/tirva.log" before writing.
  ledra::glo::LOG_PROGRAM = "";
  fenum::WRITELOG("before the settings were loaded");
  EXPECT_EQ(ledra::glo::LOG_PROGRAM.value(), std::filesystem::current_path().string() + "/tirva.log");
  EXPECT_EQ(testsupport::readFile("tirva.log"), "[05-03-2010 9:05:07]  before the settings were loaded\n");
}

}  // namespace
