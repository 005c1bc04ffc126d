// The record-file declarations: the nineteen of the described system, then
// LAPORAN_KIRIM, the delivery reports (a file of its own, so the described
// layouts stay as they are). Everything about a file that the
// store, the drivers, the buffers and the relation objects need comes from
// here; nothing else in the system declares a file.
#include <algorithm>
#include <cctype>

#include "ledra/layout.h"

namespace ledra {
namespace {

// Each entry is one row of a file's layout table. `fields()` expands it, and the entries keep the
// order in which they are written.
struct F {  // compact field spec: name without prefix, type, width
  const char* column;
  FieldType type;
  int width;
};

// These one-letter aliases keep the layout tables below on one or two lines per file.
constexpr FieldType L = FieldType::Long, B = FieldType::Byte, D = FieldType::Date,
                    T = FieldType::Time, DEC = FieldType::Decimal, CS = FieldType::CString,
                    S = FieldType::String;

// Turns compact specs into `FieldDecl`s in spec order, so a field's position here is the index
// that keys and relations use later. Each name becomes prefix:column, with the bare column kept
// beside it. The character capacity comes from the type: a CString loses one byte to its
// terminator (CS 31 holds 30), a String uses its whole width (S 50 holds 50), and every other type
// gets 0.
std::vector<FieldDecl> fields(const std::string& prefix, std::initializer_list<F> specs) {
  std::vector<FieldDecl> out;
  for (const F& f : specs) {
    int maxChars = 0;
    switch (f.type) {
      case FieldType::CString: maxChars = f.width - 1; break;
      case FieldType::String: maxChars = f.width; break;
      // For example, CON:NO with DEC 6 holds 6*2-1 = 11 digits, and KODE_GRUP with DEC 2 holds 3.
      case FieldType::Decimal: maxChars = f.width * 2 - 1; break;  // packed: 2 digits a byte, sign nibble
      default: break;
    }
    out.push_back({prefix + ":" + f.column, f.column, f.type, f.width, maxChars});
  }
  return out;
}

// Key spec: name without prefix, components as (field name, descending), unique.
struct K {
  const char* name;
  // Components are compared in the order listed. `ITANGGAL_JAM` sorts by TANGGAL first and then by
  // JAM, both descending.
  std::vector<std::pair<const char*, bool>> components;
  bool unique;
};

// Gives a key its description, which `keyIndex` accepts as well as the name. PRIMARYKEY becomes
// prefix:PrimaryKey, PRIMARY keeps its upper case, and any other name is lower-cased, so CON's
// INAMA is described as CON:inama.
std::string describe(const std::string& prefix, const std::string& name) {
  if (name == "PRIMARYKEY") return prefix + ":PrimaryKey";
  if (name == "PRIMARY") return prefix + ":PRIMARY";
  std::string lower = name;
  // `tolower` is given unsigned char, because passing it a negative char value is undefined.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return prefix + ":" + lower;
}

// CONTACT, CONTACT_TMP and CONTACT_ALIAS share this layout under their own prefixes. Its widths
// add up to 6+31+16+41+2 = 96, the record size each of them declares.
std::vector<FieldDecl> contactFields(const std::string& p) {
  return fields(p, {{"NO", DEC, 6}, {"NAMA", CS, 31}, {"NO_HANDPHONE", CS, 16}, {"ALAMAT", CS, 41},
                    {"KODE_GRUP", DEC, 2}});
}
// The unique key is NO, descending. The other four keys allow duplicates, so two contacts may
// share a name, phone or group.
std::vector<K> contactKeys() {
  return {{"PRIMARYKEY", {{"NO", true}}, true},
          {"INAMA", {{"NAMA", false}}, false},
          {"IALAMAT", {{"ALAMAT", false}}, false},
          {"INO_HANDPHONE", {{"NO_HANDPHONE", false}}, false},
          {"IKODE_GRUP", {{"KODE_GRUP", false}}, false}};
}
// INBOX, TRASH, SENT_ITEM, DRAFT, INBOX_TMP, OUTBOX and SENT_ITEM_TMP use these keys. Every one of
// them has ID, TANGGAL, JAM and NO_HANDPHONE fields for the components to resolve to.
std::vector<K> messageKeys() {
  return {{"PRIMARYKEY", {{"ID", false}}, true},
          {"ITANGGAL_JAM", {{"TANGGAL", true}, {"JAM", true}}, false},
          {"INO_HANDPHONE", {{"NO_HANDPHONE", false}}, false}};
}
// INBOX and INBOX_TMP use this layout: 4+4+4+16+16+1601+4+1 = 1650 bytes.
std::vector<FieldDecl> inboxFields(const std::string& p) {
  return fields(p, {{"ID", L, 4}, {"TANGGAL", D, 4}, {"JAM", T, 4}, {"NO_HANDPHONE", CS, 16},
                    {"SMSC", CS, 16}, {"TEXT", CS, 1601}, {"INDEX", L, 4}, {"TD", B, 1}});
}
// SENT_ITEM and SENT_ITEM_TMP use this layout: 4+4+4+16+1601+31+1 = 1661 bytes.
std::vector<FieldDecl> sentFields(const std::string& p) {
  return fields(p, {{"ID", L, 4}, {"TANGGAL", D, 4}, {"JAM", T, 4}, {"NO_HANDPHONE", CS, 16},
                    {"TEXT", CS, 1601}, {"MSG_REFERENCE", CS, 31}, {"TD", B, 1}});
}
// DRAFT and OUTBOX use this layout: 4+4+4+16+1601+1 = 1630 bytes.
std::vector<FieldDecl> draftFields(const std::string& p) {
  return fields(p, {{"ID", L, 4}, {"TANGGAL", D, 4}, {"JAM", T, 4}, {"NO_HANDPHONE", CS, 16},
                    {"TEXT", CS, 1601}, {"TD", B, 1}});
}
// CONTACT_CSV and CONTACT_CSV_BROWSE use this layout. Their fields are plain Strings, so each
// holds its full width: 50+50+20 = 120.
std::vector<FieldDecl> csvFields(const std::string& p) {
  return fields(p, {{"NAMA", S, 50}, {"ALAMAT", S, 50}, {"NO_HP", S, 20}});
}

// With an empty key, the relation keeps `relatedKey` -1 in `build()`. In that case only the column
// links describe it.
struct R {  // relation spec: related file, its key name ("" none), links by column
  FileId related;
  const char* key;
  std::vector<std::pair<const char*, const char*>> links;
};

struct Spec {
  FileId id;
  const char* label;
  const char* prefix;
  StorageKind kind;
  // Each spec sets exactly one of `diskName` or `nameGlobal`. Files with a global get their path
  // at run time from that global instead of from a fixed name.
  const char* diskName;
  const char* nameGlobal;
  // Empty for the Delimited and LineFile kinds. For record stores it prefixes every index name, as
  // in CONTACT_INAMA.
  const char* table;
  // Every spec below gives the sum of its field widths here, for example GRUP_KONTAK 2+31+101 =
  // 134. A layout change must update it by hand.
  int recordSize;
  std::vector<FieldDecl> fields;
  std::vector<K> keys;
  bool create;
  int openMode;
  // Only the two line files set options here, both "/QUICKSCAN=ON". The value is handed to the
  // driver as it stands.
  const char* options;
  std::vector<R> relations;
};

constexpr StorageKind RS = StorageKind::RecordStore, CSV = StorageKind::Delimited,
                      TXT = StorageKind::LineFile;
constexpr int X = kOpenExclusive, SH = kOpenShared;

// Matches the bare column exactly, case included, and returns its 0-based position or -1.
// `build()` uses it to turn column names into field indexes for key components and relation links.
int fieldByColumn(const std::vector<FieldDecl>& fs, const std::string& column) {
  for (std::size_t i = 0; i < fs.size(); ++i)
    if (fs[i].column == column) return static_cast<int>(i);
  return -1;
}

// Builds every declaration in two passes over the spec table. The first pass fills fields and keys
// and stores each declaration at its id's slot. The second resolves relations, which look up
// another file's keys and fields and so need all files built first.
std::array<FileDecl, kFileCount> build() {
  // These shared relations follow a phone number into another file through its INO_HANDPHONE key.
  const R toContactByPhone{FileId::CONTACT, "INO_HANDPHONE", {{"NO_HANDPHONE", "NO_HANDPHONE"}}};
  const R toAliasByPhone{FileId::CONTACT_ALIAS, "INO_HANDPHONE", {{"NO_HANDPHONE", "NO_HANDPHONE"}}};
  const R toGroup{FileId::GRUP_KONTAK, "IKODE_GRUP", {{"KODE_GRUP", "KODE_GRUP"}}};
  const R toInbox{FileId::INBOX, "INO_HANDPHONE", {{"NO_HANDPHONE", "NO_HANDPHONE"}}};
  // Back-links name no key: the relation records only the linked columns, and its `relatedKey`
  // stays -1.
  auto back = [](FileId f, const char* own, const char* other) { return R{f, "", {{own, other}}}; };

  // The table order does not matter, because each declaration is stored by id. CONTACT_ALIAS names
  // the same disk file and table as CONTACT, but opens it shared under its own prefix. Its index
  // names therefore come out the same as CONTACT's.
  std::vector<Spec> specs = {
      {FileId::CONTACT, "CONTACT", "CON", RS, "data/contact.dat", "", "CONTACT", 96, contactFields("CON"),
       contactKeys(), true, X, "",
       {back(FileId::SENT_ITEM_TMP, "NO_HANDPHONE", "NO_HANDPHONE"),
        back(FileId::INBOX_TMP, "NO_HANDPHONE", "NO_HANDPHONE"), toGroup,
        back(FileId::DBSMS, "NO_HANDPHONE", "NO_HANDPHONE"), toInbox}},
      {FileId::CONTACT_CSV, "CONTACT_CSV", "CONCSV", CSV, "", "GLO:CONTACT_CSV", "", 120, csvFields("CONCSV"),
       {}, true, X, "", {}},
      {FileId::LOG_PROGRAM, "LOG_PROGRAM", "LOG", TXT, "", "GLO:LOG_PROGRAM", "", 255,
       fields("LOG", {{"BARIS", S, 255}}), {}, true, SH, "/QUICKSCAN=ON", {}},
      {FileId::CONTACT_TMP, "CONTACT_TMP", "CONTMP", RS, "", "GLO:CONTACT_TMP", "CONTACT_TMP", 96,
       contactFields("CONTMP"), contactKeys(), true, X, "", {}},
      {FileId::CONFIG, "CONFIG", "CONF", RS, "config.dat", "", "CONFIG", 276,
       fields("CONF", {{"ID_CON", CS, 21}, {"ID_VALUE", CS, 255}}), {{"PRIMARY", {{"ID_CON", false}}, true}},
       false, X, "", {}},
      {FileId::CONTACT_CSV_BROWSE, "CONTACT_CSV_BROWSE", "CONCSVBRW", CSV, "", "GLO:CONTACT_CSV_BROWSE", "",
       120, csvFields("CONCSVBRW"), {}, true, X, "", {}},
      {FileId::GRUP_KONTAK, "GRUP_KONTAK", "GRPKONT", RS, "data/grupcnt.dat", "", "GRUP_KONTAK", 134,
       fields("GRPKONT", {{"KODE_GRUP", DEC, 2}, {"NAMA_GRUP", CS, 31}, {"KETERANGAN", CS, 101}}),
       {{"IKODE_GRUP", {{"KODE_GRUP", true}}, false}, {"INAMA_GRUP", {{"NAMA_GRUP", false}}, false}}, true, X,
       "",
       {back(FileId::CONTACT_ALIAS, "KODE_GRUP", "KODE_GRUP"), back(FileId::CONTACT, "KODE_GRUP", "KODE_GRUP")}},
      {FileId::CONTACT_ALIAS, "CONTACT_ALIAS", "CONALIAS", RS, "data/contact.dat", "", "CONTACT", 96,
       contactFields("CONALIAS"), contactKeys(), true, SH, "",
       {back(FileId::TRASH, "NO_HANDPHONE", "NO_HANDPHONE"), back(FileId::DRAFT, "NO_HANDPHONE", "NO_HANDPHONE"),
        toGroup, back(FileId::HASIL_PENCARIAN, "NO_HANDPHONE", "NO_HANDPHONE"),
        back(FileId::OUTBOX, "NO_HANDPHONE", "NO_HANDPHONE"), back(FileId::SENT_ITEM, "NO_HANDPHONE", "NO_HANDPHONE"),
        toInbox}},
      {FileId::INBOX, "INBOX", "INB", RS, "data/inbox.dat", "", "INBOX", 1650, inboxFields("INB"), messageKeys(),
       true, X, "",
       {back(FileId::CONTACT_ALIAS, "NO_HANDPHONE", "NO_HANDPHONE"),
        back(FileId::CONTACT, "NO_HANDPHONE", "NO_HANDPHONE")}},
      {FileId::TRASH, "TRASH", "TRSH", RS, "data/trash.dat", "", "TRASH", 1646,
       fields("TRSH", {{"ID", L, 4}, {"TANGGAL", D, 4}, {"JAM", T, 4}, {"NO_HANDPHONE", CS, 16},
                       {"SMSC", CS, 16}, {"TEXT", CS, 1601}, {"TD", B, 1}}),
       messageKeys(), true, X, "", {toAliasByPhone}},
      {FileId::DRAFT_MULTI, "DRAFT_MULTI", "DRFMUL", RS, "data/draft_multi.dat", "", "DRAFT_MULTI", 24,
       fields("DRFMUL", {{"ID", L, 4}, {"NO", L, 4}, {"NO_HANDPHONE", CS, 16}}),
       {{"PRIMARYKEY", {{"ID", false}, {"NO", false}}, true},
        {"IID", {{"ID", false}}, false},
        {"INO_HANDPHONE", {{"NO_HANDPHONE", false}}, false}},
       true, SH, "", {}},
      {FileId::SENT_ITEM, "SENT_ITEM", "SITEM", RS, "data/sent.dat", "", "SENT_ITEM", 1661, sentFields("SITEM"),
       messageKeys(), true, X, "", {toAliasByPhone}},
      {FileId::DRAFT, "DRAFT", "DRF", RS, "data/draft.dat", "", "DRAFT", 1630, draftFields("DRF"), messageKeys(),
       true, X, "", {toAliasByPhone}},
      {FileId::INBOX_TMP, "INBOX_TMP", "INBTMP", RS, "", "GLO:INBOX_TMP", "INBOX_TMP", 1650,
       inboxFields("INBTMP"), messageKeys(), true, X, "", {toContactByPhone}},
      {FileId::HASIL_PENCARIAN, "HASIL_PENCARIAN", "HSLPENC", RS, "", "GLO:HASIL_PENCARIAN", "HASIL_PENCARIAN",
       1641,
       fields("HSLPENC", {{"TANGGAL", D, 4}, {"JAM", T, 4}, {"NO_HANDPHONE", CS, 16}, {"SMSC", CS, 16},
                          {"TEXT", CS, 1601}}),
       {{"ITANGGAL_JAM", {{"TANGGAL", true}, {"JAM", true}}, false},
        {"INO_HANDPHONE", {{"NO_HANDPHONE", false}}, false}},
       true, X, "", {toAliasByPhone}},
      {FileId::DBSMS, "DBSMS", "DBS", RS, "data/dbsms.dat", "", "DBSMS", 1642,
       fields("DBS", {{"TANGGAL", D, 4}, {"JAM", T, 4}, {"NO_HANDPHONE", CS, 16}, {"SMSC", CS, 16},
                      {"TEXT", CS, 1601}, {"TD", B, 1}}),
       {{"ITANGGAL_JAM", {{"TANGGAL", true}, {"JAM", true}}, false},
        {"INO_HANDPHONE", {{"NO_HANDPHONE", false}}, false}},
       true, SH, "", {toContactByPhone}},
      {FileId::OUTBOX, "OUTBOX", "OUTB", RS, "data/outbox.dat", "", "OUTBOX", 1630, draftFields("OUTB"),
       messageKeys(), true, SH, "", {toAliasByPhone}},
      {FileId::SENT_ITEM_TMP, "SENT_ITEM_TMP", "SITEMTMP", RS, "", "GLO:SENT_ITEM_TMP", "SENT_ITEM_TMP", 1661,
       sentFields("SITEMTMP"), messageKeys(), true, X, "", {toContactByPhone}},
      {FileId::EXPORT_TEXT, "EXPORT_TEXT", "EXPTXT", TXT, "", "GLO:EXPORT_TEXT", "", 2000,
       fields("EXPTXT", {{"BARIS", S, 2000}}), {}, true, X, "/QUICKSCAN=ON", {}},
      // One record per part of a sent message that asked for a report: the
      // SITEM:ID it was filed under, the part's reference and number, the
      // part's status and when its report came, and the status of the whole
      // message (the same in every record of the message), which Sent Item
      // shows through ID_SENT.
      {FileId::LAPORAN_KIRIM, "LAPORAN_KIRIM", "LAPKIR", RS, "data/laporan.dat", "", "LAPORAN_KIRIM", 52,
       fields("LAPKIR", {{"ID_SENT", L, 4}, {"REFERENSI", L, 4}, {"NO_HANDPHONE", CS, 16}, {"STATUS", CS, 10},
                         {"TANGGAL", D, 4}, {"JAM", T, 4}, {"STATUS_SMS", CS, 10}}),
       {{"IID_SENT", {{"ID_SENT", false}}, false},
        {"IREFERENSI", {{"REFERENSI", false}, {"NO_HANDPHONE", false}}, false}},
       true, SH, "", {}},
  };

  std::array<FileDecl, kFileCount> out{};
  for (Spec& s : specs) {
    FileDecl d;
    d.id = s.id;
    d.label = s.label;
    d.prefix = s.prefix;
    d.kind = s.kind;
    d.diskName = s.diskName;
    d.nameGlobal = s.nameGlobal;
    d.table = s.table;
    d.recordSize = s.recordSize;
    d.fields = std::move(s.fields);
    // 0 means no primary key. Otherwise the value is the 1-based position of the primary key, set
    // in the loop below.
    d.primaryKey = 0;
    for (const K& k : s.keys) {
      KeyDecl kd;
      // The full name is prefix:name, for example CON:INAMA, and it is what `keyIndex` and
      // relation lookups match.
      kd.name = d.prefix + ":" + k.name;
      kd.description = describe(d.prefix, k.name);
      kd.unique = k.unique;
      // A key is primary only if it is unique and named PRIMARYKEY or PRIMARY. GRUP_KONTAK,
      // HASIL_PENCARIAN, DBSMS, DRAFT_MULTI... wait, DRAFT_MULTI has PRIMARYKEY; GRUP_KONTAK,
      // HASIL_PENCARIAN, DBSMS and LAPORAN_KIRIM have no such key, so their `primaryKey` stays 0.
      kd.primary = k.unique && (std::string(k.name) == "PRIMARYKEY" || std::string(k.name) == "PRIMARY");
      kd.ignoreCase = true;
      // Because CONTACT_ALIAS shares table CONTACT, its keys get the same index names as
      // CONTACT's, such as CONTACT_PRIMARYKEY.
      kd.indexName = d.table + "_" + k.name;
      // Each component holds the field's 0-based index and its descending flag, in the order
      // listed.
      for (auto& [col, desc] : k.components) kd.components.push_back({fieldByColumn(d.fields, col), desc});
      d.keys.push_back(std::move(kd));
      // The size is read after the push, so the value is 1-based: CONTACT's PRIMARYKEY is its
      // first key and gives 1, and CONFIG's PRIMARY likewise gives 1.
      if (d.keys.back().primary) d.primaryKey = static_cast<int>(d.keys.size());
    }
    d.create = s.create;
    d.openMode = s.openMode;
    // Every file waits 10 seconds for a lock once before giving up on its open mode.
    // `FileManager::openPhysical` passes this on as the driver's wait.
    d.lockRecover = 10;
    // Set for every file, so `FileManager::open` only counts the open, and the disk file is opened
    // at its first use.
    d.lazyOpen = true;
    d.driverOptions = s.options;
    // The id's integer value is the slot. Relation and public lookups index the array the same
    // way.
    out[static_cast<int>(s.id)] = std::move(d);
  }
  // Relations need the related file's keys and fields, so they come second.
  for (Spec& s : specs) {
    FileDecl& d = out[static_cast<int>(s.id)];
    for (const R& r : s.relations) {
      const FileDecl& other = out[static_cast<int>(r.related)];
      RelationDecl rd{r.related, -1, {}};
      // `keyIndex` gives a 0-based index or -1, unlike the 1-based `primaryKey`. For example,
      // `toGroup` finds GRPKONT:IKODE_GRUP at index 0 of GRUP_KONTAK.
      if (*r.key) rd.relatedKey = other.keyIndex(other.prefix + ":" + r.key);
      for (auto& [own, theirs] : r.links)
        rd.links.push_back({fieldByColumn(d.fields, own), fieldByColumn(other.fields, theirs)});
      d.relations.push_back(std::move(rd));
    }
  }
  return out;
}

// Compares lengths first and then each byte upper-cased. All public lookups below use it, so names
// match regardless of case.
bool equalNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::toupper(x) == std::toupper(y);
         });
}

}  // namespace

// Accepts either the full name such as CON:NAMA or the bare column NAMA. It returns the first
// match's 0-based index, or -1.
int FileDecl::fieldIndex(std::string_view name) const {
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (equalNoCase(fields[i].name, name) || equalNoCase(fields[i].column, name)) return static_cast<int>(i);
  return -1;
}

// Accepts either the key name such as CON:INAMA or its description such as CON:PrimaryKey. It
// returns a 0-based index or -1.
int FileDecl::keyIndex(std::string_view name) const {
  for (std::size_t i = 0; i < keys.size(); ++i)
    if (equalNoCase(keys[i].name, name) || equalNoCase(keys[i].description, name)) return static_cast<int>(i);
  return -1;
}

const std::array<FileDecl, kFileCount>& declarations() {
  // Built once, on the first call. The language makes this initialization of a function-local
  // static thread-safe.
  static const std::array<FileDecl, kFileCount> all = build();
  return all;
}

const FileDecl& declaration(FileId id) { return declarations()[static_cast<int>(id)]; }

// The label lookup ignores case. It returns nullptr when no declaration has the label.
const FileDecl* declarationByLabel(std::string_view label) {
  for (const FileDecl& d : declarations())
    if (equalNoCase(d.label, label)) return &d;
  return nullptr;
}

}  // namespace ledra
