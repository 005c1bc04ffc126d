// The ordered, paged browse of the record store beneath the lists: it reads
// through the access object's own connection without disturbing it.
#include "ledra/browse.h"

#include <sqlite3.h>

#include "framework_test_support.h"

namespace {

using ledra::Browse;
using ledra::BrowseFilter;
using ledra::BrowseRow;
using ledra::FileId;

class BrowseTest : public frameworktest::WorkFolder {
 protected:
  void SetUp() override {
    WorkFolder::SetUp();
    ASSERT_EQ(ledra::access(FileId::INBOX).open(), 0);
    ASSERT_EQ(ledra::access(FileId::CONTACT).open(), 0);
    // IDs 1..40; the number cycles over four values; dates fall on four days.
    for (int id = 1; id <= 40; ++id)
      addInbox(id, 2010, 3, 1 + id % 4, 10, id, 0, "+628" + std::to_string(id % 4), "pesan " + std::to_string(id));
  }
  static std::vector<long> ids(const std::vector<BrowseRow>& rows) {
    std::vector<long> out;
    for (const BrowseRow& r : rows) out.push_back(static_cast<long>(r.record.number(ledra::INB::ID)));
    return out;
  }
};

TEST_F(BrowseTest, PagesInOrderWithTheRowidBreakingTies) {
  Browse b(ledra::access(FileId::INBOX));
  b.setOrder({{ledra::INB::NO_HANDPHONE.index, true}});
  long n = 0;
  ASSERT_TRUE(b.count(n).ok());
  EXPECT_EQ(n, 40);
  std::vector<BrowseRow> rows;
  ASSERT_TRUE(b.page(0, 12, 0, rows).ok());
  // "+6283" first (IDs 3, 7, 11, ... in storage order), then "+6282".
  EXPECT_EQ(ids(rows), (std::vector<long>{3, 7, 11, 15, 19, 23, 27, 31, 35, 39, 2, 6}));
  ASSERT_TRUE(b.page(38, 12, 0, rows).ok());
  EXPECT_EQ(ids(rows), (std::vector<long>{36, 40}));
  ASSERT_TRUE(b.page(40, 12, 0, rows).ok());
  EXPECT_TRUE(rows.empty());
}

TEST_F(BrowseTest, CountUpToStopsAtItsLimitAndFollowsTheFilter) {
  Browse b(ledra::access(FileId::INBOX));
  struct Case {
    long limit, rows;
  };
  for (const Case& c : {Case{0, 0}, Case{7, 7}, Case{40, 40}, Case{41, 40}, Case{-3, 0}}) {
    long n = -1;
    ASSERT_TRUE(b.countUpTo(c.limit, n).ok());
    EXPECT_EQ(n, c.rows) << c.limit;
  }
  b.setFilter({ledra::INB::NO_HANDPHONE.index, "+6283", BrowseFilter::Match::StartsWith});
  long n = -1;
  ASSERT_TRUE(b.countUpTo(100, n).ok());
  EXPECT_EQ(n, 10);
  ASSERT_TRUE(b.countUpTo(4, n).ok());
  EXPECT_EQ(n, 4);
}

TEST_F(BrowseTest, PagesPastTheMiddleReadFromTheEndGiveTheSameRows) {
  Browse b(ledra::access(FileId::INBOX));
  for (bool descending : {false, true}) {
    b.setOrder({{ledra::INB::TANGGAL.index, descending}});
    for (long first : {0L, 13L, 19L, 20L, 21L, 30L, 35L, 39L, 40L}) {
      std::vector<BrowseRow> forward, fromEnd;
      ASSERT_TRUE(b.page(first, 7, 0, forward).ok());
      ASSERT_TRUE(b.page(first, 7, 0, fromEnd, 40).ok());
      EXPECT_EQ(ids(fromEnd), ids(forward)) << first << (descending ? " descending" : "");
    }
  }
}

TEST_F(BrowseTest, RowOfFollowsTheOrderAndTheFilter) {
  Browse b(ledra::access(FileId::INBOX));
  b.setOrder({{ledra::INB::TANGGAL.index, false}, {ledra::INB::ID.index, true}});
  std::vector<BrowseRow> all;
  ASSERT_TRUE(b.page(0, 100, 0, all).ok());
  for (long row = 0; row < 40; ++row) {
    long found = -2;
    ASSERT_TRUE(b.rowOf(all[row].rowid, found).ok());
    ASSERT_EQ(found, row);
  }
  b.setFilter({ledra::INB::TEXT.index, "PESAN 1", BrowseFilter::Match::StartsWith});
  std::vector<BrowseRow> some;
  ASSERT_TRUE(b.page(0, 100, 0, some).ok());
  EXPECT_EQ(some.size(), 11u);  // 1, 10..19
  long found = -2;
  ASSERT_TRUE(b.rowOf(some[5].rowid, found).ok());
  EXPECT_EQ(found, 5);
  for (const BrowseRow& r : all) {
    if (r.record.number(ledra::INB::ID) != 2) continue;
    ASSERT_TRUE(b.rowOf(r.rowid, found).ok());
    EXPECT_EQ(found, -1);  // "pesan 2" is filtered out
  }
  ASSERT_TRUE(b.rowOf(9999, found).ok());
  EXPECT_EQ(found, -1);  // no such record
}

TEST_F(BrowseTest, SeesUnflushedWritesAndLeavesTheAccessObjectsReadingAlone) {
  ledra::FileManager& inb = ledra::access(FileId::INBOX);
  Browse b(inb);
  // The access object is in the middle of a read in storage order.
  ASSERT_TRUE(inb.positionStart().ok());
  ASSERT_TRUE(inb.next().ok());
  ASSERT_TRUE(inb.next().ok());
  std::vector<BrowseRow> rows;
  ASSERT_TRUE(b.page(0, 5, 0, rows).ok());
  ASSERT_TRUE(inb.next().ok());
  EXPECT_EQ(inb.buffer().number(ledra::INB::ID), 3);  // the read went on undisturbed
  // A batch not yet flushed is visible: same connection.
  ASSERT_TRUE(inb.beginBatch().ok());
  addInbox(41, 2011, 1, 1, 0, 0, 0, "+6281", "baru");
  long n = 0;
  ASSERT_TRUE(b.count(n).ok());
  EXPECT_EQ(n, 41);
  ASSERT_TRUE(inb.flush().ok());
}

TEST_F(BrowseTest, RecordReadsTheWholeRecordAndPagesCutTexts) {
  ledra::FileManager& inb = ledra::access(FileId::INBOX);
  const std::string text = "Émile " + std::string(300, 'y');
  addInbox(41, 2011, 1, 1, 0, 0, 0, "+6281", text);
  Browse b(inb);
  b.setOrder({{ledra::INB::ID.index, true}});
  std::vector<BrowseRow> rows;
  ASSERT_TRUE(b.page(0, 1, 3, rows).ok());
  EXPECT_EQ(rows[0].record.text(ledra::INB::TEXT), "Émi");  // characters, not bytes
  ledra::RecordBuffer full(ledra::declaration(FileId::INBOX));
  ASSERT_TRUE(b.record(rows[0].rowid, full).ok());
  EXPECT_EQ(full.text(ledra::INB::TEXT), text);
  EXPECT_EQ(b.record(9999, full).code, ledra::kRecordNotAvailable);
}

TEST_F(BrowseTest, LookupFindsTheFirstMatchInStorageOrder) {
  addContact(1, "Ani", "+6281");
  addContact(2, "Ani Kedua", "+6281");
  ASSERT_EQ(ledra::access(FileId::CONTACT_ALIAS).open(), 0);
  std::string name;
  ledra::FileManager& alias = ledra::access(FileId::CONTACT_ALIAS);
  ASSERT_TRUE(ledra::lookupText(alias, ledra::CONALIAS::NO_HANDPHONE.index, "+6281", ledra::CONALIAS::NAMA.index, name).ok());
  EXPECT_EQ(name, "Ani");
  ASSERT_TRUE(ledra::lookupText(alias, ledra::CONALIAS::NO_HANDPHONE.index, "+6299", ledra::CONALIAS::NAMA.index, name).ok());
  EXPECT_EQ(name, "");
  // A number field matched with its decimal text.
  ASSERT_TRUE(ledra::lookupText(alias, ledra::CONALIAS::NO.index, "2", ledra::CONALIAS::NAMA.index, name).ok());
  EXPECT_EQ(name, "Ani Kedua");
  // Many at once, in the order asked.
  std::vector<std::string> names;
  ASSERT_TRUE(ledra::lookupTexts(alias, ledra::CONALIAS::NO_HANDPHONE.index, {"+6299", "+6281", ""},
                                 ledra::CONALIAS::NAMA.index, names)
                  .ok());
  EXPECT_EQ(names, (std::vector<std::string>{"", "Ani", ""}));
  // Quotes in the value are data, not SQL.
  ASSERT_TRUE(ledra::lookupText(alias, ledra::CONALIAS::NAMA.index, "x' OR '1'='1", ledra::CONALIAS::NAMA.index, name).ok());
  EXPECT_EQ(name, "");
}

// A filter folds letters as the key order does, accented ones included;
// trailing blanks of a looked-up value do not count.
TEST_F(BrowseTest, FiltersAndLookupsCompareLikeTheKeys) {
  addContact(1, "\xC3\x89mile Zola", "+6281");  // Émile Zola
  addContact(2, "EMILIA", "+6282 ");
  addContact(3, "Budi", "+6283");
  Browse b(ledra::access(FileId::CONTACT));
  b.setOrder({{ledra::CON::NO.index, false}});
  struct Case {
    const char* typed;
    BrowseFilter::Match match;
    std::vector<long> numbers;
  };
  const Case cases[] = {
      {"\xC3\xA9mil", BrowseFilter::Match::StartsWith, {1, 2}},  // émil
      {"EMILE", BrowseFilter::Match::StartsWith, {1}},
      {"\xC3\x89MI", BrowseFilter::Match::Contains, {1, 2}},     // ÉMI
      {"zol", BrowseFilter::Match::Contains, {1}},
      {"%", BrowseFilter::Match::Contains, {}},                   // no wildcard
  };
  for (const Case& c : cases) {
    b.setFilter({ledra::CON::NAMA.index, c.typed, c.match});
    std::vector<BrowseRow> rows;
    ASSERT_TRUE(b.page(0, 10, 0, rows).ok());
    std::vector<long> got;
    for (const BrowseRow& r : rows) got.push_back(static_cast<long>(r.record.number(ledra::CON::NO)));
    EXPECT_EQ(got, c.numbers) << c.typed;
  }
  ASSERT_EQ(ledra::access(FileId::CONTACT_ALIAS).open(), 0);
  std::vector<std::string> names;
  ASSERT_TRUE(ledra::lookupTexts(ledra::access(FileId::CONTACT_ALIAS), ledra::CONALIAS::NO_HANDPHONE.index,
                                 {"+6282", "+6281  ", "+6283"}, ledra::CONALIAS::NAMA.index, names)
                  .ok());
  EXPECT_EQ(names, (std::vector<std::string>{"EMILIA", "\xC3\x89mile Zola", "Budi"}));
}

// The text search: the store picks the records whose text holds the part
// exactly, as the record buffer holds the text.
TEST_F(BrowseTest, EachHoldingVisitsTheExactHitsInStorageOrder) {
  addInbox(41, 2011, 1, 1, 0, 0, 0, "+6281", "Salam dari \xC3\x89mile 100%");  // Émile
  addInbox(42, 2011, 1, 1, 0, 0, 0, "+6282", "x' OR '1'='1");
  Browse b(ledra::access(FileId::INBOX));
  auto hits = [&](std::string_view part) {
    std::vector<long> got;
    const ledra::Status s = b.eachHolding(ledra::INB::TEXT.index, part, [&](const ledra::RecordBuffer& r) {
      got.push_back(static_cast<long>(r.number(ledra::INB::ID)));
      return ledra::Status::Ok();
    });
    EXPECT_TRUE(s.ok()) << part;
    return got;
  };
  struct Case {
    const char* part;
    std::vector<long> ids;
  };
  const Case cases[] = {
      {"pesan 3", {3, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39}},
      {"Pesan 3", {}},                // case kept
      {"\xC3\x89mile", {41}},          // Émile, bytes as stored
      {"\xC3\xA9mile", {}},            // émile: no folding
      {"100%", {41}},                 // no wildcard
      {"_", {}},
      {"' OR '1'='1", {42}},          // data, not SQL
  };
  for (const Case& c : cases) EXPECT_EQ(hits(c.part), c.ids) << c.part;

  // The filter narrows the hits; a visit's failure stops the walk with it.
  b.setFilter({ledra::INB::NO_HANDPHONE.index, "+6283", BrowseFilter::Match::StartsWith});
  EXPECT_EQ(hits("pesan 3"), (std::vector<long>{3, 31, 35, 39}));
  int visits = 0;
  const ledra::Status stopped = b.eachHolding(ledra::INB::TEXT.index, "pesan", [&](const ledra::RecordBuffer&) {
    ++visits;
    return ledra::Status::Error(ledra::kAccessDenied, "stop");
  });
  EXPECT_EQ(stopped.code, ledra::kAccessDenied);
  EXPECT_EQ(visits, 1);
  EXPECT_EQ(b.eachHolding(ledra::INB::ID.index, "1", [](const ledra::RecordBuffer&) { return ledra::Status::Ok(); }).code,
            ledra::kNotSupported);
}

// A text longer than its field (written by another tool) is searched as far
// as the record holds it: its first `width` characters, not bytes.
TEST_F(BrowseTest, EachHoldingSearchesATooLongTextOnlyWithinItsField) {
  const int width = ledra::declaration(FileId::INBOX).fields[ledra::INB::TEXT.index].maxChars;
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open("data/inbox.dat", &db), SQLITE_OK);
  const std::string sql = "UPDATE INBOX SET TEXT = '" + std::string(width - 3, 'y') + "\xC3\xA9ztail' WHERE ID = 1";
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  Browse b(ledra::access(FileId::INBOX));
  for (const auto& [part, found] : {std::pair<std::string, bool>{"yy\xC3\xA9z", true}, {"\xC3\xA9zt", true}, {"zta", false}}) {
    int visits = 0;
    ASSERT_TRUE(b.eachHolding(ledra::INB::TEXT.index, part, [&](const ledra::RecordBuffer&) {
                   ++visits;
                   return ledra::Status::Ok();
                 }).ok());
    EXPECT_EQ(visits, found ? 1 : 0) << part;
  }
}

TEST_F(BrowseTest, FilesNotOpenOrNotInTheStoreAreRefused) {
  long n = 0;
  EXPECT_EQ(Browse(ledra::access(FileId::TRASH)).count(n).code, ledra::kFileNotOpen);
  EXPECT_EQ(Browse(ledra::access(FileId::CONTACT_CSV)).count(n).code, ledra::kNotSupported);
  // Counted open but not yet opened (lazy): the browse opens it.
  ASSERT_EQ(ledra::access(FileId::TRASH).open(), 0);
  EXPECT_FALSE(ledra::access(FileId::TRASH).physicallyOpen());
  ASSERT_TRUE(Browse(ledra::access(FileId::TRASH)).count(n).ok());
  EXPECT_EQ(n, 0);
  EXPECT_TRUE(display_.shown.empty());
}

}  // namespace
