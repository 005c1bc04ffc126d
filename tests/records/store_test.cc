// Record operations through the access objects on real SQLite files.
#include <sqlite3.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <fstream>

#include "ledra/dates.h"
#include "ledra/globals.h"
#include "ledra/store.h"
#include "record_test_support.h"

namespace ledra {
namespace {

using testing::WorkFolder;

// Helpers that open files and add records; each add blanks the buffer first so that fields of the
// previous record do not leak into the new one.
class Store : public WorkFolder {
 protected:
  FileManager& opened(FileId id) {
    FileManager& f = access(id);
    EXPECT_EQ(f.open(), 0);
    return f;
  }
  // The phone is written even when empty, so every added contact takes all three fields from this
  // call.
  void addContact(FileManager& f, std::int64_t no, const std::string& name, const std::string& phone = "") {
    RecordBuffer& b = f.buffer();
    b.blank();
    b.setNumber(CON::NO, no);
    b.setText(CON::NAMA, name);
    b.setText(CON::NO_HANDPHONE, phone);
    ASSERT_TRUE(f.add().ok());
  }
  // Date and time are raw numbers passed straight into the buffer; the text "pesan " plus the id
  // lets a test tell records apart by content.
  void addMessage(FileManager& f, std::int32_t id, std::int32_t date, std::int32_t time, const std::string& phone) {
    RecordBuffer& b = f.buffer();
    b.blank();
    b.setNumber(INB::ID, id);
    b.setDate(INB::TANGGAL, date);
    b.setTime(INB::JAM, time);
    b.setText(INB::NO_HANDPHONE, phone);
    b.setText(INB::TEXT, "pesan " + std::to_string(id));
    ASSERT_TRUE(f.add().ok());
  }
  // Reads forward from the current position; `field` of each record.
  std::vector<std::string> readAll(FileManager& f, Field field) {
    // Collects from the current position until next first fails, so a file already past its end
    // yields an empty list. text(field) is used for number fields too, which the tests compare as
    // decimal strings such as "2".
    std::vector<std::string> out;
    while (f.next().ok()) out.push_back(f.buffer().text(field));
    return out;
  }
};

// New numbers: contacts take the highest number + 1 through the descending key.
std::int64_t nextContactNumber(FileManager& f) {
  // CON::PRIMARYKEY is descending, so the first record read from its start holds the highest
  // number. On an empty file next fails and the result is 1.
  if (!f.positionKeyStart(CON::PRIMARYKEY).ok() || !f.next().ok()) return 1;
  return f.buffer().number(CON::NO) + 1;
}
// Messages take the ID of the last record in natural order + 1.
std::int64_t nextMessageId(FileManager& f) {
  // previous right after positionStart reads the last record in storage order; on an empty file it
  // fails and the result is 1.
  if (!f.positionStart().ok() || !f.previous().ok()) return 1;
  return f.buffer().number(INB::ID) + 1;
}

TEST_F(Store, ContactNumbersFollowTheHighest) {
  FileManager& con = opened(FileId::CONTACT);
  EXPECT_EQ(nextContactNumber(con), 1);
  addContact(con, 1, "A");
  addContact(con, 7, "B");
  addContact(con, 2, "C");
  // Records 1, 7 and 2 give 8 whatever order they went in.
  EXPECT_EQ(nextContactNumber(con), 8);
  FileManager& grp = opened(FileId::GRUP_KONTAK);
  auto nextGroup = [&] {
    // IKODE_GRUP is read in the same way: after codes 3, 9 and 4 the highest is 9, which gives 10.
    if (!grp.positionKeyStart(GRPKONT::IKODE_GRUP).ok() || !grp.next().ok()) return std::int64_t{1};
    return grp.buffer().number(GRPKONT::KODE_GRUP) + 1;
  };
  EXPECT_EQ(nextGroup(), 1);
  for (int code : {3, 9, 4}) {
    grp.buffer().blank();
    grp.buffer().setNumber(GRPKONT::KODE_GRUP, code);
    ASSERT_TRUE(grp.add().ok());
  }
  EXPECT_EQ(nextGroup(), 10);
}

TEST_F(Store, MessageIdsFollowTheLastInNaturalOrder) {
  FileManager& inb = opened(FileId::INBOX);
  EXPECT_EQ(nextMessageId(inb), 1);
  addMessage(inb, 5, 100, 1, "1");
  addMessage(inb, 2, 100, 1, "1");
  EXPECT_EQ(nextMessageId(inb), 3);  // not 6: the last record stored holds 2
}

TEST_F(Store, DateTimeKeyListsNewestFirstAndBackwardsOldestFirst) {
  FileManager& inb = opened(FileId::INBOX);
  const std::int32_t d1 = dateNumber(2024, 1, 1), d2 = dateNumber(2024, 1, 2);
  addMessage(inb, 1, d1, timeNumber(8, 0, 0), "a");
  addMessage(inb, 2, d2, timeNumber(7, 0, 0), "b");
  addMessage(inb, 3, d1, timeNumber(9, 0, 0), "c");
  addMessage(inb, 4, d2, timeNumber(7, 0, 0), "d");  // same moment as 2: storage order breaks the tie
  ASSERT_TRUE(inb.positionKeyStart(INB::ITANGGAL_JAM).ok());
  // Newest first: both records on d2 (2 and 4, at the same 7:00) come before those on d1, where 3
  // at 9:00 comes before 1 at 8:00.
  EXPECT_EQ(readAll(inb, INB::ID), (std::vector<std::string>{"2", "4", "3", "1"}));
  ASSERT_TRUE(inb.positionKeyStart(INB::ITANGGAL_JAM).ok());
  std::vector<std::string> back;
  while (inb.previous().ok()) back.push_back(inb.buffer().text(INB::ID));
  // previous from the key's start walks the same key from its far end, so the order is exactly
  // reversed.
  EXPECT_EQ(back, (std::vector<std::string>{"1", "3", "4", "2"}));
  // Turning round mid-way continues from the record last read.
  ASSERT_TRUE(inb.positionKeyStart(INB::ITANGGAL_JAM).ok());
  ASSERT_TRUE(inb.next().ok());
  ASSERT_TRUE(inb.next().ok());
  ASSERT_TRUE(inb.next().ok());
  EXPECT_EQ(inb.buffer().number(INB::ID), 3);
  // After reading 2, 4 and 3, previous gives 4, the record before 3, not 3 again.
  ASSERT_TRUE(inb.previous().ok());
  EXPECT_EQ(inb.buffer().number(INB::ID), 4);
  // Past the end the read fails with "record not available", and stays failed.
  ASSERT_TRUE(inb.positionStart().ok());
  EXPECT_EQ(readAll(inb, INB::ID).size(), 4u);
  EXPECT_EQ(inb.next().code, kRecordNotAvailable);
  EXPECT_EQ(inb.next().code, kRecordNotAvailable);
  // Turning round past the end returns the last record, in either order.
  ASSERT_TRUE(inb.previous().ok());
  EXPECT_EQ(inb.buffer().number(INB::ID), 4);
  ASSERT_TRUE(inb.positionKeyStart(INB::ITANGGAL_JAM).ok());
  EXPECT_EQ(readAll(inb, INB::ID).size(), 4u);
  ASSERT_TRUE(inb.previous().ok());
  // After a forward run on the date key, previous gives 1, the last record in that key's order
  // rather than in storage order.
  EXPECT_EQ(inb.buffer().number(INB::ID), 1);
}

// Each open resets the position, whether the last walk ran out or not.
TEST_F(Store, AFileOpenedAgainReadsFromItsStartWhateverTheLastWalkDid) {
  FileManager& inb = opened(FileId::INBOX);
  addMessage(inb, 1, dateNumber(2024, 1, 1), timeNumber(8, 0, 0), "a");
  addMessage(inb, 2, dateNumber(2024, 1, 1), timeNumber(9, 0, 0), "b");
  ASSERT_EQ(inb.close(), 0);
  ASSERT_EQ(inb.open(), 0);
  ASSERT_TRUE(inb.positionStart().ok());
  EXPECT_EQ(readAll(inb, INB::ID).size(), 2u);  // ran out forward, nothing written since the open
  ASSERT_EQ(inb.close(), 0);
  ASSERT_EQ(inb.open(), 0);
  // With no positionStart at all, next after the open reads the first stored record.
  ASSERT_TRUE(inb.next().ok());
  EXPECT_EQ(inb.buffer().number(INB::ID), 1);
}

TEST_F(Store, ReadingGoesOnAcrossWritesFromThePosition) {
  FileManager& con = opened(FileId::CONTACT);
  // Names run from "b" to "g" ('a' + 1 to 'a' + 6), with numbers 1 to 6.
  for (int i = 1; i <= 6; ++i) addContact(con, i, std::string(1, static_cast<char>('a' + i)));  // b..g
  ASSERT_TRUE(con.positionKeyStart(CON::INAMA).ok());
  ASSERT_TRUE(con.next().ok());  // b
  ASSERT_TRUE(con.next().ok());  // c
  // Removes "c", the record last read; the walk goes on from where "c" stood.
  ASSERT_TRUE(con.remove().ok());
  addContact(con, 10, "a");  // before the position: not met again
  addContact(con, 11, "cc");  // after it: met
  ASSERT_TRUE(con.positionKeyStart(CON::INAMA).ok());
  // The first read is now "a" (number 10) and the second is "b".
  ASSERT_TRUE(con.next().ok());
  ASSERT_TRUE(con.next().ok());
  EXPECT_EQ(con.buffer().text(CON::NAMA), "b");
  // "bb" sorts after the current "b", so the walk below meets it; the removed "c" is no longer
  // there.
  addContact(con, 12, "bb");
  std::vector<std::string> rest;
  while (con.next().ok()) rest.push_back(con.buffer().text(CON::NAMA));
  EXPECT_EQ(rest, (std::vector<std::string>{"bb", "cc", "d", "e", "f", "g"}));
}

TEST_F(Store, PositionByKeyValue) {
  FileManager& con = opened(FileId::CONTACT);
  addContact(con, 1, "zeta");
  addContact(con, 2, "\xC3\x89mile");  // Émile
  addContact(con, 3, "adam");
  addContact(con, 4, "Eve");
  addContact(con, 5, "\xC3\xA9" "clair");  // éclair
  addContact(con, 6, "EMILE");
  ASSERT_TRUE(con.positionKeyStart(CON::INAMA).ok());
  // The key folds case and accents: adam, éclair, Émile, EMILE, Eve, zeta. Émile and EMILE tie on
  // the folded key, so storage order puts 2 before 6.
  EXPECT_EQ(readAll(con, CON::NO), (std::vector<std::string>{"3", "5", "2", "6", "4", "1"}));
  struct Case {
    std::string value;
    std::vector<std::string> from;
  };
  // Each value positions at the first record whose folded name is at or after it. "EM" and "emile"
  // land on the same record, and the empty value lands on the first record.
  const Case cases[] = {
      {"emile", {"2", "6", "4", "1"}},  // at the value, ties in storage order
      {"EM", {"2", "6", "4", "1"}},
      {"f", {"1"}},
      {"\xC3\xBF", {"1"}},  // ÿ folds to y: only zeta is at or after it
      {"", {"3", "5", "2", "6", "4", "1"}},
  };
  for (const Case& c : cases) {
    // Only NAMA is set between cases, and INAMA is the key being searched.
    con.buffer().setText(CON::NAMA, c.value);
    ASSERT_TRUE(con.positionKeyValue(CON::INAMA).ok());
    EXPECT_EQ(readAll(con, CON::NO), c.from) << c.value;
  }
  // Descending number key: at or after 4 means 4 and lower.
  con.buffer().setNumber(CON::NO, 4);
  // The number key is descending, so positioning at 4 and reading forward gives 4 and then the
  // lower numbers.
  ASSERT_TRUE(con.positionKeyValue(CON::PRIMARYKEY).ok());
  EXPECT_EQ(readAll(con, CON::NO), (std::vector<std::string>{"4", "3", "2", "1"}));
}

TEST_F(Store, MultiRecipientDraftReadsByIdInStorageOrder) {
  FileManager& m = opened(FileId::DRAFT_MULTI);
  // Pairs are (ID, NO); the ID 2 rows are stored first, third and fifth, and the buffer is not
  // blanked between adds.
  const std::pair<int, int> rows[] = {{2, 1}, {1, 1}, {2, 2}, {3, 1}, {2, 3}};
  for (auto [id, no] : rows) {
    m.buffer().setNumber(DRFMUL::ID, id);
    m.buffer().setNumber(DRFMUL::NO, no);
    m.buffer().setText(DRFMUL::NO_HANDPHONE, std::to_string(id * 10 + no));
    ASSERT_TRUE(m.add().ok());
  }
  m.buffer().setNumber(DRFMUL::ID, 2);
  // The loop below stops at the first record with another ID, so it collects only the ID 2 run, in
  // storage order 21, 22, 23.
  ASSERT_TRUE(m.positionKeyValue(DRFMUL::IID).ok());
  std::vector<std::string> got;
  while (m.next().ok() && m.buffer().number(DRFMUL::ID) == 2) got.push_back(m.buffer().text(DRFMUL::NO_HANDPHONE));
  EXPECT_EQ(got, (std::vector<std::string>{"21", "22", "23"}));
}

TEST_F(Store, UniqueKeysRefuseDuplicatesOthersAllowThem) {
  FileManager& con = opened(FileId::CONTACT);
  addContact(con, 1, "A");
  con.buffer().setNumber(CON::NO, 1);
  // The buffer still holds the contact just added, so the add repeats number 1 and is refused with
  // a non-empty message.
  Status s = con.add();
  EXPECT_EQ(s.code, kDuplicateKey);
  EXPECT_FALSE(s.text.empty());
  FileManager& grp = opened(FileId::GRUP_KONTAK);
  grp.buffer().setNumber(GRPKONT::KODE_GRUP, 1);
  EXPECT_TRUE(grp.add().ok());
  EXPECT_TRUE(grp.add().ok());  // group codes are kept distinct by the program, not the store
  long n = 0;
  ASSERT_TRUE(grp.count(n).ok());
  // Both adds of code 1 are stored.
  EXPECT_EQ(n, 2);
}

TEST_F(Store, ChangeAndDeleteTheRecordLastRead) {
  FileManager& con = opened(FileId::CONTACT);
  // change acts on the record last read; with nothing read yet it fails.
  EXPECT_EQ(con.change().code, kRecordNotAvailable);
  addContact(con, 1, "A");
  addContact(con, 2, "B");
  ASSERT_TRUE(con.positionStart().ok());
  ASSERT_TRUE(con.next().ok());
  con.buffer().setText(CON::NAMA, "Andi");
  // The buffer holds record 1 from the next just before, so only its name changes.
  ASSERT_TRUE(con.change().ok());
  ASSERT_TRUE(con.next().ok());
  ASSERT_TRUE(con.remove().ok());
  // The removed record is no longer one that can be acted on, so a second remove fails.
  EXPECT_EQ(con.remove().code, kRecordNotAvailable);
  ASSERT_TRUE(con.positionStart().ok());
  EXPECT_EQ(readAll(con, CON::NAMA), std::vector<std::string>{"Andi"});
}

TEST_F(Store, ContactAndAliasShareRecordsWithOwnPositions) {
  FileManager& con = opened(FileId::CONTACT);
  FileManager& alias = opened(FileId::CONTACT_ALIAS);
  addContact(con, 1, "A", "0811");
  addContact(con, 2, "B", "0822");
  ASSERT_TRUE(alias.positionStart().ok());
  ASSERT_TRUE(con.positionStart().ok());
  ASSERT_TRUE(alias.next().ok());
  ASSERT_TRUE(alias.next().ok());
  ASSERT_TRUE(con.next().ok());
  // Records added through con are read through the alias, while each keeps its own position: the
  // alias is on B and con is on A.
  EXPECT_EQ(alias.buffer().text(CONALIAS::NAMA), "B");
  EXPECT_EQ(con.buffer().text(CON::NAMA), "A");
  // A lookup through the alias by phone number.
  alias.buffer().setText(CONALIAS::NO_HANDPHONE, "0811");
  ASSERT_TRUE(alias.positionKeyValue(CONALIAS::INO_HANDPHONE).ok());
  ASSERT_TRUE(alias.next().ok());
  EXPECT_EQ(alias.buffer().text(CONALIAS::NAMA), "A");
  // The alias is opened shared: emptying needs the exclusive declaration.
  EXPECT_EQ(alias.empty().code, kExclusiveRequired);
  // Emptying through con also clears what the alias sees, so its count is 0.
  ASSERT_TRUE(con.empty().ok());
  long n = -1;
  ASSERT_TRUE(alias.count(n).ok());
  EXPECT_EQ(n, 0);
}

TEST_F(Store, BatchIsCommittedByFlushAndByClose) {
  FileManager& con = opened(FileId::CONTACT);
  ASSERT_TRUE(con.beginBatch().ok());
  for (int i = 1; i <= 100; ++i) addContact(con, i, "n" + std::to_string(i));
  ASSERT_TRUE(con.flush().ok());
  ASSERT_TRUE(con.beginBatch().ok());
  addContact(con, 101, "late");
  EXPECT_EQ(con.close(), 0);  // closing ends the batch
  FileManager& again = opened(FileId::CONTACT);
  long n = 0;
  ASSERT_TRUE(again.count(n).ok());
  // The 100 flushed records plus the one committed by close.
  EXPECT_EQ(n, 101);
}

TEST_F(Store, ACommitThatFailsAtCloseIsReported) {
  FileManager& inbox = opened(FileId::INBOX);
  // One message is committed before the fork, so a count of 1 in the parent shows that nothing
  // from the child's batch reached the file.
  addMessage(inbox, 1, 80000, 100, "081");
  (void)inbox.close();
  // In a child whose files may not grow (a full disk), closing must not
  // report the lost batch as written.
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  // The child works on its own copy of the fixture and reports back only through exit codes 10 to
  // 14; the parent expects 0.
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write past the size limit fails with an error instead of killing the
    // child.
    if (inbox.open() != 0 || !inbox.beginBatch().ok()) ::_exit(10);
    for (int i = 2; i <= 40; ++i) addMessage(inbox, i, 80000, 100, std::string(40, '0'));
    // The batch waits in memory; its commit must write more than one page to the log.
    const rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // Drops errors inherited from the parent, so the checks below count only what close showed.
    display_.shown.clear();
    (void)inbox.close();
    // Exactly one error, with the access-error title and the file name, and ended still 0: close
    // reports the failure but does not end the program.
    if (display_.shown.size() != 1) ::_exit(11);
    if (display_.shown[0].title != "File Access Error") ::_exit(12);
    if (display_.shown[0].text.find("INBOX could not be closed") == std::string::npos) ::_exit(13);
    if (display_.ended != 0) ::_exit(14);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  long n = 0;
  ASSERT_EQ(inbox.open(), 0);
  ASSERT_TRUE(inbox.count(n).ok());
  EXPECT_EQ(n, 1);
}

// The bytes of a record file and its write-ahead log, as a hex viewer sees them.
std::string fileAndLogBytes(const std::string& path) {
  std::string all;
  // A missing log adds nothing, because the stream fails to open and yields no bytes.
  for (const std::string& name : {path, path + "-wal"}) {
    std::ifstream in(name, std::ios::binary);
    all.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return all;
}

TEST_F(Store, EmptiedAndDeletedTextsAreGoneFromTheFileAndItsLog) {
  FileManager& inbox = opened(FileId::INBOX);
  ASSERT_TRUE(inbox.beginBatch().ok());
  for (int i = 1; i <= 400; ++i) {
    RecordBuffer& b = inbox.buffer();
    b.blank();
    b.setNumber(INB::ID, i);
    b.setText(INB::TEXT, "RAHASIA " + std::to_string(i) + std::string(300, '.'));
    ASSERT_TRUE(inbox.add().ok());
  }
  ASSERT_TRUE(inbox.flush().ok());
  // The check for presence makes the later absence meaningful. The trailing dot keeps "RAHASIA 7."
  // from also matching records 70 to 79.
  ASSERT_NE(fileAndLogBytes("data/inbox.dat").find("RAHASIA 7."), std::string::npos);
  ASSERT_TRUE(inbox.positionStart().ok());
  // Walks storage order until ID 7, leaving it as the record that remove acts on.
  do {
    ASSERT_TRUE(inbox.next().ok());
  } while (inbox.buffer().number(INB::ID) != 7);
  ASSERT_TRUE(inbox.beginBatch().ok());
  ASSERT_TRUE(inbox.remove().ok());
  ASSERT_TRUE(inbox.flush().ok());
  EXPECT_EQ(fileAndLogBytes("data/inbox.dat").find("RAHASIA 7."), std::string::npos);
  // Record 8 must remain, so that the check above cannot pass simply because everything was
  // erased.
  EXPECT_NE(fileAndLogBytes("data/inbox.dat").find("RAHASIA 8."), std::string::npos);
  // A single delete outside a batch (deleting one message for good) too.
  ASSERT_TRUE(inbox.next().ok());
  // The next read after the remove gives 8, the record that followed 7.
  ASSERT_EQ(inbox.buffer().number(INB::ID), 8);
  ASSERT_TRUE(inbox.remove().ok());
  EXPECT_EQ(fileAndLogBytes("data/inbox.dat").find("RAHASIA 8."), std::string::npos);
  EXPECT_NE(fileAndLogBytes("data/inbox.dat").find("RAHASIA 9."), std::string::npos);

  // The size before emptying, compared below with the size after.
  struct stat before{};
  ASSERT_EQ(::stat("data/inbox.dat", &before), 0);
  ASSERT_TRUE(inbox.beginBatch().ok());
  ASSERT_TRUE(inbox.empty().ok());
  ASSERT_TRUE(inbox.flush().ok());
  // Still open, as the program holds it.
  EXPECT_EQ(fileAndLogBytes("data/inbox.dat").find("RAHASIA"), std::string::npos);
  struct stat after{};
  ASSERT_EQ(::stat("data/inbox.dat", &after), 0);
  // After emptying and flushing, the file is less than a quarter of its earlier size.
  EXPECT_LT(after.st_size * 4, before.st_size);  // the file shrank
  long n = -1;
  ASSERT_TRUE(inbox.count(n).ok());
  EXPECT_EQ(n, 0);
  // The emptied file still takes new records while it stays open.
  addMessage(inbox, 1, 80000, 100, "081");  // and it is usable as before
  ASSERT_TRUE(inbox.count(n).ok());
  EXPECT_EQ(n, 1);
}

TEST_F(Store, FilesArePlainSqliteOwnerOnly) {
  FileManager& con = opened(FileId::CONTACT);
  addContact(con, 1, "A");
  (void)con.close();
  struct stat sb;
  ASSERT_EQ(stat("data/contact.dat", &sb), 0);
  // Read and write for the owner only, nothing for group or others.
  EXPECT_EQ(sb.st_mode & 0777, 0600u);
  sqlite3* db = nullptr;
  // Opened read-only through the plain SQLite library: the table and columns are visible directly.
  ASSERT_EQ(sqlite3_open_v2("data/contact.dat", &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT NO, NAMA, NO_HANDPHONE, ALAMAT, KODE_GRUP FROM CONTACT", -1, &st, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(st, 0), 1);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)), "A");
  sqlite3_finalize(st);
  // No password in clear anywhere in the file.
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM ledra_meta WHERE value LIKE '%TinyCAT%'", -1, &st, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  // No value in ledra_meta contains that text.
  EXPECT_EQ(sqlite3_column_int(st, 0), 0);
  sqlite3_finalize(st);
  sqlite3_close(db);
}

TEST_F(Store, DraftsOfKilledCreationsAreCleared) {
  // A name with ".new-" and more after it is taken as a draft, together with its "-wal"; ".keep"
  // does not match and must survive.
  std::ofstream("data/inbox.dat.new-Ab12Cd") << "half made";
  std::ofstream("data/inbox.dat.new-Ab12Cd-wal") << "log";
  std::ofstream("data/inbox.dat.keep") << "not a draft";
  FileManager& inb = opened(FileId::INBOX);
  long n = -1;
  ASSERT_TRUE(inb.count(n).ok());
  // Both drafts are gone once the file has been opened and used.
  EXPECT_FALSE(std::filesystem::exists("data/inbox.dat.new-Ab12Cd"));
  EXPECT_FALSE(std::filesystem::exists("data/inbox.dat.new-Ab12Cd-wal"));
  EXPECT_TRUE(std::filesystem::exists("data/inbox.dat.keep"));
}

TEST_F(Store, NameBoundFilesReadTheirGlobalAtEachOpen) {
  // The INBOX_TMP file name is taken from this global each time the file is opened.
  glo::INBOX_TMP = dir_ + "/it1.tmp";
  FileManager& f = opened(FileId::INBOX_TMP);
  addMessage(f, 1, 1, 1, "x");
  (void)f.close();
  glo::INBOX_TMP = dir_ + "/it2.tmp";
  FileManager& g = opened(FileId::INBOX_TMP);
  long n = -1;
  ASSERT_TRUE(g.count(n).ok());
  // The second open uses it2.tmp, which is empty, while it1.tmp stays on disk with its record.
  EXPECT_EQ(n, 0);
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/it1.tmp"));
  EXPECT_EQ(g.fileNameValue(), dir_ + "/it2.tmp");
}

TEST_F(Store, ConfigFileMadeByAToolOpensAndTakesUpperCaseKeysOnce) {
  // createRecordFile builds a CONFIG file at any path given; a path into a missing folder fails
  // with kPathNotFound.
  ASSERT_TRUE(createRecordFile(FileId::CONFIG, "config.dat").ok());
  EXPECT_EQ(createRecordFile(FileId::CONFIG, "nofolder/config.dat").code, kPathNotFound);
  // The file made by the tool opens like one made by the program; the last check confirms that no
  // error was shown.
  FileManager& cfg = opened(FileId::CONFIG);
  cfg.buffer().setText(CONF::ID_CON, "MODEM_PORT");
  cfg.buffer().setText(CONF::ID_VALUE, "COM1");
  ASSERT_TRUE(cfg.add().ok());
  cfg.buffer().setText(CONF::ID_CON, "modem_port");  // the key ignores case: still a duplicate
  // The same key in lower case is still a duplicate.
  EXPECT_EQ(cfg.add().code, kDuplicateKey);
  cfg.buffer().blank();
  cfg.buffer().setText(CONF::ID_CON, "MODEM_PORT");
  ASSERT_TRUE(cfg.positionKeyValue(CONF::PRIMARY).ok());
  ASSERT_TRUE(cfg.next().ok());
  EXPECT_EQ(cfg.buffer().text(CONF::ID_VALUE), "COM1");
  EXPECT_TRUE(display_.shown.empty());
}

TEST_F(Store, TextFilesThroughTheirAccessObjects) {
  // A CSV name in another folder opens that file; no folder is prefixed.
  std::filesystem::create_directory(dir_ + "/elsewhere");
  // The name from the global is used as given, outside data/.
  glo::CONTACT_CSV = dir_ + "/elsewhere/kontak.csv";
  FileManager& csv = opened(FileId::CONTACT_CSV);
  // A comma and quotes in a field come back unchanged after the write and the read.
  csv.buffer().setText(CONCSV::NAMA, "Budi, \"Pak\"");
  csv.buffer().setText(CONCSV::ALAMAT, "Jl. Merdeka 1");
  csv.buffer().setText(CONCSV::NO_HP, "08123");
  ASSERT_TRUE(csv.add().ok());
  csv.buffer().blank();
  ASSERT_TRUE(csv.positionStart().ok());
  ASSERT_TRUE(csv.next().ok());
  EXPECT_EQ(csv.buffer().text(CONCSV::NAMA), "Budi, \"Pak\"");
  EXPECT_EQ(csv.buffer().text(CONCSV::NO_HP), "08123");
  // Text files have no keys, so positioning by any key gives kNotSupported.
  EXPECT_EQ(csv.positionKeyStart(Key{0}).code, kNotSupported);
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/elsewhere/kontak.csv"));

  glo::LOG_PROGRAM = dir_ + "/tirva.log";
  // The log file is named by its global, like the CSV.
  FileManager& log = opened(FileId::LOG_PROGRAM);
  for (const char* line : {"first", "second"}) {
    log.buffer().setText(LOG::BARIS, line);
    ASSERT_TRUE(log.add().ok());
  }
  long n = 0;
  ASSERT_TRUE(log.count(n).ok());
  EXPECT_EQ(n, 2);
  ASSERT_TRUE(log.positionStart().ok());
  ASSERT_TRUE(log.previous().ok());
  // positionStart followed by previous reads the last line, as it does on record files.
  EXPECT_EQ(log.buffer().text(LOG::BARIS), "second");
}

}  // namespace
}  // namespace ledra
