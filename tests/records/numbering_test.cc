// New record numbers and reading a record again by its key.
#include "ledra/numbering.h"

#include <gtest/gtest.h>

#include "record_test_support.h"

namespace {

using namespace ledra;

class Numbering : public ledra::testing::WorkFolder {
 protected:
  // Returns the access object even when open fails; the EXPECT records the failure, and the calls
  // that follow then fail on their own.
  FileManager& opened(FileId id) {
    FileManager& f = access(id);
    EXPECT_EQ(f.open(), 0);
    return f;
  }
};

// Blanks the buffer first so that no field of an earlier record is carried into the new one. The
// ASSERT in this void helper only returns from the helper, not from the test.
void addContact(FileManager& f, std::int64_t no, const std::string& name) {
  f.buffer().blank();
  f.buffer().setNumber(CON::NO, no);
  f.buffer().setText(CON::NAMA, name);
  ASSERT_TRUE(f.add().ok());
}

void addInbox(FileManager& f, std::int64_t id) {
  f.buffer().blank();
  f.buffer().setNumber(INB::ID, id);
  ASSERT_TRUE(f.add().ok());
}

TEST_F(Numbering, ContactsAndGroupsTakeTheHighestPlusOne) {
  FileManager& con = opened(FileId::CONTACT);
  EXPECT_EQ(nextHighestNumber(con, CON::PRIMARYKEY, CON::NO), 1);
  addContact(con, 1, "A");
  addContact(con, 7, "B");
  addContact(con, 2, "C");
  con.buffer().blank();
  con.buffer().setText(CON::NAMA, "being typed");
  // The result is the highest number 7 plus one, not the last added number 2 plus one.
  EXPECT_EQ(nextHighestNumber(con, CON::PRIMARYKEY, CON::NO), 8);
  EXPECT_EQ(con.buffer().text(CON::NAMA), "being typed");  // the caller's buffer is kept

  FileManager& grp = opened(FileId::GRUP_KONTAK);
  EXPECT_EQ(nextHighestNumber(grp, GRPKONT::IKODE_GRUP, GRPKONT::KODE_GRUP), 1);
  grp.buffer().blank();
  grp.buffer().setNumber(GRPKONT::KODE_GRUP, 41);
  ASSERT_TRUE(grp.add().ok());
  // The group key is read the same way: the only code, 41, gives 42.
  EXPECT_EQ(nextHighestNumber(grp, GRPKONT::IKODE_GRUP, GRPKONT::KODE_GRUP), 42);
}

TEST_F(Numbering, MessagesFollowTheLastInStorageOrderEvenAfterDeletes) {
  FileManager& inb = opened(FileId::INBOX);
  EXPECT_EQ(nextStorageNumber(inb, INB::ID), 1);
  addInbox(inb, 5);
  addInbox(inb, 9);
  addInbox(inb, 3);  // stored last: the next number follows it, not the highest
  // Records 5, 9 and 3 were stored in that order, so 3 + 1 gives 4.
  EXPECT_EQ(nextStorageNumber(inb, INB::ID), 4);
  ASSERT_TRUE(inb.positionStart().ok());
  // previous right after positionStart reads the last record in storage order, here the one with
  // ID 3.
  ASSERT_TRUE(inb.previous().ok());
  ASSERT_TRUE(inb.remove().ok());
  // With 3 removed, 9 is the last stored, so the result is 10.
  EXPECT_EQ(nextStorageNumber(inb, INB::ID), 10);
}

TEST_F(Numbering, FetchReadsTheRecordWithTheKeyOrReportsItGone) {
  FileManager& con = opened(FileId::CONTACT);
  addContact(con, 3, "Ani");
  addContact(con, 4, "Budi");
  con.buffer().blank();
  con.buffer().setNumber(CON::NO, 4);
  ASSERT_TRUE(fetch(con, CON::PRIMARYKEY).ok());
  EXPECT_EQ(con.buffer().text(CON::NAMA), "Budi");

  // A number between two records, and one past the end: not there.
  for (std::int64_t missing : {2, 5}) {
    con.buffer().blank();
    con.buffer().setNumber(CON::NO, missing);
    const Status s = fetch(con, CON::PRIMARYKEY);
    // fetch reports the miss through the status code and leaves the searched number in the buffer.
    EXPECT_EQ(s.code, kRecordNotAvailable) << missing;
    EXPECT_EQ(con.buffer().number(CON::NO), missing);
  }
  // Text keys compare without letter case.
  con.buffer().blank();
  con.buffer().setText(CON::NAMA, "ANI");
  // fetch fills the whole buffer from the record found, so NO becomes 3 from a search on the name
  // alone.
  ASSERT_TRUE(fetch(con, CON::INAMA).ok());
  EXPECT_EQ(con.buffer().number(CON::NO), 3);
}

}  // namespace
