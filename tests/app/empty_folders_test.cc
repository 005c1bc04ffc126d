// Emptying SMS folders at closing: the question's text, which files are
// emptied by which setting, and the answers.
#include "empty_folders.h"

#include <gtest/gtest.h>

#include "app_test_support.h"
#include "ledra/globals.h"
#include "records/record_test_support.h"

namespace {

namespace glo = ledra::glo;
using apptest::recordCount;
using ledra::FileId;

// Writes the five closing settings as given; only "Y" counts as chosen (see the last question
// case), and TearDown passes "" to clear them again.
void setFlags(const char* inbox, const char* sent, const char* draft, const char* trash, const char* warn) {
  glo::EMPTY_INBOX = inbox;
  glo::EMPTY_TERKIRIM = sent;
  glo::EMPTY_DRAFT = draft;
  glo::EMPTY_TRASH = trash;
  glo::WARNING_EMPTY = warn;
}

// One expected question per combination of the four folder settings; the test always turns the
// warning on with "Y".
struct QuestionCase {
  const char *inbox, *sent, *draft, *trash;
  const char* text;
};

class EmptyQuestion : public ::testing::TestWithParam<QuestionCase> {};

TEST_P(EmptyQuestion, ListsTheChosenFoldersInOrder) {
  const QuestionCase& k = GetParam();
  setFlags(k.inbox, k.sent, k.draft, k.trash, "Y");
  EXPECT_EQ(tirva::emptyFoldersQuestion(), k.text);
}

// With nothing chosen the text ends right after the header's newline; with any folder chosen a
// blank line follows the header and the chosen names come one per line in the fixed order Inbox,
// Terkirim, Draft, Sampah. In the last case "y", "" and "N" all leave their folder out, so only
// Sampah is listed.
INSTANTIATE_TEST_SUITE_P(
    Flags, EmptyQuestion,
    ::testing::Values(
        QuestionCase{"T", "T", "T", "T", "Program akan mengosongkan data SMS pada : \n"},
        QuestionCase{"Y", "Y", "Y", "Y",
                     "Program akan mengosongkan data SMS pada : \n\nInbox\nTerkirim\nDraft\nSampah"},
        QuestionCase{"T", "Y", "T", "Y", "Program akan mengosongkan data SMS pada : \n\nTerkirim\nSampah"},
        QuestionCase{"y", "", "N", "Y", "Program akan mengosongkan data SMS pada : \n\nSampah"}));

class EmptyFoldersTest : public ledra::testing::WorkFolder {
 protected:
  void SetUp() override {
    WorkFolder::SetUp();
    // Each of the six files starts every test with three records.
    for (FileId id : kAll) fill(id, 3);
  }
  void TearDown() override {
    // The flags are global, so they are cleared here to keep one test's settings out of the next.
    setFlags("", "", "", "", "");
    WorkFolder::TearDown();
  }
  // Adds records numbered 1..n, with the number in both field 0 and field 1; a failed add ends
  // only this helper, through ASSERT.
  static void fill(FileId id, int n) {
    ledra::FileManager& f = ledra::access(id);
    ASSERT_EQ(f.open(), 0);
    for (int i = 1; i <= n; ++i) {
      f.buffer().blank();
      f.buffer().setNumber(ledra::Field{0}, i);
      f.buffer().setNumber(ledra::Field{1}, i);
      ASSERT_TRUE(f.add().ok());
    }
    (void)f.close();
  }
  // Record counts of INBOX, SENT_ITEM, DRAFT, TRASH, OUTBOX, DRAFT_MULTI.
  static std::vector<long> counts() {
    std::vector<long> out;
    for (FileId id : kAll) out.push_back(recordCount(id));
    return out;
  }
  // The order here fixes the positions in the vector that counts() returns.
  static constexpr FileId kAll[] = {FileId::INBOX, FileId::SENT_ITEM, FileId::DRAFT,
                                    FileId::TRASH, FileId::OUTBOX,    FileId::DRAFT_MULTI};
  std::vector<std::string> asked_;
  // 1 is the "Ya" answer and 2 is "Tidak"; ask_ records every question it is shown and gives this
  // answer back.
  int answer_ = 1;
  std::function<int(const std::string&)> ask_ = [this](const std::string& q) {
    asked_.push_back(q);
    return answer_;
  };
};

TEST_F(EmptyFoldersTest, EachSettingEmptiesItsFolderOnly) {
  struct Case {
    const char *inbox, *sent, *draft, *trash;
    std::vector<long> after;
  };
  const Case cases[] = {
      {"Y", "T", "T", "T", {0, 3, 3, 3, 3, 3}},
      {"T", "Y", "T", "T", {3, 0, 3, 3, 3, 3}},
      {"T", "T", "Y", "T", {3, 3, 0, 3, 3, 3}},
      {"T", "T", "T", "Y", {3, 3, 3, 0, 3, 3}},
      {"Y", "Y", "Y", "Y", {0, 0, 0, 0, 3, 3}},  // never the outbox or multi drafts
  };
  // A folder emptied by an earlier case is refilled to three records, so every case starts from
  // {3, 3, 3, 3, 3, 3}; OUTBOX and DRAFT_MULTI never need it.
  for (const Case& k : cases) {
    for (FileId id : {FileId::INBOX, FileId::SENT_ITEM, FileId::DRAFT, FileId::TRASH})
      if (recordCount(id) == 0) fill(id, 3);
    // The warning is "T", so the folders are emptied without asking.
    setFlags(k.inbox, k.sent, k.draft, k.trash, "T");
    EXPECT_TRUE(tirva::emptyFoldersOnClose(ask_));
    EXPECT_EQ(counts(), k.after) << k.inbox << k.sent << k.draft << k.trash;
  }
  EXPECT_TRUE(asked_.empty());  // without the warning nobody is asked
  EXPECT_TRUE(display_.shown.empty());
}

TEST_F(EmptyFoldersTest, TidakKeepsEverything) {
  setFlags("Y", "Y", "Y", "Y", "Y");
  answer_ = 2;
  // Answering 2 makes the call return false and leaves every file as it was.
  EXPECT_FALSE(tirva::emptyFoldersOnClose(ask_));
  ASSERT_EQ(asked_.size(), 1u);
  EXPECT_EQ(asked_[0], "Program akan mengosongkan data SMS pada : \n\nInbox\nTerkirim\nDraft\nSampah");
  EXPECT_EQ(counts(), (std::vector<long>{3, 3, 3, 3, 3, 3}));
}

TEST_F(EmptyFoldersTest, YaEmptiesTheChosenFolders) {
  setFlags("Y", "T", "T", "Y", "Y");
  answer_ = 1;
  EXPECT_TRUE(tirva::emptyFoldersOnClose(ask_));
  EXPECT_EQ(counts(), (std::vector<long>{0, 3, 3, 0, 3, 3}));
}

TEST_F(EmptyFoldersTest, TheWarningAsksEvenWhenNothingIsChosen) {
  // With the warning on, the question is asked even when no folder is chosen; answering 1 returns
  // true but empties nothing.
  setFlags("T", "T", "T", "T", "Y");
  answer_ = 1;
  EXPECT_TRUE(tirva::emptyFoldersOnClose(ask_));
  ASSERT_EQ(asked_.size(), 1u);
  EXPECT_EQ(asked_[0], "Program akan mengosongkan data SMS pada : \n");
  EXPECT_EQ(counts(), (std::vector<long>{3, 3, 3, 3, 3, 3}));
}

}  // namespace
