// The virtual phone's phone books: AT+CPBS and AT+CPBR over the state files
// PB_SM.txt and PB_ME.txt, names in the character set selected, empty
// ranges, indices out of range, and a phone without a phone book.
#include <gtest/gtest.h>

#include "phone_fixture.h"

namespace phonetest {
namespace {

// Unlike PhoneTest, start() compares the handshake's whole answer: echo is still on for that
// command, so the command comes back before the OK.
class PhoneBook : public ::testing::Test {
 protected:
  void start(std::vector<std::string> extra = {}) {
    phone_ = std::make_unique<PhoneProcess>(dir_, std::move(extra));
    ASSERT_TRUE(phone_->ready()) << "the phone made no link";
    at_ = std::make_unique<AtClient>(phone_->link());
    ASSERT_TRUE(at_->ok());
    ASSERT_EQ(at_->command("ATE0+CMEE=1"), "ATE0+CMEE=1\r\r\nOK\r\n");
  }
  // A phone book file has one entry a line, the number and the name split by a tab.
  void book(const std::string& memory, const std::string& lines) {
    testsupport::writeFile(dir_ / ("PB_" + memory + ".txt"), lines);
  }

  TempDir dir_;
  std::unique_ptr<PhoneProcess> phone_;
  std::unique_ptr<AtClient> at_;
};

TEST_F(PhoneBook, ListsTheEntriesOfTheSelectedMemory) {
  // The empty line still takes index 2, so Ani is entry 3 and the SM book counts 2 entries; the
  // default character set shows the emoji as "?".
  book("SM", "+628123456789\tBudi\n\n0813\tAni \xF0\x9F\x98\x8A\n");
  book("ME", "0856\tKantor\n");
  start();
  EXPECT_EQ(at_->command("AT+CPBS=?"), "\r\n+CPBS: (\"SM\",\"ME\")\r\n\r\nOK\r\n");
  EXPECT_EQ(at_->command("AT+CPBS?"), "\r\n+CPBS: \"SM\",2,250\r\n\r\nOK\r\n");
  EXPECT_EQ(at_->command("AT+CPBR=?"), "\r\n+CPBR: (1-250),40,30\r\n\r\nOK\r\n");
  // A number beginning with "+" is given type 145, the others 129.
  EXPECT_EQ(at_->command("AT+CPBR=1,10"),
            "\r\n+CPBR: 1,\"+628123456789\",145,\"Budi\"\r\n+CPBR: 3,\"0813\",129,\"Ani ?\"\r\n\r\nOK\r\n");
  // In UCS2 the emoji arrives whole, as a surrogate pair.
  EXPECT_EQ(at_->command("AT+CSCS=\"UCS2\";+CPBR=3"),
            "\r\n+CPBR: 3,\"0813\",129,\"0041006E00690020D83DDE0A\"\r\n\r\nOK\r\n");
  // UCS2, chosen earlier, stays in force, so the ME name below comes as hex.
  EXPECT_EQ(at_->command("AT+CPBS=\"ME\";+CPBR=?"), "\r\n+CPBR: (1-500),40,30\r\n\r\nOK\r\n");
  EXPECT_EQ(at_->command("AT+CPBR=1"), "\r\n+CPBR: 1,\"0856\",129,\"004B0061006E0074006F0072\"\r\n\r\nOK\r\n");
}

TEST_F(PhoneBook, EmptyRangesMissingFilesAndBadIndices) {
  book("SM", "0812\tBudi\n");
  start();
  // An empty range, index 0, an end past the 250 entries and an unknown memory each get their own
  // error code.
  EXPECT_EQ(at_->command("AT+CPBR=2,50"), "\r\n+CME ERROR: 22\r\n");
  EXPECT_EQ(at_->command("AT+CPBR=0"), "\r\n+CME ERROR: 21\r\n");
  EXPECT_EQ(at_->command("AT+CPBR=1,251"), "\r\n+CME ERROR: 21\r\n");
  EXPECT_EQ(at_->command("AT+CPBS=\"FD\""), "\r\n+CME ERROR: 4\r\n");
  // ME has no file here, yet it can be selected and reports 0 of 500 entries used.
  EXPECT_EQ(at_->command("AT+CPBS=\"ME\";+CPBS?"), "\r\n+CPBS: \"ME\",0,500\r\n\r\nOK\r\n");
}

TEST_F(PhoneBook, APhoneWithoutAPhoneBookRefusesBothCommands) {
  book("SM", "0812\tBudi\n");
  start({"--no-phonebook"});
  EXPECT_EQ(at_->command("AT+CPBS=\"SM\""), "\r\n+CME ERROR: 4\r\n");
  // --no-phonebook refuses both commands even though a book file exists.
  EXPECT_EQ(at_->command("AT+CPBR=?"), "\r\n+CME ERROR: 4\r\n");
}

}  // namespace
}  // namespace phonetest
