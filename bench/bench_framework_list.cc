// Record lists at size: the inbox and contact lists of the main window over
// 100,000 messages and 100,000 contacts, against the same lists over empty
// files, in the same run.
//
// Each round builds the two models as the main window does (columns with the
// "Kontak" and "Grup" lookups, default order, 40 visible rows read), then
// jumps to the middle and the end, re-sorts the inbox by date both ways and
// by number, and finds a record's row. Prints each phase's time, the peak
// memory of the round, and "ratio framework_list_open_vs_sqlite VALUE": the
// time to the first rows over the full files against a lower bound written
// by hand on plain SQLite (count both tables, read the first 40 rows of each
// by its index, look up each row's contact or group name) on its own
// read-only connection.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sqlite3.h>

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include "framework/record_list_model.h"
#include "ledra/dates.h"
#include "ledra/module.h"
#include "../records/collation.h"

namespace {

using Clock = std::chrono::steady_clock;
using framework::Column;
using framework::Format;
using framework::Lookup;
using ledra::FileId;
// kRecords sets both the contact count and the inbox count, and plainSqlite expects their sum.
constexpr int kRecords = 100000;
// This matches the LIMIT 40 in plainSqlite's first-row queries.
constexpr int kVisibleRows = 40;

double ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

void fail(const char* what) {
  std::fprintf(stderr, "bench_framework_list: %s failed\n", what);
  std::exit(1);
}

// Column positions matter: round sorts by column 1 (Tanggal) and column 3 (No. Handphone). The
// Kontak column shows the same number field but looks it up in CONTACT_ALIAS by number to show the
// name.
std::vector<Column> inboxColumns() {
  return {{.title = "Index", .field = "INB:ID", .format = Format::Number, .widthChars = 6},
          {.title = "Tanggal", .field = "INB:TANGGAL", .format = Format::DateYMD, .widthChars = 10},
          {.title = "Jam", .field = "INB:JAM", .format = Format::Time, .widthChars = 8},
          {.title = "No. Handphone", .field = "INB:NO_HANDPHONE", .widthChars = 15},
          {.title = "Kontak",
           .field = "INB:NO_HANDPHONE",
           .widthChars = 30,
           .lookup = Lookup{FileId::CONTACT_ALIAS, "CONALIAS:NO_HANDPHONE", "CONALIAS:NAMA"}},
          {.title = "Pesan", .field = "INB:TEXT", .widthChars = 50},
          {.title = "SMSC", .field = "INB:SMSC", .widthChars = 15},
          {.title = "td", .field = "INB:TD", .format = Format::Number, .hidden = true}};
}

// The Grup column turns the contact's KODE_GRUP into a group name through GRUP_KONTAK.
std::vector<Column> contactColumns() {
  return {{.title = "Nama", .field = "CON:NAMA", .widthChars = 30},
          {.title = "No. Handphone", .field = "CON:NO_HANDPHONE", .widthChars = 15},
          {.title = "Grup",
           .field = "CON:KODE_GRUP",
           .widthChars = 30,
           .lookup = Lookup{FileId::GRUP_KONTAK, "GRPKONT:KODE_GRUP", "GRPKONT:NAMA_GRUP"}},
          {.title = "Alamat", .field = "CON:ALAMAT", .widthChars = 40},
          {.title = "no", .field = "CON:NO", .format = Format::Number, .hidden = true}};
}

// Reads every column of up to kVisibleRows rows from first, stopping at rowCount, and discards the
// values so that only their cost counts. With 100000 rows and first 99960, rows 99960 to 99999 are
// read; an empty model reads none.
void readRows(framework::RecordListModel& m, int first) {
  for (int r = first; r < std::min(first + kVisibleRows, m.rowCount()); ++r)
    for (int c = 0; c < m.columnCount(); ++c) (void)m.data(m.index(r, c));
}

// Peak resident memory since the last reset, in MB.
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }
// resetPeak writes 5 to clear_refs, which on Linux resets the VmHWM peak, so this reads that peak
// in kB and divides by 1024. If the line is missing, ru_maxrss is used instead; it is the peak
// over the whole process life and is not reset.
double peakMb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss / 1024.0;
}

// All fields are in milliseconds except peak, which is in MB.
struct Round {
  double open = 0, middle = 0, end = 0, sortDate = 0, sortNumber = 0, rowOf = 0, peak = 0;
};

// Each call builds both models from scratch, so open includes constructing them. Every phase is
// the interval between two consecutive timestamps, so each time covers only its own phase's calls.
Round round() {
  Round t;
  resetPeak();
  auto a = Clock::now();
  framework::RecordListModel inbox(FileId::INBOX, inboxColumns());
  inbox.setDefaultOrder("-INB:ID");
  framework::RecordListModel contacts(FileId::CONTACT, contactColumns());
  // plainSqlite matches this default order with ORDER BY NAMA COLLATE LEDRA_NOCASE.
  contacts.setDefaultOrder("CON:INAMA");
  readRows(inbox, 0);
  readRows(contacts, 0);
  auto b = Clock::now();
  t.open = ms(a, b);
  readRows(inbox, inbox.rowCount() / 2);
  readRows(contacts, contacts.rowCount() / 2);
  auto c = Clock::now();
  t.middle = ms(b, c);
  // std::max keeps the start at 0 when there are fewer than 40 rows, as with the empty files.
  readRows(inbox, std::max(0, inbox.rowCount() - kVisibleRows));
  readRows(contacts, std::max(0, contacts.rowCount() - kVisibleRows));
  auto d = Clock::now();
  t.end = ms(c, d);
  inbox.sort(1, Qt::AscendingOrder);
  readRows(inbox, 0);
  inbox.sort(1, Qt::DescendingOrder);
  readRows(inbox, 0);
  auto e = Clock::now();
  t.sortDate = ms(d, e);
  inbox.sort(3, Qt::AscendingOrder);
  readRows(inbox, inbox.rowCount() / 3);
  auto f = Clock::now();
  t.sortNumber = ms(e, f);
  // The guard skips the lookup on an empty inbox. Otherwise it finds the row again for the record
  // shown one third of the way down.
  if (inbox.rowCount() > 0) (void)inbox.rowOf(inbox.rowidAt(inbox.rowCount() / 3));
  t.rowOf = ms(f, Clock::now());
  // Errors are checked once, after every phase, so a failure in any phase ends the run after its
  // timings are taken.
  if (!inbox.lastError().ok() || !contacts.lastError().ok()) fail("reading the lists");
  // The peak is read while both models are still alive.
  t.peak = peakMb();
  return t;
}

// The lower bound: what the two lists must at least ask SQLite for.
double plainSqlite() {
  // These are separate read-only connections, so the bound does not share any cache or state held
  // by the models.
  sqlite3 *inb = nullptr, *con = nullptr;
  auto a = Clock::now();
  if (sqlite3_open_v2("data/inbox.dat", &inb, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) fail("sqlite open");
  if (sqlite3_open_v2("data/contact.dat", &con, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) fail("sqlite open");
  // Each connection needs the LEDRA_NOCASE collation that the queries below name; without it,
  // preparing them fails.
  ledra::registerCollation(inb);
  ledra::registerCollation(con);
  // A prepare failure aborts with SQLite's message; otherwise every result row is handed to row.
  auto run = [](sqlite3* db, const char* sql, const std::function<void(sqlite3_stmt*)>& row) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) fail(sqlite3_errmsg(db));
    while (sqlite3_step(st) == SQLITE_ROW) row(st);
    sqlite3_finalize(st);
  };
  long n = 0;
  // n adds both table counts and is checked against 2 × kRecords at the end, so this lower bound
  // is valid only after fill.
  run(inb, "SELECT count(*) FROM INBOX", [&](sqlite3_stmt* st) { n += sqlite3_column_int64(st, 0); });
  run(con, "SELECT count(*) FROM CONTACT", [&](sqlite3_stmt* st) { n += sqlite3_column_int64(st, 0); });
  std::vector<std::string> numbers;
  std::vector<long long> groups;
  run(inb, "SELECT ID, TANGGAL, JAM, NO_HANDPHONE, substr(TEXT, 1, 200), SMSC, TD FROM INBOX ORDER BY ID DESC LIMIT 40",
      [&](sqlite3_stmt* st) { numbers.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 3))); });
  run(con, "SELECT NAMA, NO_HANDPHONE, KODE_GRUP, ALAMAT, NO FROM CONTACT ORDER BY NAMA COLLATE LEDRA_NOCASE LIMIT 40",
      [&](sqlite3_stmt* st) { groups.push_back(sqlite3_column_int64(st, 2)); });
  // Prepared once and rebound for each of the 40 numbers; SQLITE_TRANSIENT makes SQLite copy the
  // text, and reset allows the next bind.
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(con, "SELECT NAMA FROM CONTACT WHERE NO_HANDPHONE COLLATE LEDRA_NOCASE = ? LIMIT 1", -1, &st, nullptr);
  for (const std::string& number : numbers) {
    sqlite3_bind_text(st, 1, number.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(st) == SQLITE_ROW) {}
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  sqlite3* grp = nullptr;
  // Group names live in a third file, and opening it falls inside the timed span.
  if (sqlite3_open_v2("data/grupcnt.dat", &grp, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) fail("sqlite open");
  sqlite3_prepare_v2(grp, "SELECT NAMA_GRUP FROM GRUP_KONTAK WHERE KODE_GRUP = ? LIMIT 1", -1, &st, nullptr);
  for (long long g : groups) {
    sqlite3_bind_int64(st, 1, g);
    while (sqlite3_step(st) == SQLITE_ROW) {}
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  sqlite3_close(grp);
  sqlite3_close(inb);
  sqlite3_close(con);
  if (n != 2L * kRecords) fail("plain count");
  return ms(a, Clock::now());
}

// Adds 20 groups (codes 1 to 20), then 100000 contacts whose KODE_GRUP is rng() % 21, so code 0
// matches no group. Then it adds 100000 inbox messages whose numbers range over twice as many
// values as the contact numbers. Each file is written in its own batch, ended by flush.
void fill() {
  std::mt19937 rng(11);
  ledra::FileManager& con = ledra::access(FileId::CONTACT);
  ledra::FileManager& grp = ledra::access(FileId::GRUP_KONTAK);
  ledra::FileManager& inb = ledra::access(FileId::INBOX);
  if (!grp.beginBatch().ok()) fail("batch");
  for (int g = 1; g <= 20; ++g) {
    grp.buffer().blank();
    grp.buffer().setNumber(ledra::GRPKONT::KODE_GRUP, g);
    grp.buffer().setText(ledra::GRPKONT::NAMA_GRUP, "Grup " + std::to_string(g));
    if (!grp.add().ok()) fail("adding groups");
  }
  if (!grp.flush().ok()) fail("flush");
  if (!con.beginBatch().ok()) fail("batch");
  for (int i = 1; i <= kRecords; ++i) {
    ledra::RecordBuffer& b = con.buffer();
    b.blank();
    b.setNumber(ledra::CON::NO, i);
    b.setText(ledra::CON::NAMA, "Kontak " + std::to_string(rng() % 1000000));
    b.setText(ledra::CON::NO_HANDPHONE, "+62812" + std::to_string(i));
    b.setText(ledra::CON::ALAMAT, "Jl. Mawar " + std::to_string(rng() % 500));
    b.setNumber(ledra::CON::KODE_GRUP, rng() % 21);
    if (!con.add().ok()) fail("adding contacts");
  }
  if (!con.flush().ok()) fail("flush");
  const std::string text = std::string(150, 'x');
  const std::int32_t start = ledra::dateNumber(2020, 1, 1);
  if (!inb.beginBatch().ok()) fail("batch");
  for (int i = 1; i <= kRecords; ++i) {
    ledra::RecordBuffer& b = inb.buffer();
    b.blank();
    b.setNumber(ledra::INB::ID, i);
    b.setDate(ledra::INB::TANGGAL, start + static_cast<std::int32_t>(rng() % 1500));
    b.setTime(ledra::INB::JAM, static_cast<std::int32_t>(rng() % 8640000 + 1));
    b.setText(ledra::INB::NO_HANDPHONE, "+62812" + std::to_string(rng() % (kRecords * 2)));
    b.setText(ledra::INB::SMSC, "+6281100000");
    b.setText(ledra::INB::TEXT, "Pesan " + std::to_string(i) + " " + text);
    // TD is 1 for every seventh ID and 0 otherwise.
    b.setNumber(ledra::INB::TD, i % 7 == 0);
    if (!inb.add().ok()) fail("adding messages");
  }
  if (!inb.flush().ok()) fail("flush");
}

void print(const char* name, const Round& r) {
  std::printf("%-6s open %.1f ms, middle %.1f ms, end %.1f ms, sort by date both ways %.1f ms, "
              "sort by number %.1f ms, row of a record %.1f ms, peak %.0f MB\n",
              name, r.open, r.middle, r.end, r.sortDate, r.sortNumber, r.rowOf, r.peak);
}

}  // namespace

int main(int argc, char** argv) {
  // The QCoreApplication exists for the whole run, before any model is built.
  QCoreApplication app(argc, argv);
  char folder[] = "/tmp/bench-framework-XXXXXX";
  if (!mkdtemp(folder)) fail("mkdtemp");
  // The ledra files and plainSqlite both use relative data/ paths, so the working directory must
  // be the temporary folder before anything opens.
  std::filesystem::current_path(folder);
  mkdir("data", 0700);
  for (FileId f : {FileId::INBOX, FileId::CONTACT, FileId::GRUP_KONTAK})
    if (ledra::access(f).open() != 0) fail("open");

  // Warm-up, then the best of three rounds each.
  (void)round();
  // The best round is chosen by its open time alone; its other phase times come from that same
  // round and are not each the minimum.
  Round empty = round();
  for (int i = 0; i < 2; ++i) {
    Round r = round();
    if (r.open < empty.open) empty = r;
  }
  // Filling comes between the empty and full rounds, so the empty rounds see the same files before
  // any records exist.
  fill();
  Round full = round();
  for (int i = 0; i < 2; ++i) {
    Round r = round();
    if (r.open < full.open) full = r;
  }
  double plain = plainSqlite();
  for (int i = 0; i < 2; ++i) plain = std::min(plain, plainSqlite());
  print("empty", empty);
  print("full", full);
  std::printf("plain SQLite lower bound for the first rows: %.1f ms\n", plain);
  // std::max guards against dividing by a zero time.
  std::printf("ratio framework_list_open_vs_sqlite %.2f\n", full.open / std::max(plain, 0.001));

  // The files are closed and the process leaves the folder before the folder is removed.
  for (FileId f : {FileId::INBOX, FileId::CONTACT, FileId::GRUP_KONTAK}) (void)ledra::access(f).close();
  std::filesystem::current_path("/");
  std::filesystem::remove_all(folder);
  return 0;
}
