// Record lists over real record files: order, pages, header sorting, colours,
// formats, the "Kontak" lookup, refresh, remembered sorts and filter entries.
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>

#include "framework/filter_entry.h"
#include "framework/record_list_model.h"
#include "framework/record_list_view.h"
#include "framework/sort_memory.h"
#include "framework_test_support.h"
#include "ledra/ini_file.h"

namespace {

using framework::Column;
using framework::Format;
using framework::Lookup;
using framework::RecordListModel;
using framework::RecordListView;
using ledra::FileId;

// In this column set the Kontak column reads the same number field as the number column but shows
// the name found through the contact alias lookup. The hidden td column holds the enciphered flag
// used for colouring.
std::vector<Column> inboxColumns() {
  return {
      {.title = "Index", .field = "INB:ID", .format = Format::Number, .widthChars = 6},
      {.title = "Tanggal", .field = "INB:TANGGAL", .format = Format::DateYMD, .widthChars = 10},
      {.title = "Jam", .field = "INB:JAM", .format = Format::Time, .widthChars = 8},
      {.title = "No. Handphone", .field = "INB:NO_HANDPHONE", .widthChars = 15},
      {.title = "Kontak",
       .field = "INB:NO_HANDPHONE",
       .widthChars = 30,
       .lookup = Lookup{FileId::CONTACT_ALIAS, "CONALIAS:NO_HANDPHONE", "CONALIAS:NAMA"}},
      {.title = "Pesan", .field = "INB:TEXT", .widthChars = 50},
      {.title = "SMSC", .field = "INB:SMSC", .widthChars = 15},
      {.title = "td", .field = "INB:TD", .format = Format::Number, .widthChars = 1, .hidden = true},
  };
}
// Column indexes follow inboxColumns order and are used in cell and sort calls.
enum InboxColumn { kIndex, kTanggal, kJam, kNumber, kKontak, kPesan, kSmsc, kTd };

std::vector<Column> contactColumns() {
  return {
      {.title = "Nama", .field = "CON:NAMA", .widthChars = 30},
      {.title = "No. Handphone", .field = "CON:NO_HANDPHONE", .widthChars = 15},
      {.title = "Grup",
       .field = "CON:KODE_GRUP",
       .widthChars = 30,
       .lookup = Lookup{FileId::GRUP_KONTAK, "GRPKONT:KODE_GRUP", "GRPKONT:NAMA_GRUP"}},
      {.title = "Alamat", .field = "CON:ALAMAT", .widthChars = 40},
      {.title = "no", .field = "CON:NO", .format = Format::Number, .hidden = true},
  };
}

// Gives the model's data as text, for the display role unless another is asked for.
QString cell(RecordListModel& m, int row, int column, int role = Qt::DisplayRole) {
  return m.data(m.index(row, column), role).toString();
}

// Indexed by id % 5, so each number is on 120 of the 600 messages; "08123" is the one no contact
// has.
const char* kNumbers[] = {"+6281234567", "+6285711111", "+6289999999", "08123", "+6281300000"};

class RecordList : public frameworktest::WorkFolder {
 protected:
  void SetUp() override {
    WorkFolder::SetUp();
    // Each open returns 0 on success. TRASH is deliberately left closed for the not-open test.
    ASSERT_EQ(ledra::access(FileId::INBOX).open(), 0);
    ASSERT_EQ(ledra::access(FileId::CONTACT).open(), 0);
    ASSERT_EQ(ledra::access(FileId::GRUP_KONTAK).open(), 0);
    addContact(1, "Ani", "+6281234567", "Jl. Mawar 1", 1);
    addContact(2, "budi", "+6285711111", "Jl. Melati 2", 2);
    addContact(3, "Émile", "+6289999999", "jl. Anggrek 3", 0);
    addContact(4, "dedi", "+6281300000", "Jl. kenanga 4", 1);
    // Group 9 is never added and 0 means none, which gives the empty lookups checked later.
    addContact(5, "Cici", "+6281300001", "JL. Cempaka 5", 9);
    addGroup(1, "Keluarga");
    addGroup(2, "Kantor");
    // 600 messages in storage order with IDs 1..600; dates spread over
    // 2010, times over the day, every seventh one enciphered (TD = 1).
    ledra::FileManager& inbox = ledra::access(FileId::INBOX);
    // The 600 adds are batched, and flush ends the batch before any model reads the file.
    ASSERT_TRUE(inbox.beginBatch().ok());
    // Month 1+(id*7)%12 stays in 1..12 and day 1+(id*13)%28 in 1..28, so every date is valid. For
    // id 7 this gives month 2, day 8, 11:07:21, kNumbers[2] and TD 1.
    for (int id = 1; id <= 600; ++id)
      addInbox(id, 2010, 1 + (id * 7) % 12, 1 + (id * 13) % 28, (id * 5) % 24, id % 60, (id * 3) % 60,
               kNumbers[id % 5], "Pesan nomor " + std::to_string(id), id % 7 == 0 ? 1 : 0);
    ASSERT_TRUE(inbox.flush().ok());
  }
  static void addGroup(int code, const std::string& name) {
    ledra::FileManager& f = ledra::access(FileId::GRUP_KONTAK);
    f.buffer().blank();
    f.buffer().setNumber(ledra::GRPKONT::KODE_GRUP, code);
    f.buffer().setText(ledra::GRPKONT::NAMA_GRUP, name);
    ASSERT_TRUE(f.add().ok());
  }
  // Deletes the inbox message with `id` through the access object.
  static void deleteInbox(int id) {
    ledra::FileManager& f = ledra::access(FileId::INBOX);
    f.buffer().blank();
    f.buffer().setNumber(ledra::INB::ID, id);
    // Positioning by the primary key and reading the next record loads the matching message. The
    // ID check makes sure that record is the one removed.
    ASSERT_TRUE(f.positionKeyValue(ledra::INB::PRIMARYKEY).ok());
    ASSERT_TRUE(f.next().ok());
    ASSERT_EQ(f.buffer().number(ledra::INB::ID), id);
    ASSERT_TRUE(f.remove().ok());
  }
};

TEST_F(RecordList, ReadsEveryRowInOrderAcrossPageBorders) {
  RecordListModel m(FileId::INBOX, inboxColumns());
  m.setDefaultOrder("-INB:ID");
  // With ID descending, row r holds ID 600 - r.
  ASSERT_EQ(m.rowCount(), 600);
  EXPECT_EQ(m.columnCount(), 8);
  // Every row, so every page border and more pages than the cache keeps.
  for (int row = 0; row < 600; ++row) ASSERT_EQ(cell(m, row, kIndex), QString::number(600 - row)) << row;
  // Back to the start after the cache dropped the first pages.
  EXPECT_EQ(cell(m, 0, kIndex), "600");
  // 600 - 256 = 344. Reading this again after the full pass shows a page dropped from the cache is
  // read back correctly.
  EXPECT_EQ(cell(m, 256, kIndex), "344");
  EXPECT_TRUE(m.lastError().ok()) << m.lastError().text;
  // A row past the end gives an invalid QVariant rather than an error.
  EXPECT_EQ(m.data(m.index(600, 0)), QVariant());
}

TEST_F(RecordList, DefaultOrderByKeyName) {
  RecordListModel m(FileId::INBOX, inboxColumns());
  m.setDefaultOrder("INB:ITANGGAL_JAM");  // date and time descending
  ASSERT_EQ(m.order().size(), 2u);
  // The second value, true, means descending.
  EXPECT_EQ(m.order()[0], (framework::SortTerm{"INB:TANGGAL", true}));
  for (int row = 1; row < m.rowCount(); ++row) {
    // Year-month-day dates and zero-padded times concatenate into strings whose text order is
    // chronological, so a string compare checks the sort.
    const QString a = cell(m, row - 1, kTanggal) + cell(m, row - 1, kJam);
    const QString b = cell(m, row, kTanggal) + cell(m, row, kJam);
    ASSERT_GE(a, b) << row;
  }
}

TEST_F(RecordList, FormatsDatesTimesNumbersAndCutsLongTexts) {
  ledra::FileManager& inbox = ledra::access(FileId::INBOX);
  const std::string longText = "Baris satu\nBaris dua " + std::string(400, 'x');
  addInbox(601, 2010, 3, 25, 22, 30, 5, "+6281234567", longText, 1);
  // Added last, these take row 0 (ID 602) and row 1 (ID 601) under descending ID.
  addInbox(602, 2009, 12, 1, 7, 4, 9, "+6200000000", "pagi");
  (void)inbox;
  RecordListModel m(FileId::INBOX, inboxColumns());
  m.setDefaultOrder("-INB:ID");
  EXPECT_EQ(cell(m, 1, kTanggal), "2010-03-25");
  EXPECT_EQ(cell(m, 1, kJam), "22:30:05");
  EXPECT_EQ(cell(m, 0, kJam), "07:04:09");
  // Number columns are aligned right and centred vertically.
  EXPECT_EQ(m.data(m.index(1, kIndex), Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
  // The list shows one line, cut in the cache; the record has the full text.
  const QString shown = cell(m, 1, kPesan);
  // The newline becomes a space and the text is cut to kDisplayChars characters.
  EXPECT_TRUE(shown.startsWith("Baris satu Baris dua x"));
  EXPECT_EQ(shown.size(), RecordListModel::kDisplayChars);
  ledra::RecordBuffer full(ledra::declaration(FileId::INBOX));
  // recordAt fills the caller's buffer with the whole record for a row, not the cut text held for
  // display.
  ASSERT_TRUE(m.recordAt(1, full).ok());
  EXPECT_EQ(full.text(ledra::INB::TEXT), longText);
  EXPECT_EQ(full.number(ledra::INB::ID), 601);
  EXPECT_EQ(m.headerData(kTanggal, Qt::Horizontal).toString(), "Tanggal");
}

TEST_F(RecordList, EncipheredRowsAreRed) {
  RecordListModel m(FileId::INBOX, inboxColumns());
  m.setDefaultOrder("-INB:ID");
  // The callback sees each row's record and returns a colour or nothing. Nothing leaves
  // ForegroundRole invalid.
  m.setRowColour([](const ledra::RecordBuffer& r) -> std::optional<QColor> {
    if (r.number(ledra::INB::TD) == 1) return QColor(Qt::red);
    return std::nullopt;
  });
  for (int row = 0; row < 30; ++row) {
    // Rows 0..29 hold IDs 600..571. Of these, 595, 588, 581 and 574 are multiples of 7 and must be
    // red.
    const int id = 600 - row;
    const QVariant colour = m.data(m.index(row, kPesan), Qt::ForegroundRole);
    if (id % 7 == 0) EXPECT_EQ(colour.value<QBrush>().color(), QColor(Qt::red)) << id;
    else EXPECT_FALSE(colour.isValid()) << id;
  }
}

TEST_F(RecordList, KontakIsTheNameOfTheContactWithTheMessagesNumber) {
  RecordListModel m(FileId::INBOX, inboxColumns());
  m.setDefaultOrder("-INB:ID");
  std::map<QString, QString> expected = {{"+6281234567", "Ani"},
                                         {"+6285711111", "budi"},
                                         {"+6289999999", "Émile"},
                                         {"08123", ""},  // no contact has it
                                         {"+6281300000", "dedi"}};
  // Stepping by 37 spreads the check over the file. Each row's name must match the number in its
  // own number column.
  for (int row = 0; row < 600; row += 37)
    EXPECT_EQ(cell(m, row, kKontak), expected[cell(m, row, kNumber)]) << row;
  // The lookup follows the contact file: a renamed contact shows on refresh.
  ledra::FileManager& con = ledra::access(FileId::CONTACT);
  con.buffer().blank();
  con.buffer().setNumber(ledra::CON::NO, 1);
  ASSERT_TRUE(con.positionKeyValue(ledra::CON::PRIMARYKEY).ok());
  ASSERT_TRUE(con.next().ok());
  con.buffer().setText(ledra::CON::NAMA, "Ani Rahma");
  ASSERT_TRUE(con.change().ok());
  // After refresh the renamed contact shows. Rows 0..9 hold IDs 600..591, and 600 and 595 carry
  // that number (id % 5 == 0), so the loop does check it.
  m.refresh();
  for (int row = 0; row < 10; ++row) {
    if (cell(m, row, kNumber) == "+6281234567") {
      EXPECT_EQ(cell(m, row, kKontak), "Ani Rahma");
    }
  }
}

TEST_F(RecordList, SortsByAColumnBothWays) {
  RecordListModel m(FileId::INBOX, inboxColumns());
  m.setDefaultOrder("-INB:ID");
  // Each sort call emits orderChanged once, so three calls give the count checked below.
  QSignalSpy changed(&m, &RecordListModel::orderChanged);
  m.sort(kTanggal, Qt::AscendingOrder);
  EXPECT_EQ(m.sortColumn(), kTanggal);
  EXPECT_EQ(m.sortOrder(), Qt::AscendingOrder);
  EXPECT_EQ(m.order(), (std::vector<framework::SortTerm>{{"INB:TANGGAL", false}}));
  // DateYMD text sorts like the dates themselves, so neighbouring rows compare as strings.
  for (int row = 1; row < 600; ++row) ASSERT_LE(cell(m, row - 1, kTanggal), cell(m, row, kTanggal)) << row;
  m.sort(kTanggal, Qt::DescendingOrder);
  for (int row = 1; row < 600; ++row) ASSERT_GE(cell(m, row - 1, kTanggal), cell(m, row, kTanggal)) << row;
  // A lookup column sorts by its own field, the number.
  m.sort(kKontak, Qt::AscendingOrder);
  EXPECT_EQ(m.sortColumn(), kKontak);
  // A lookup column sorts by number, not by name, so the number column is what must be ordered.
  for (int row = 1; row < 600; ++row) ASSERT_LE(cell(m, row - 1, kNumber), cell(m, row, kNumber)) << row;
  EXPECT_EQ(changed.count(), 3);
  // Equal values keep storage order: the rowid breaks ties.
  int previous = 0;
  // The first number holds 120 messages; the loop stops at the first row with another number.
  for (int row = 0; row < 120; ++row) {
    if (cell(m, row, kNumber) != cell(m, 0, kNumber)) break;
    // Messages were added as IDs 1..600, so storage order is ID order and IDs rise within a group
    // of equal numbers.
    ASSERT_GT(cell(m, row, kIndex).toInt(), previous);
    previous = cell(m, row, kIndex).toInt();
  }
}

TEST_F(RecordList, ContactNamesSortWithoutRegardToCase) {
  RecordListModel m(FileId::CONTACT, contactColumns());
  // This key sorts names without regard to case, which puts the accented name after the plain
  // lower-case one here.
  m.setDefaultOrder("CON:INAMA");
  QStringList names;
  for (int row = 0; row < m.rowCount(); ++row) names << cell(m, row, 0);
  EXPECT_EQ(names, (QStringList{"Ani", "budi", "Cici", "dedi", "Émile"}));
  // The address sort ignores case too: Melati, Mawar, kenanga, Cempaka, Anggrek, whatever the case
  // of the "Jl." prefix.
  m.sort(3, Qt::DescendingOrder);  // Alamat
  QStringList addresses;
  for (int row = 0; row < m.rowCount(); ++row) addresses << cell(m, row, 3);
  EXPECT_EQ(addresses, (QStringList{"Jl. Melati 2", "Jl. Mawar 1", "Jl. kenanga 4", "JL. Cempaka 5", "jl. Anggrek 3"}));
  // The group name is looked up by number; an unknown group shows empty.
  m.sort(0, Qt::AscendingOrder);
  // In name order, rows 0 and 1 have groups 1 and 2, row 2 has group 9 and row 4 has group 0.
  EXPECT_EQ(cell(m, 0, 2), "Keluarga");
  EXPECT_EQ(cell(m, 1, 2), "Kantor");
  EXPECT_EQ(cell(m, 2, 2), "");  // group 9 does not exist
  EXPECT_EQ(cell(m, 4, 2), "");  // no group
}

TEST_F(RecordList, RowOfAndRowidAtAgree) {
  RecordListModel m(FileId::INBOX, inboxColumns());
  m.setDefaultOrder("-INB:ID");
  // rowidAt and rowOf invert each other; the rows tried lie around 256 and at the last row.
  for (int row : {0, 1, 255, 256, 257, 599}) EXPECT_EQ(m.rowOf(m.rowidAt(row)), row);
  m.sort(kNumber, Qt::DescendingOrder);
  // Under number order each number fills 120 rows, so rows 119 and 120 lie on either side of a
  // change of number.
  for (int row : {0, 119, 120, 300, 599}) EXPECT_EQ(m.rowOf(m.rowidAt(row)), row);
  // An out-of-range row gives rowid 0, and an unknown rowid gives row -1.
  EXPECT_EQ(m.rowidAt(600), 0);
  EXPECT_EQ(m.rowOf(99999), -1);
}

TEST_F(RecordList, RefreshKeepsTheSelectedRecord) {
  RecordListModel m(FileId::INBOX, inboxColumns());
  m.setDefaultOrder("-INB:ID");
  RecordListView view;
  view.setRecordModel(&m);
  EXPECT_EQ(view.currentRow(), 0);  // the first row is highlighted at start
  // Under descending ID, row 300 holds ID 300.
  ASSERT_TRUE(view.selectRow(300));  // ID 300
  const std::int64_t rowid = view.currentRowid();
  // A new message comes in above it.
  addInbox(601, 2010, 4, 1, 9, 0, 0, "+6281234567", "baru");
  // The refresh reselects by rowid. ID 601 takes row 0 and pushes ID 300 down to row 301.
  view.refresh();
  EXPECT_EQ(m.rowCount(), 601);
  EXPECT_EQ(view.currentRowid(), rowid);
  EXPECT_EQ(view.currentRow(), 301);
  // Deleting it selects the record that took its place.
  deleteInbox(300);
  // The highlight keeps its row index. Rows 0..300 now hold IDs 601..301, so row 301 holds 299.
  view.refresh();
  EXPECT_EQ(m.rowCount(), 600);
  EXPECT_EQ(view.currentRow(), 301);
  EXPECT_EQ(cell(m, view.currentRow(), kIndex), "299");
  // Deleting the last row selects the new last one.
  ASSERT_TRUE(view.selectRow(599));
  // Row 599 holds ID 1. Once it is removed 599 rows remain, and the highlight moves to the new
  // last row, 598.
  deleteInbox(1);
  view.refresh();
  EXPECT_EQ(view.currentRow(), 598);
  // The hidden column has zero width.
  EXPECT_TRUE(view.isColumnHidden(kTd));
  // Widths follow widthChars: 50 for the message column and 8 for the time column.
  EXPECT_GT(view.columnWidth(kPesan), view.columnWidth(kJam));
}

// A file larger than the first step: the view is told of the first rows,
// and of all once it has painted them, or at once when a key or a caller
// goes past them; the highlighted row and the scroll position stay.
TEST_F(RecordList, ALargeFileIsListedWholeAfterTheFirstPaint) {
  // The file has 400 rows beyond the first step, so the full listing is clearly larger.
  constexpr int kAll = RecordListModel::kListedAtOnce + 400;
  ledra::FileManager& inbox = ledra::access(FileId::INBOX);
  ASSERT_TRUE(inbox.beginBatch().ok());
  for (int id = 601; id <= kAll; ++id) addInbox(id, 2011, 1, 1, 0, 0, 0, "+6281234567", "lagi " + std::to_string(id));
  ASSERT_TRUE(inbox.flush().ok());

  RecordListModel m(FileId::INBOX, inboxColumns());
  m.setDefaultOrder("-INB:ID");
  RecordListView view;
  view.resize(600, 300);
  view.setRecordModel(&m);
  // Only kListedAtOnce rows are listed when the model is attached.
  EXPECT_EQ(m.rowCount(), RecordListModel::kListedAtOnce);
  EXPECT_FALSE(m.listsAll());
  ASSERT_TRUE(view.selectRow(40));
  // The value is read back after setting because the scroll bar may limit it.
  view.verticalScrollBar()->setValue(25);
  const int scrolled = view.verticalScrollBar()->value();
  // From here the spy counts model resets. grab below paints the view, and the full listing
  // follows on the event loop, not inside the paint.
  QSignalSpy resets(&m, &QAbstractItemModel::modelReset);
  (void)view.grab();
  EXPECT_EQ(m.rowCount(), RecordListModel::kListedAtOnce);  // the paint itself is not held up
  QCoreApplication::processEvents();
  // Once events run, all rows are listed in a single reset that keeps the highlighted row, its
  // record and the scroll position.
  EXPECT_EQ(m.rowCount(), kAll);
  EXPECT_TRUE(m.listsAll());
  EXPECT_EQ(resets.count(), 1);
  EXPECT_EQ(view.currentRow(), 40);
  EXPECT_EQ(cell(m, 40, kIndex), QString::number(kAll - 40));
  EXPECT_EQ(view.verticalScrollBar()->value(), scrolled);
  (void)view.grab();
  QCoreApplication::processEvents();
  // A second paint after everything is listed causes no further reset.
  EXPECT_EQ(resets.count(), 1);  // listed once

  // Without a paint: Ctrl+End on the list goes to the very last row.
  RecordListModel fresh(FileId::INBOX, inboxColumns());
  fresh.setDefaultOrder("-INB:ID");
  RecordListView keys;
  keys.setRecordModel(&fresh);
  ASSERT_EQ(fresh.rowCount(), RecordListModel::kListedAtOnce);
  // Ctrl+End lists everything first, so the row reached is kAll - 1, which holds ID 1.
  QTest::keyClick(&keys, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(keys.currentRow(), kAll - 1);
  EXPECT_EQ(cell(fresh, keys.currentRow(), kIndex), "1");

  // Callers past the first step: a row, a record, a rowid.
  RecordListModel asked(FileId::INBOX, inboxColumns());
  asked.setDefaultOrder("-INB:ID");
  ASSERT_EQ(asked.rowCount(), RecordListModel::kListedAtOnce);
  // Asking for a row past the first step lists the whole file, as the row count then shows.
  const ledra::RecordBuffer* last = asked.cachedRecord(kAll - 1);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->number(ledra::INB::ID), 1);
  EXPECT_EQ(asked.rowCount(), kAll);
  RecordListView selecting;
  RecordListModel selected(FileId::INBOX, inboxColumns());
  selected.setDefaultOrder("-INB:ID");
  selecting.setRecordModel(&selected);
  // selectRow past the first step also lists everything. Row kAll - 2 holds ID 2, while kAll is
  // out of range, so selecting it fails.
  EXPECT_TRUE(selecting.selectRow(kAll - 2));
  EXPECT_EQ(cell(selected, selecting.currentRow(), kIndex), "2");
  EXPECT_FALSE(selecting.selectRow(kAll));
}

TEST_F(RecordList, HeaderClicksSortAndAreRemembered) {
  // rememberSort takes this object directly, so it need not outlive the test as the module's INI
  // object must.
  ledra::IniFile ini((tmp_.path() / "Tirva.INI").string());
  {
    RecordListModel m(FileId::INBOX, inboxColumns());
    m.setDefaultOrder("-INB:ID");
    RecordListView view;
    view.setRecordModel(&m);
    // The last argument numbers the list within the section, giving the key SortHeader_2.
    view.rememberSort(&ini, "Window_Utama", 2);
    EXPECT_EQ(cell(m, 0, kIndex), "600");  // nothing remembered yet
    ASSERT_TRUE(view.selectRow(10));
    const std::int64_t rowid = view.currentRowid();
    // The emitted sectionClicked stands in for a header click. The first click on a column sorts
    // ascending and stores the bare field name.
    emit view.horizontalHeader()->sectionClicked(kTanggal);
    EXPECT_EQ(ini.get("Window_Utama", "SortHeader_2"), "INB:TANGGAL");
    EXPECT_EQ(view.horizontalHeader()->sortIndicatorSection(), kTanggal);
    EXPECT_EQ(view.currentRowid(), rowid);  // the highlighted record stays highlighted
    // A second click on the same column turns the sort descending, stored with a leading '-'.
    emit view.horizontalHeader()->sectionClicked(kTanggal);
    EXPECT_EQ(ini.get("Window_Utama", "SortHeader_2"), "-INB:TANGGAL");
    EXPECT_EQ(view.horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    // Two clicks on another column give ascending then descending, and only the last sort is kept.
    emit view.horizontalHeader()->sectionClicked(kNumber);
    emit view.horizontalHeader()->sectionClicked(kNumber);
    EXPECT_EQ(ini.get("Window_Utama", "SortHeader_2"), "-INB:NO_HANDPHONE");
  }
  // Opened again: the sort comes back.
  RecordListModel m(FileId::INBOX, inboxColumns());
  m.setDefaultOrder("-INB:ID");
  RecordListView view;
  view.setRecordModel(&m);
  // The stored "-INB:NO_HANDPHONE" replaces the default order as soon as rememberSort is called.
  view.rememberSort(&ini, "Window_Utama", 2);
  EXPECT_EQ(m.order(), (std::vector<framework::SortTerm>{{"INB:NO_HANDPHONE", true}}));
  EXPECT_EQ(view.horizontalHeader()->sortIndicatorSection(), kNumber);
  for (int row = 1; row < 600; row += 50) ASSERT_GE(cell(m, row - 1, kNumber), cell(m, row, kNumber));
}

TEST_F(RecordList, NarrowingFilterEntry) {
  RecordListModel m(FileId::INBOX, inboxColumns());
  m.setDefaultOrder("-INB:ID");
  RecordListView view;
  view.setRecordModel(&m);
  framework::FilterEntry filter(&view, "INB:TEXT", framework::FilterEntry::Mode::Narrow);
  // Narrow mode keeps only rows whose text contains the typed string, in any case. "nomor 59"
  // occurs only in messages 59 and 590..599, listed by descending ID.
  QTest::keyClicks(&filter, "NOMOR 59");  // letter case does not matter
  QStringList ids;
  for (int row = 0; row < m.rowCount(); ++row) ids << cell(m, row, kIndex);
  EXPECT_EQ(ids, (QStringList{"599", "598", "597", "596", "595", "594", "593", "592", "591", "590", "59"}));
  // Narrowing highlights the first remaining row.
  EXPECT_EQ(view.currentRow(), 0);
  // More hits than a page: every row in order across the page borders.
  filter.setText("nomor 1");
  QStringList many;
  for (int row = 0; row < m.rowCount(); ++row) many << cell(m, row, kIndex);
  QStringList expected;
  // This gives 100 + 10 + 1 = 111 expected IDs.
  for (int id = 600; id >= 1; --id)
    if (QString::number(id).startsWith('1')) expected << QString::number(id);
  EXPECT_EQ(many, expected);  // 199..100, 19..10, 1
  filter.clear();
  EXPECT_EQ(m.rowCount(), 600);
  // Wildcards typed by the user are plain characters.
  filter.setText("%");
  // No message text contains '%' or '_', so any row listed here would mean they had matched as
  // wildcards.
  EXPECT_EQ(m.rowCount(), 0);
  filter.setText("_");
  EXPECT_EQ(m.rowCount(), 0);
}

TEST_F(RecordList, LocatorEntryMovesToTheFirstMatch) {
  RecordListModel m(FileId::CONTACT, contactColumns());
  m.setDefaultOrder("CON:INAMA");
  RecordListView view;
  view.setRecordModel(&m);
  framework::FilterEntry locator(&view, "CON:NAMA", framework::FilterEntry::Mode::Locate);
  // Locate mode moves the highlight to the first row, in the list's name order, whose name starts
  // with the text, in any case.
  QTest::keyClicks(&locator, "c");
  EXPECT_EQ(cell(m, view.currentRow(), 0), "Cici");
  QTest::keyClicks(&locator, "e");  // "ce": no name starts so; the selection stays
  EXPECT_EQ(cell(m, view.currentRow(), 0), "Cici");
  // setText replaces the whole text, so the search starts again from "BU".
  locator.setText("BU");
  EXPECT_EQ(cell(m, view.currentRow(), 0), "budi");
  locator.setText("CI");
  EXPECT_EQ(cell(m, view.currentRow(), 0), "Cici");
  locator.setText("d");
  EXPECT_EQ(cell(m, view.currentRow(), 0), "dedi");
  locator.setText("zz");  // no match: the selection stays
  EXPECT_EQ(cell(m, view.currentRow(), 0), "dedi");
  EXPECT_EQ(m.rowCount(), 5);  // locating never narrows
}

TEST_F(RecordList, UnknownFieldIsAProgramError) {
  std::vector<Column> columns = {{.title = "X", .field = "INB:NOPE"}};
  // An unknown field in a column is caught when the model is built and thrown as
  // std::invalid_argument.
  EXPECT_THROW(RecordListModel(FileId::INBOX, columns), std::invalid_argument);
}

TEST_F(RecordList, FileNotOpenGivesAnEmptyListAndAnError) {
  // SetUp never opens TRASH.
  RecordListModel m(FileId::TRASH, {{.title = "Index", .field = "TRSH:ID"}});
  EXPECT_EQ(m.rowCount(), 0);
  // lastError keeps the reason the list is empty.
  EXPECT_EQ(m.lastError().code, ledra::kFileNotOpen);
}

}  // namespace
