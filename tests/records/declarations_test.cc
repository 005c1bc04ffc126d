// The declarations: sizes, names, modes, keys and relation lists, and the
// buffer, date and text-order rules built on them.
#include <gtest/gtest.h>

#include "../../records/collation.h"
#include "ledra/dates.h"
#include "ledra/layout.h"
#include "ledra/record_buffer.h"

namespace ledra {
namespace {

// For every declaration, the record size must equal the summed field widths, looking the label up
// again must give back the same id, and each field name must be the prefix, a colon and the
// column, so prefix "INB" with column "TEXT" gives "INB:TEXT".
TEST(Declarations, RecordSizeIsTheSumOfFieldWidths) {
  for (const FileDecl& d : declarations()) {
    int sum = 0;
    for (const FieldDecl& f : d.fields) sum += f.width;
    EXPECT_EQ(sum, d.recordSize) << d.label;
    EXPECT_EQ(d.id, declarationByLabel(d.label)->id);
    for (const FieldDecl& f : d.fields) EXPECT_EQ(f.name, d.prefix + ":" + f.column);
  }
}

// Each row names a file either by disk path or by global name, leaving the other empty; CONFIG is
// the one row expected with create false.
TEST(Declarations, NamesKindsAndSettings) {
  struct Row {
    FileId id;
    const char* prefix;
    const char* disk;
    const char* global;
    const char* table;
    int mode;
    bool create;
  };
  const Row rows[] = {
      {FileId::CONTACT, "CON", "data/contact.dat", "", "CONTACT", 0x12, true},
      {FileId::CONTACT_ALIAS, "CONALIAS", "data/contact.dat", "", "CONTACT", 0x42, true},
      {FileId::GRUP_KONTAK, "GRPKONT", "data/grupcnt.dat", "", "GRUP_KONTAK", 0x12, true},
      {FileId::CONTACT_TMP, "CONTMP", "", "GLO:CONTACT_TMP", "CONTACT_TMP", 0x12, true},
      {FileId::INBOX, "INB", "data/inbox.dat", "", "INBOX", 0x12, true},
      {FileId::INBOX_TMP, "INBTMP", "", "GLO:INBOX_TMP", "INBOX_TMP", 0x12, true},
      {FileId::SENT_ITEM, "SITEM", "data/sent.dat", "", "SENT_ITEM", 0x12, true},
      {FileId::SENT_ITEM_TMP, "SITEMTMP", "", "GLO:SENT_ITEM_TMP", "SENT_ITEM_TMP", 0x12, true},
      {FileId::DRAFT, "DRF", "data/draft.dat", "", "DRAFT", 0x12, true},
      {FileId::DRAFT_MULTI, "DRFMUL", "data/draft_multi.dat", "", "DRAFT_MULTI", 0x42, true},
      {FileId::OUTBOX, "OUTB", "data/outbox.dat", "", "OUTBOX", 0x42, true},
      {FileId::TRASH, "TRSH", "data/trash.dat", "", "TRASH", 0x12, true},
      {FileId::DBSMS, "DBS", "data/dbsms.dat", "", "DBSMS", 0x42, true},
      {FileId::HASIL_PENCARIAN, "HSLPENC", "", "GLO:HASIL_PENCARIAN", "HASIL_PENCARIAN", 0x12, true},
      {FileId::CONFIG, "CONF", "config.dat", "", "CONFIG", 0x12, false},
      {FileId::CONTACT_CSV, "CONCSV", "", "GLO:CONTACT_CSV", "", 0x12, true},
      {FileId::CONTACT_CSV_BROWSE, "CONCSVBRW", "", "GLO:CONTACT_CSV_BROWSE", "", 0x12, true},
      {FileId::LOG_PROGRAM, "LOG", "", "GLO:LOG_PROGRAM", "", 0x42, true},
      {FileId::EXPORT_TEXT, "EXPTXT", "", "GLO:EXPORT_TEXT", "", 0x12, true},
      {FileId::LAPORAN_KIRIM, "LAPKIR", "data/laporan.dat", "", "LAPORAN_KIRIM", 0x42, true},
  };
  // The lock recovery count of 10 and lazy opening are expected for every file in the table.
  for (const Row& r : rows) {
    const FileDecl& d = declaration(r.id);
    EXPECT_EQ(d.prefix, r.prefix) << d.label;
    EXPECT_EQ(d.diskName, r.disk) << d.label;
    EXPECT_EQ(d.nameGlobal, r.global) << d.label;
    EXPECT_EQ(d.table, r.table) << d.label;
    EXPECT_EQ(d.openMode, r.mode) << d.label;
    EXPECT_EQ(d.create, r.create) << d.label;
    EXPECT_EQ(d.lockRecover, 10);
    EXPECT_TRUE(d.lazyOpen);
  }
  // These settings are not in the table, so they are pinned one by one after the loop.
  EXPECT_EQ(declaration(FileId::LOG_PROGRAM).driverOptions, "/QUICKSCAN=ON");
  EXPECT_EQ(declaration(FileId::EXPORT_TEXT).kind, StorageKind::LineFile);
  EXPECT_EQ(declaration(FileId::CONTACT_CSV).kind, StorageKind::Delimited);
}

TEST(Declarations, Keys) {
  const FileDecl& con = declaration(FileId::CONTACT);
  EXPECT_EQ(con.keys[CON::PRIMARYKEY.index].description, "CON:PrimaryKey");
  EXPECT_TRUE(con.keys[0].unique);
  EXPECT_TRUE(con.keys[0].components[0].descending);
  EXPECT_EQ(con.primaryKey, 1);
  const FileDecl& inb = declaration(FileId::INBOX);
  // The key name is upper case while its description keeps the declared spelling; the key allows
  // duplicates and orders by TANGGAL, then JAM.
  const KeyDecl& tj = inb.keys[INB::ITANGGAL_JAM.index];
  EXPECT_EQ(tj.name, "INB:ITANGGAL_JAM");
  EXPECT_EQ(tj.description, "INB:itanggal_jam");
  EXPECT_FALSE(tj.unique);
  ASSERT_EQ(tj.components.size(), 2u);
  EXPECT_EQ(tj.components[0].field, INB::TANGGAL.index);
  EXPECT_EQ(tj.components[1].field, INB::JAM.index);
  EXPECT_EQ(declaration(FileId::CONFIG).keys[CONF::PRIMARY.index].description, "CONF:PRIMARY");
  EXPECT_EQ(declaration(FileId::GRUP_KONTAK).primaryKey, 0);
  EXPECT_EQ(declaration(FileId::DBSMS).primaryKey, 0);
  EXPECT_EQ(declaration(FileId::DRAFT_MULTI).keys[0].components.size(), 2u);
  // The store walks keys with one row-value comparison: every key runs one way.
  for (const FileDecl& d : declarations())
    for (const KeyDecl& k : d.keys)
      for (const KeyComponent& c : k.components) EXPECT_EQ(c.descending, k.components[0].descending) << k.name;
  // Lookup by name is expected to ignore case: "inb:itanggal_jam" matches neither the name nor the
  // description byte for byte, yet it finds the key.
  EXPECT_EQ(inb.keyIndex("inb:itanggal_jam"), INB::ITANGGAL_JAM.index);
  EXPECT_EQ(inb.fieldIndex("INB:TEXT"), INB::TEXT.index);
}

// Relations must come back in exactly the declared order; an empty list means the file declares no
// relations.
TEST(Declarations, RelationListsInDeclaredOrder) {
  using enum FileId;
  struct Row {
    FileId file;
    std::vector<FileId> related;
  };
  const Row rows[] = {
      {CONTACT, {SENT_ITEM_TMP, INBOX_TMP, GRUP_KONTAK, DBSMS, INBOX}},
      {CONTACT_ALIAS, {TRASH, DRAFT, GRUP_KONTAK, HASIL_PENCARIAN, OUTBOX, SENT_ITEM, INBOX}},
      {GRUP_KONTAK, {CONTACT_ALIAS, CONTACT}},
      {INBOX, {CONTACT_ALIAS, CONTACT}},
      {SENT_ITEM_TMP, {CONTACT}}, {INBOX_TMP, {CONTACT}}, {DBSMS, {CONTACT}},
      {OUTBOX, {CONTACT_ALIAS}}, {DRAFT, {CONTACT_ALIAS}}, {SENT_ITEM, {CONTACT_ALIAS}},
      {TRASH, {CONTACT_ALIAS}}, {HASIL_PENCARIAN, {CONTACT_ALIAS}},
      {CONTACT_TMP, {}}, {DRAFT_MULTI, {}}, {CONFIG, {}}, {CONTACT_CSV, {}},
      {CONTACT_CSV_BROWSE, {}}, {LOG_PROGRAM, {}}, {EXPORT_TEXT, {}},
  };
  for (const Row& r : rows) {
    std::vector<FileId> got;
    for (const RelationDecl& rel : declaration(r.file).relations) got.push_back(rel.related);
    EXPECT_EQ(got, r.related) << declaration(r.file).label;
  }
  // Keyed side: CONTACT -> GRUP_KONTAK by GRPKONT:IKODE_GRUP; back side has no key.
  const RelationDecl& toGroup = declaration(CONTACT).relations[2];
  EXPECT_EQ(toGroup.relatedKey, GRPKONT::IKODE_GRUP.index);
  EXPECT_EQ(toGroup.links[0], std::make_pair(CON::KODE_GRUP.index, GRPKONT::KODE_GRUP.index));
  // CONTACT's first relation, to SENT_ITEM_TMP, uses no key and reports -1.
  EXPECT_EQ(declaration(CONTACT).relations[0].relatedKey, -1);
  // OUTBOX's single relation reaches CONTACT_ALIAS through that file's INO_HANDPHONE key.
  EXPECT_EQ(declaration(OUTBOX).relations[0].relatedKey, CONALIAS::INO_HANDPHONE.index);
}

// keptBytes is the byte length left after setText cuts the value to the field's maximum in
// characters, without splitting a multi-byte character. For example, 2000 two-byte characters cut
// to 1600 characters leave 3200 bytes, and 39 "a" plus a three-byte character leave 42 bytes for
// 40 characters.
TEST(RecordBuffer, TextIsCutToItsMaximumInCharacters) {
  struct Case {
    FileId file;
    Field field;
    std::string value;
    std::size_t keptBytes;
  };
  const std::string e = "\xC3\xA9";  // é, two bytes
  std::string longAccented;
  for (int i = 0; i < 2000; ++i) longAccented += e;
  // CON:NAMA holds 30 characters, so 29 "x" plus two two-byte characters keeps 29 + 2 = 31 bytes.
  const Case cases[] = {
      {FileId::INBOX, INB::TEXT, longAccented, 3200},                      // 1600 characters
      {FileId::CONTACT, CON::NAMA, std::string(40, 'x'), 30},
      {FileId::CONTACT, CON::NAMA, std::string(29, 'x') + e + e, 31},     // 30 characters, é kept whole
      {FileId::CONTACT, CON::NO_HANDPHONE, "+6281234567890123", 15},
      {FileId::CONTACT, CON::ALAMAT, std::string(39, 'a') + "\xE2\x82\xAC" + "zz", 42},  // € kept whole
      {FileId::CONFIG, CONF::ID_VALUE, std::string(300, 'v'), 254},
      {FileId::CONTACT_CSV, CONCSV::NO_HP, std::string(25, '9'), 20},
      {FileId::EXPORT_TEXT, EXPTXT::BARIS, std::string(2100, 'b'), 2000},
  };
  for (const Case& c : cases) {
    RecordBuffer b(declaration(c.file));
    b.setText(c.field, c.value);
    EXPECT_EQ(b.text(c.field).size(), c.keptBytes) << b.declaration().fields[c.field.index].name;
    // The kept text must be a prefix of the input, so cutting never alters or pads the bytes that
    // remain.
    EXPECT_EQ(b.text(c.field), c.value.substr(0, c.keptBytes));
  }
}

// Numbers wrap to the field's storage type. The test expects 257 stored in TD to read back as 1,
// so only the low eight bits are kept, and 0x100000005 in ID to read back as 5, keeping the low 32
// bits.
TEST(RecordBuffer, NumbersKeepTheirTypesRange) {
  RecordBuffer b(declaration(FileId::INBOX));
  b.setNumber(INB::TD, 257);
  EXPECT_EQ(b.number(INB::TD), 1);
  b.setNumber(INB::ID, 0x100000005LL);
  EXPECT_EQ(b.number(INB::ID), 5);
  RecordBuffer g(declaration(FileId::GRUP_KONTAK));
  g.setNumber(GRPKONT::KODE_GRUP, 1234);  // DECIMAL(2 bytes): three digits
  EXPECT_EQ(g.number(GRPKONT::KODE_GRUP), 234);
  // setText on a numeric field parses the value past the leading space, and text() gives back the
  // number without it. The field can be named with or without its prefix.
  g.setText("GRPKONT:KODE_GRUP", " 42");
  EXPECT_EQ(g.number("KODE_GRUP"), 42);
  EXPECT_EQ(g.text(GRPKONT::KODE_GRUP), "42");
  g.setText(GRPKONT::NAMA_GRUP, "Teman");
  // blank resets every field, leaving text empty and numbers 0.
  g.blank();
  EXPECT_EQ(g.text(GRPKONT::NAMA_GRUP), "");
  EXPECT_EQ(g.number(GRPKONT::KODE_GRUP), 0);
  // An unknown field name throws std::out_of_range instead of returning a default field.
  EXPECT_THROW(g.field("NO_SUCH"), std::out_of_range);
}

// dateNumber and civilDate must invert each other on every listed day.
TEST(Dates, RuntimeDayAndTimeNumbers) {
  struct D {
    int y, m, d;
    std::int32_t n;
  };
  // Counting back from 1 January 1801 = 4 puts day 1 on 29 December 1800.
  const D cases[] = {{1800, 12, 29, 1}, {1801, 1, 1, 4}, {1801, 1, 2, 5}, {1900, 3, 1, 36222},
                     {2024, 1, 1, 81453}};
  for (const D& c : cases) {
    EXPECT_EQ(dateNumber(c.y, c.m, c.d), c.n);
    EXPECT_EQ(civilDate(c.n), (CivilDate{c.y, c.m, c.d}));
  }
  EXPECT_EQ(civilDate(dateNumber(2024, 2, 29)), (CivilDate{2024, 2, 29}));
  // 2024 is a leap year, so 28 February and 1 March are two day numbers apart, with 29 February
  // between them.
  EXPECT_EQ(dateNumber(2024, 3, 1) - dateNumber(2024, 2, 28), 2);
  // Day number 0 maps to a default-constructed CivilDate.
  EXPECT_EQ(civilDate(0), CivilDate{});
  // Time numbers count hundredths of a second from 1 at midnight: 23:59:59.99 is 8,639,999
  // hundredths past midnight, plus 1 gives 8,640,000.
  EXPECT_EQ(timeNumber(0, 0, 0), 1);
  EXPECT_EQ(timeNumber(23, 59, 59, 99), 8640000);
  EXPECT_EQ(clockTime(timeNumber(13, 45, 30, 7)), (ClockTime{13, 45, 30, 7}));
}

TEST(TextOrder, CaseAndLatinAccentsFold) {
  struct C {
    const char* a;
    const char* b;
    int sign;
  };
  const C cases[] = {
      {"abc", "ABC", 0},
      {"\xC3\xA9mile", "Emile", 0},        // émile = Emile
      {"\xC3\x89MILE", "emile", 0},        // ÉMILE = emile
      {"\xC5\xA0ime", "sime", 0},          // Šime = sime
      {"\xC3\xA9" "clair", "Emile", -1},   // éclair < Emile
      {"Zeta", "\xC3\xA1" "dam", 1},       // Zeta > ádam
      {"ab", "abc", -1},
      {"", "", 0},
      {"a", "\xFF", -1},                   // invalid byte: compares as itself, no crash
      // Alike up to the middle of a character: compared from its start.
      {"Jos\xC3\xA9 A", "Jos\xC3\x89 a", 0},   // José A = JosÉ a
      {"\xC3\xA9", "\xC3\xBF", -1},          // é < ÿ
      {"\xC3", "\xC3\xA9", -1},              // a cut-off lead byte (Ã, as itself) < é
  };
  // Only the sign of compareNoCase is checked, so the result is reduced to -1, 0 or 1 before the
  // comparison.
  for (const C& c : cases) {
    int r = compareNoCase(c.a, c.b);
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
  }
}

}  // namespace
}  // namespace ledra
