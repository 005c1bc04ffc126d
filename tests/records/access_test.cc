// The access and relation objects: use counting, lazy open, the open ladder
// with its error reports, locks between processes, relation walks, and the
// module's start and stop.
#include <sqlite3.h>

#include <fstream>
#include <thread>

#include "../../records/collation.h"
#include "ledra/globals.h"
#include "ledra/ini_file.h"
#include "ledra/store.h"
#include "record_test_support.h"

namespace ledra {
namespace {

using testing::Child;
using testing::WorkFolder;

// Helpers that make a record file through the library and reach its SQLite file directly to damage
// it.
class Access : public WorkFolder {
 protected:
  // Adds `records` records in one batch: number field 0 gets 1, 2, 3 … and text field 3 gets "08"
  // plus i % 50, so 20 records give "081" to "0820" and the values repeat every 50 records.
  void makeFile(FileId id, int records = 1) {
    FileManager& f = access(id);
    ASSERT_EQ(f.open(), 0);
    ASSERT_TRUE(f.beginBatch().ok());
    for (int i = 1; i <= records; ++i) {
      f.buffer().blank();
      f.buffer().setNumber(Field{0}, i);
      f.buffer().setText(Field{3}, "08" + std::to_string(i % 50));
      ASSERT_TRUE(f.add().ok());
    }
    // The batch is flushed before the close, so the records are in the file when the next open
    // reads it.
    ASSERT_TRUE(f.flush().ok());
    (void)f.close();
  }
  // Overwrites the leaf pages of one index of an INBOX file with junk.
  static void spoilIndexLeaves(const char* path, const char* index) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path, &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    const std::string query = std::string("SELECT pageno FROM dbstat WHERE name = '") + index + "' ORDER BY pageno";
    ASSERT_EQ(sqlite3_prepare_v2(db, query.c_str(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    std::vector<int> pages;
    while (sqlite3_step(st) == SQLITE_ROW) pages.push_back(sqlite3_column_int(st, 0));
    sqlite3_finalize(st);
    sqlite3_close(db);
    // More than two pages are needed so that the damaged leaves lie under an intact root; the
    // 3000-record files give that.
    ASSERT_GT(pages.size(), 2u);
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    const std::string junk(4096, '\x5A');
    for (std::size_t i = 1; i < pages.size(); ++i) {  // leave the root, spoil the leaves
      file.seekp(static_cast<std::streamoff>(pages[i] - 1) * 4096);
      file.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
  }
  static void sql(const char* path, const std::string& statement) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path, &db), SQLITE_OK);
    registerCollation(db);  // writes touch the text keys' indexes
    EXPECT_EQ(sqlite3_exec(db, statement.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  }
};

// Each open() adds one use and each close() takes one away; the file itself opens at the first
// real use and closes when the uses drop to zero.
TEST_F(Access, UseCountingAndLazyOpen) {
  FileManager& inb = access(FileId::INBOX);
  EXPECT_EQ(inb.close(), 0);  // closing what is not open changes nothing
  EXPECT_EQ(inb.opened(), 0);
  EXPECT_EQ(inb.open(), 0);
  EXPECT_EQ(inb.open(), 0);
  EXPECT_FALSE(inb.physicallyOpen());  // lazy: nothing opened yet
  EXPECT_FALSE(std::filesystem::exists("data/inbox.dat"));
  long n = -1;
  ASSERT_TRUE(inb.count(n).ok());  // first use opens, creating the missing file
  EXPECT_EQ(n, 0);
  EXPECT_TRUE(inb.physicallyOpen());
  EXPECT_TRUE(std::filesystem::exists("data/inbox.dat"));
  EXPECT_EQ(inb.close(), 0);
  // One use is still counted, so the file stays open.
  EXPECT_TRUE(inb.physicallyOpen());
  EXPECT_EQ(inb.close(), 0);
  EXPECT_FALSE(inb.physicallyOpen());
  // Creating the missing file shows no notice.
  EXPECT_TRUE(display_.shown.empty());
  // The per-file set-up took the declared settings.
  EXPECT_TRUE(inb.initialized());
  EXPECT_EQ(inb.openMode(), 0x12);
  EXPECT_EQ(inb.primaryKey(), 1);
  EXPECT_EQ(access(FileId::OUTBOX).openMode(), 0x42);
}

TEST_F(Access, UseBeforeOpenIsAProgramError) {
  FileManager& inb = access(FileId::INBOX);
  // A use before any open() fails and is reported as ending the application.
  EXPECT_EQ(inb.next().code, kFileNotOpen);
  ASSERT_EQ(display_.shown.size(), 1u);
  EXPECT_EQ(display_.shown[0].title, "File Usage Error");
  EXPECT_NE(display_.shown[0].text.find("Attempt to use file (INBOX) before it was opened"), std::string::npos);
  EXPECT_EQ(display_.ended, 1);
}

TEST_F(Access, OpenFailuresReportTheirErrors) {
  struct Case {
    const char* name;
    std::function<void(const std::string& dir)> prepare;
    FileId file;
    const char* title;
    const char* textPart;
  };
  // The cases run in this order in one folder; the last one removes the data folder, so it must
  // come after the others.
  const Case cases[] = {
      {"missing config.dat is never created", [](const std::string&) {}, FileId::CONFIG, "File Access Error",
       "File CONFIG could not be opened"},
      {"not a database",
       [](const std::string&) {
         std::ofstream("data/sent.dat") << "Name,Address\nthis is no database\n";
         // Owner-only permissions keep the mode check from refusing the file first with a
         // different notice.
         std::filesystem::permissions("data/sent.dat", std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
       },
       FileId::SENT_ITEM, "File Access Error", "not a record file"},
      {"a database that is not ours",
       [](const std::string&) {
         sql("data/draft.dat", "CREATE TABLE DRAFT(x)");
         std::filesystem::permissions("data/draft.dat", std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
       },
       FileId::DRAFT,
       "File Access Error", "not a record file"},
      {"missing data folder", [](const std::string&) { std::filesystem::remove_all("data"); }, FileId::INBOX,
       "File Creation Error", "Error: (Path not found (3)) creating INBOX."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    display_.shown.clear();
    c.prepare(dir_);
    FileManager& f = access(c.file);
    // open() only counts a use, so it succeeds here; the failure shows at the first real use.
    ASSERT_EQ(f.open(), 0);
    long n;
    EXPECT_EQ(f.count(n).code, kFileNotOpen);
    ASSERT_FALSE(display_.shown.empty());
    EXPECT_EQ(display_.shown.back().title, c.title);
    EXPECT_NE(display_.shown.back().text.find(c.textPart), std::string::npos) << display_.shown.back().text;
    EXPECT_NE(display_.shown.back().text.find("Press OK to end this application"), std::string::npos);
    (void)f.close();
  }
  EXPECT_FALSE(std::filesystem::exists("config.dat"));
}

// The file is made under the default password and then opened under another one.
TEST_F(Access, AnotherOwnerPasswordIsRefused) {
  makeFile(FileId::TRASH);
  setOwnerPassword("another secret");
  FileManager& f = access(FileId::TRASH);
  ASSERT_EQ(f.open(), 0);
  long n;
  EXPECT_EQ(f.count(n).code, kFileNotOpen);
  // The password is restored before any ASSERT below can end the test early.
  setOwnerPassword(kDefaultOwnerPassword);
  ASSERT_EQ(display_.shown.size(), 1u);
  EXPECT_EQ(display_.shown[0].title, "File Access Error");
  EXPECT_NE(display_.shown[0].text.find("created under another owner password (1001)"), std::string::npos)
      << display_.shown[0].text;
  // The notice must not contain the password text.
  EXPECT_EQ(display_.shown[0].text.find("another secret"), std::string::npos);
  (void)f.close();
  // After the close the uses are back to zero, so this open tries again, now with the right
  // password, and finds the one record.
  ASSERT_EQ(f.open(), 0);
  EXPECT_TRUE(f.count(n).ok());
  EXPECT_EQ(n, 1);
}

// Each case is refused with a notice that does not end the application, and the file stays
// unusable for that use.
TEST_F(Access, UnsafeRecordFilesAreRefusedWithANoticeNeverAFatalEnd) {
  struct Case {
    const char* name;
    FileId file;
    std::function<void()> prepare;
    const char* textPart;
  };
  const Case cases[] = {
      {"a symbolic link to a record file", FileId::TRASH,
       [&] {
         makeFile(FileId::TRASH);
         std::filesystem::rename("data/trash.dat", "real.dat");
         // The link's target is relative to data/, so it points at real.dat in the work folder.
         std::filesystem::create_symlink("../real.dat", "data/trash.dat");
       },
       "symbolic link"},
      {"a link planted under a temporary file's name", FileId::INBOX_TMP,
       [&] {
         // The temporary file's path is moved into the work folder and a link to a missing target
         // put under its name.
         glo::INBOX_TMP = dir_ + "/it4711.tmp";
         std::filesystem::create_symlink(dir_ + "/planted", dir_ + "/it4711.tmp");
       },
       "symbolic link"},
      {"readable by others", FileId::INBOX,
       [&] {
         makeFile(FileId::INBOX);
         std::filesystem::permissions("data/inbox.dat", std::filesystem::perms(0644));
       },
       "mode 0644"},
      {"writable by the group", FileId::DRAFT,
       [&] {
         makeFile(FileId::DRAFT);
         std::filesystem::permissions("data/draft.dat", std::filesystem::perms(0620));
       },
       "mode 0620"},
      {"another user's file", FileId::SENT_ITEM,
       [&] {
         makeFile(FileId::SENT_ITEM);
         if (::geteuid() == 0) {
           // Giving the file to another user needs root.
           ASSERT_EQ(::chown("data/sent.dat", 65534, 65534), 0);
         }
       },
       "another user"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without root the file would stay the test user's own, so the case is skipped.
    if (std::string(c.textPart) == "another user" && ::geteuid() != 0) continue;  // needs a second user
    c.prepare();
    display_.shown.clear();
    FileManager& f = access(c.file);
    (void)f.open();
    long n;
    EXPECT_EQ(f.count(n).code, kFileNotOpen);
    EXPECT_EQ(f.count(n).code, kFileNotOpen);  // told once, not at every use
    ASSERT_EQ(display_.shown.size(), 1u);
    EXPECT_EQ(display_.shown[0].title, "File Load Error");
    EXPECT_NE(display_.shown[0].text.find(c.textPart), std::string::npos) << display_.shown[0].text;
    EXPECT_EQ(display_.shown[0].text.find("end this application"), std::string::npos);
    EXPECT_EQ(display_.ended, 0);
    (void)f.close();
    // The close after a refused open brings the uses back to zero.
    EXPECT_EQ(f.opened(), 0);
  }
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/planted"));  // nothing written through the link
}

// With one index dropped, the first keyed read shows "Invalid Key", rebuilds the index and goes
// on.
TEST_F(Access, MissingKeyIsRebuiltAfterNotice) {
  makeFile(FileId::INBOX, 20);
  sql("data/inbox.dat", "DROP INDEX INBOX_INO_HANDPHONE");
  FileManager& f = access(FileId::INBOX);
  ASSERT_EQ(f.open(), 0);
  f.buffer().setText(INB::NO_HANDPHONE, "085");
  // The search value comes from the buffer, so it finds "085", which makeFile gave to record 5.
  ASSERT_TRUE(f.positionKeyValue(INB::INO_HANDPHONE).ok());
  ASSERT_TRUE(f.next().ok());
  EXPECT_EQ(f.buffer().text(INB::NO_HANDPHONE), "085");
  EXPECT_EQ(titles(), std::vector<std::string>{"Invalid Key"});
  EXPECT_NE(display_.shown[0].text.find("INBOX key file is invalid. Key must be rebuilt."), std::string::npos);
  EXPECT_EQ(display_.ended, 0);
}

TEST_F(Access, KeyThatCannotBeRebuiltIsFatal) {
  makeFile(FileId::INBOX, 3);
  // Without its unique index the file takes a second record with ID 1; the
  // key can then no longer be made.
  sql("data/inbox.dat", "DROP INDEX INBOX_PRIMARYKEY; INSERT INTO INBOX(ID) VALUES(1)");
  FileManager& f = access(FileId::INBOX);
  ASSERT_EQ(f.open(), 0);
  long n;
  EXPECT_EQ(f.count(n).code, kFileNotOpen);
  // The rebuild fails, so a second notice follows and the application is reported ended.
  EXPECT_EQ(titles(), (std::vector<std::string>{"Invalid Key", "Key was not built"}));
  EXPECT_NE(display_.shown[1].text.find("repairing key for INBOX"), std::string::npos) << display_.shown[1].text;
  EXPECT_EQ(display_.ended, 1);
}

TEST_F(Access, DamagedIndexPagesAreRebuiltInUse) {
  // 3000 records make the index span enough pages for spoilIndexLeaves.
  makeFile(FileId::INBOX, 3000);
  spoilIndexLeaves("data/inbox.dat", "INBOX_INO_HANDPHONE");
  FileManager& f = access(FileId::INBOX);
  ASSERT_EQ(f.open(), 0);
  ASSERT_TRUE(f.positionKeyStart(INB::INO_HANDPHONE).ok());
  int read = 0;
  Status s;
  while ((s = f.next()).ok()) ++read;
  EXPECT_EQ(s.code, kRecordNotAvailable);
  EXPECT_EQ(read, 3000);
  EXPECT_EQ(titles(), std::vector<std::string>{"Invalid Key"});
  EXPECT_EQ(display_.ended, 0);
}

TEST_F(Access, KeyRepairKeepsRecordNumbersSoTheRetriedChangeHitsTheRecordRead) {
  makeFile(FileId::INBOX, 3000);
  // Deleted records leave gaps that renumbering would close.
  sql("data/inbox.dat", "DELETE FROM INBOX WHERE ID BETWEEN 2 AND 10");
  spoilIndexLeaves("data/inbox.dat", "INBOX_INO_HANDPHONE");
  FileManager& f = access(FileId::INBOX);
  ASSERT_EQ(f.open(), 0);
  ASSERT_TRUE(f.positionStart().ok());
  // Reads in the file's own order until record 100 is in the buffer.
  do {
    ASSERT_TRUE(f.next().ok());
  } while (f.buffer().number(INB::ID) != 100);
  // The change must move the record's entry in the spoilt key: the key is
  // repaired on the spot and the change made once more.
  f.buffer().setText(INB::NO_HANDPHONE, "changed");
  ASSERT_TRUE(f.change().ok());
  EXPECT_EQ(titles(), std::vector<std::string>{"Invalid Key"});
  (void)f.close();

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open("data/inbox.dat", &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  // NOT INDEXED reads by scanning the table, not through any index.
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT ID, rowid FROM INBOX NOT INDEXED WHERE NO_HANDPHONE = 'changed'", -1,
                               &st, nullptr),
            SQLITE_OK);
  std::vector<std::pair<long, long>> changed;
  while (sqlite3_step(st) == SQLITE_ROW) changed.push_back({sqlite3_column_int64(st, 0), sqlite3_column_int64(st, 1)});
  sqlite3_finalize(st);
  sqlite3_close(db);
  // Exactly one record was changed, and it is the one that was read: ID 100 at rowid 100.
  EXPECT_EQ(changed, (std::vector<std::pair<long, long>>{{100, 100}}));
}

TEST_F(Access, ExclusiveFileHeldElsewhereFallsBackToReadOnly) {
  makeFile(FileId::CONTACT);
  // The child holds CONTACT_ALIAS for the time given as its last argument; ready() confirms it has
  // the file before the test goes on.
  Child holder({testing::childProgram(), "hold", dir_, "CONTACT_ALIAS", "30"});
  ASSERT_TRUE(holder.ready());
  FileManager& con = access(FileId::CONTACT);
  ASSERT_EQ(con.open(), 0);
  long n = 0;
  ASSERT_TRUE(con.count(n).ok());
  EXPECT_EQ(n, 1);
  // Write access is refused while the alias is held elsewhere, so the file is opened read-only
  // with a notice and an add is refused.
  EXPECT_TRUE(con.readOnly());
  EXPECT_EQ(titles(), std::vector<std::string>{"Access Denied"});
  EXPECT_NE(display_.shown[0].text.find("Could not get write access to CONTACT so trying read-only."),
            std::string::npos);
  con.buffer().setNumber(CON::NO, 2);
  EXPECT_EQ(con.add().code, kAccessDenied);
}

TEST_F(Access, LockReleasedWithinTheRecoveryWaitOpensNormally) {
  makeFile(FileId::CONTACT);
  Child holder({testing::childProgram(), "hold", dir_, "CONTACT", "1"});
  ASSERT_TRUE(holder.ready());
  FileManager& con = access(FileId::CONTACT);
  // The recovery wait outlasts the holder, so the open waits for the lock, gets write access and
  // shows no notice.
  con.setLockRecover(30);  // far longer than the holder keeps the file
  ASSERT_EQ(con.open(), 0);
  long n = 0;
  ASSERT_TRUE(con.count(n).ok());
  EXPECT_FALSE(con.readOnly());
  EXPECT_TRUE(display_.shown.empty());
}

TEST_F(Access, SharedOpenOfAFileHeldExclusivelyIsRefused) {
  makeFile(FileId::CONTACT);
  Child holder({testing::childProgram(), "hold", dir_, "CONTACT", "30"});
  ASSERT_TRUE(holder.ready());
  FileManager& alias = access(FileId::CONTACT_ALIAS);
  ASSERT_EQ(alias.open(), 0);
  long n = 0;
  // Here the other process holds CONTACT itself, and the alias open fails with two notices.
  EXPECT_EQ(alias.count(n).code, kFileNotOpen);
  EXPECT_EQ(titles(), (std::vector<std::string>{"Access Denied", "File Access Error"}));
  holder.kill(SIGKILL);
  (void)alias.close();
  ASSERT_EQ(alias.open(), 0);
  EXPECT_TRUE(alias.count(n).ok());  // the lock went with the holder
}

// Both processes open OUTBOX shared, and the add works with no notice.
TEST_F(Access, TwoSharedOpenersWorkSideBySide) {
  makeFile(FileId::OUTBOX);
  Child holder({testing::childProgram(), "hold", dir_, "OUTBOX", "30"});
  ASSERT_TRUE(holder.ready());
  FileManager& out = access(FileId::OUTBOX);
  ASSERT_EQ(out.open(), 0);
  out.buffer().setNumber(OUTB::ID, 2);
  EXPECT_TRUE(out.add().ok());
  EXPECT_TRUE(display_.shown.empty());
}

// Opening the relation object opens CONTACT at once and counts one use for every file reachable
// through relations, each once, without opening them.
TEST_F(Access, RelationObjectCountsEachRelatedFileOncePerPass) {
  RelationManager& rel = relate(FileId::CONTACT);
  EXPECT_EQ(rel.open(0), 0);
  EXPECT_TRUE(access(FileId::CONTACT).physicallyOpen());
  ASSERT_TRUE(rel.relationsFilled());
  std::vector<FileId> order;
  for (const auto& r : rel.relations()) order.push_back(r.file);
  EXPECT_EQ(order, (std::vector<FileId>{FileId::SENT_ITEM_TMP, FileId::INBOX_TMP, FileId::GRUP_KONTAK,
                                        FileId::DBSMS, FileId::INBOX}));
  // Everything reachable from CONTACT is counted once and none is opened yet.
  for (FileId f : {FileId::CONTACT, FileId::SENT_ITEM_TMP, FileId::INBOX_TMP, FileId::GRUP_KONTAK, FileId::DBSMS,
                   FileId::INBOX, FileId::CONTACT_ALIAS, FileId::TRASH, FileId::DRAFT, FileId::HASIL_PENCARIAN,
                   FileId::OUTBOX, FileId::SENT_ITEM}) {
    EXPECT_EQ(access(f).opened(), 1) << declaration(f).label;
    if (f != FileId::CONTACT) {
      EXPECT_FALSE(access(f).physicallyOpen()) << declaration(f).label;
    }
  }
  // CONFIG is not reached from CONTACT.
  EXPECT_EQ(access(FileId::CONFIG).opened(), 0);
  // A second pass counts every file once more, e.g. INBOX goes to 2.
  EXPECT_EQ(rel.open(0), 0);
  EXPECT_EQ(access(FileId::INBOX).opened(), 2);
  // Two closes bring every file in the module back to zero.
  EXPECT_EQ(rel.close(0), 0);
  EXPECT_EQ(rel.close(0), 0);
  for (int i = 0; i < kFileCount; ++i) EXPECT_EQ(access(static_cast<FileId>(i)).opened(), 0);
  EXPECT_FALSE(access(FileId::CONTACT).physicallyOpen());
}

TEST_F(Access, RelationObjectCloseUndoesItsOwnOpenWhenOpensDoNotNest) {
  // Snapshot of every file's use count, in file order.
  auto counts = [] {
    std::vector<int> c;
    for (int i = 0; i < kFileCount; ++i) c.push_back(access(static_cast<FileId>(i)).opened());
    return c;
  };
  RelationManager& contact = relate(FileId::CONTACT);
  RelationManager& group = relate(FileId::GRUP_KONTAK);
  ASSERT_EQ(group.open(0), 0);
  const std::vector<int> groupAlone = counts();
  EXPECT_EQ(group.close(0), 0);
  ASSERT_EQ(counts(), std::vector<int>(kFileCount, 0));

  // CONTACT first, then the group file; CONTACT closes first.
  ASSERT_EQ(contact.open(0), 0);
  ASSERT_EQ(group.open(0), 0);
  // Closing CONTACT while the group file is still open leaves exactly the counts the group file
  // had alone: each relation object undoes only its own opens.
  EXPECT_EQ(contact.close(0), 0);
  EXPECT_EQ(counts(), groupAlone);
  EXPECT_EQ(group.close(0), 0);
  EXPECT_EQ(counts(), std::vector<int>(kFileCount, 0));
  EXPECT_FALSE(access(FileId::CONTACT).physicallyOpen());
  EXPECT_FALSE(access(FileId::GRUP_KONTAK).physicallyOpen());
}

// The module is started in a forked child, so this process stays unstarted, which
// StartsAndStopsOnce checks.
TEST(Module, StartingWithoutObjectsKeepsTheModulesOwn) {
  // Start and stop are once per process: this runs in a child of its own.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Without objects handed in, the module keeps its own error object and INI file.
    init(nullptr, nullptr);
    const bool own = started() && &globalErrors() == &ownErrors() && iniObject() == &ownIni() &&
                     access(FileId::CONTACT).errors() == &ownErrors();
    // _exit reports the result through the exit status.
    _exit(own ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(Module, StartsAndStopsOnce) {
  // The objects handed in stay in use for the rest of the process.
  static ErrorClass first, second;
  static IniFile ini("Tirva.INI"), other("other.INI");
  EXPECT_FALSE(started());
  EXPECT_EQ(&globalErrors(), &ownErrors());
  EXPECT_EQ(iniObject(), &ownIni());
  EXPECT_EQ(ownIni().path(), "ledra.INI");
  init(&first, &ini);
  EXPECT_TRUE(started());
  EXPECT_EQ(&globalErrors(), &first);
  EXPECT_EQ(iniObject(), &ini);
  EXPECT_EQ(access(FileId::EXPORT_TEXT).errors(), &first);
  // A second init changes nothing: the first objects stay in use.
  init(&second, &other);
  EXPECT_EQ(&globalErrors(), &first);
  EXPECT_EQ(iniObject(), &ini);
  EXPECT_FALSE(stopped());
  // A second kill is accepted without effect.
  kill();
  kill();
  EXPECT_TRUE(stopped());
  mainLedra();
  // Clears the file objects' pointers to `first`.
  for (int i = 0; i < kFileCount; ++i) access(static_cast<FileId>(i)).setErrors(nullptr);
}

// access() hands each thread its own file object, while both reach the same INBOX file.
TEST_F(Access, EachThreadHasItsOwnObjectsOnOneSharedFile) {
  FileManager& mine = access(FileId::INBOX);
  ASSERT_EQ(mine.open(), 0);
  mine.buffer().setNumber(INB::ID, 1);
  ASSERT_TRUE(mine.add().ok());
  FileManager* theirs = nullptr;
  long theirCount = -1;
  std::thread other([&] {
    theirs = &access(FileId::INBOX);
    // The other thread's object gets the fixture's error object, so its notices go to the same
    // display.
    theirs->setErrors(&errors_);
    if (theirs->open() == 0) {
      (void)theirs->count(theirCount);
      (void)theirs->close();
    }
  });
  other.join();
  // Different objects, yet the count sees the record this thread added.
  EXPECT_NE(theirs, &mine);
  EXPECT_EQ(theirCount, 1);  // the same file, opened in this process, is not locked against itself
  EXPECT_TRUE(display_.shown.empty());
}

}  // namespace
}  // namespace ledra
