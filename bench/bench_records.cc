// Record store against plain SQLite: the same work through the access object
// of INBOX and through hand-written prepared statements on a database of the
// same shape (same table, same indexes, same durability settings), in the
// same run.
//
// Work: add 100,000 INBOX records with 1,600-character texts in one batch;
// read them all in INB:ITANGGAL_JAM order (newest first); position 10,000
// times by a key value and read the record there; count.
//
// Prints each phase's time for both and "ratio records_vs_sqlite VALUE"
// (our total time / plain SQLite's).
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "ledra/dates.h"
#include "ledra/module.h"

namespace {

using Clock = std::chrono::steady_clock;
// Each side must read back and count exactly this many records; any other number ends the run
// through fail().
constexpr int kRecords = 100000;
// How many (date, time) keys main draws for the positioning phase. Each key is taken from an
// existing row.
constexpr int kSeeks = 10000;

// Difference of two steady_clock points as a double in seconds; it is negative if b comes before
// a.
double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// One generated message: id runs 1..kRecords, date is a day number from ledra::dateNumber, and
// time is a value in 1..8640000.
struct Row {
  std::int32_t id, date, time;
  std::string phone;
};

// Seed 7 makes the rows identical in every run and for both sides. Dates fall in the 1,500 day
// numbers from start, so with 100,000 rows many share a date and equal (date, time) pairs may
// occur. The three rng() calls sit in a braced list, which C++ evaluates left to right, so the
// sequence is fixed.
std::vector<Row> makeRows() {
  std::mt19937 rng(7);
  std::vector<Row> rows;
  const std::int32_t start = ledra::dateNumber(2020, 1, 1);
  for (int i = 0; i < kRecords; ++i)
    rows.push_back({i + 1, start + static_cast<std::int32_t>(rng() % 1500),
                    static_cast<std::int32_t>(rng() % 8640000 + 1), "+62812" + std::to_string(rng() % 1000000)});
  return rows;
}

// Seconds per phase for one side. main ranks rounds by total() and divides totals for the ratio.
struct Times {
  double add = 0, read = 0, seek = 0, count = 0;
  double total() const { return add + read + seek + count; }
};

// Exits at once with status 1, leaving the temporary folder in place.
void fail(const char* what) {
  std::fprintf(stderr, "bench_records: %s failed\n", what);
  std::exit(1);
}

// Times the four phases through the INBOX file manager. checksum gains id plus text length for
// each record read in key order, and the id of each record found by a seek. It matches plain()'s
// only if both sides return the same records.
Times ours(const std::vector<Row>& rows, const std::string& text, const std::vector<std::pair<int, int>>& seeks,
           long& checksum) {
  using namespace ledra;
  FileManager& f = access(FileId::INBOX);
  if (f.open() != 0) fail("open");
  // One buffer serves both ways: fields set on it are what add() and positionKeyValue() use, and
  // next() fills it with the record reached.
  RecordBuffer& b = f.buffer();
  Times t;
  auto t0 = Clock::now();
  if (!f.beginBatch().ok()) fail("batch");
  // All eight fields are set on every pass, so no value from the previous row is carried into the
  // next add().
  for (const Row& r : rows) {
    b.setNumber(INB::ID, r.id);
    b.setDate(INB::TANGGAL, r.date);
    b.setTime(INB::JAM, r.time);
    b.setText(INB::NO_HANDPHONE, r.phone);
    b.setText(INB::SMSC, "+6281100000");
    b.setText(INB::TEXT, text);
    b.setNumber(INB::INDEX, r.id);
    b.setNumber(INB::TD, 0);
    if (!f.add().ok()) fail("add");
  }
  // The flush lies inside the add phase, so the time includes getting the batch written, as COMMIT
  // does on the SQLite side.
  if (!f.flush().ok()) fail("flush");
  auto t1 = Clock::now();
  // Starts at the beginning of the date-and-time key; the loop then walks it with next() until
  // next() fails.
  if (!f.positionKeyStart(INB::ITANGGAL_JAM).ok()) fail("position");
  long n = 0;
  while (f.next().ok()) {
    ++n;
    // Over all rows this adds 5,000,050,000 (the ids 1..100,000) plus 1,600 per record.
    checksum += b.number(INB::ID) + static_cast<long>(b.textRef(INB::TEXT).size());
  }
  if (n != kRecords) fail("read");
  auto t2 = Clock::now();
  // Sets the key fields on the buffer, positions on that key value and reads the record found
  // there. A seek with no record after it adds nothing.
  for (auto [date, time] : seeks) {
    b.setDate(INB::TANGGAL, date);
    b.setTime(INB::JAM, time);
    if (!f.positionKeyValue(INB::ITANGGAL_JAM).ok()) fail("seek");
    if (f.next().ok()) checksum += b.number(INB::ID);
  }
  auto t3 = Clock::now();
  long count = 0;
  // count() writes into count; a failing call or any total other than kRecords aborts.
  if (!f.count(count).ok() || count != kRecords) fail("count");
  auto t4 = Clock::now();
  (void)f.close();
  t.add = seconds(t0, t1);
  t.read = seconds(t1, t2);
  t.seek = seconds(t2, t3);
  t.count = seconds(t3, t4);
  return t;
}

// SQLITE_ROW and SQLITE_DONE are the success results of sqlite3_step, and SQLITE_OK is that of
// open, exec and prepare, so one helper serves all of them. Anything else prints sqlite3_errmsg
// and exits.
void check(int rc, sqlite3* db, const char* what) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
    std::exit(1);
  }
}

Times plain(const std::vector<Row>& rows, const std::string& text, const std::vector<std::pair<int, int>>& seeks,
            long& checksum) {
  sqlite3* db = nullptr;
  // plain.db is relative to the temporary folder main changes into. main deletes it after each
  // round, so the CREATE TABLE here meets an empty database each time.
  check(sqlite3_open("plain.db", &db), db, "open");
  // INDEX is quoted because it is an SQL keyword. The schema runs before t0, so it is not timed.
  check(sqlite3_exec(db,
                     "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                     "CREATE TABLE INBOX(ID INTEGER NOT NULL DEFAULT 0, TANGGAL INTEGER NOT NULL DEFAULT 0,"
                     " JAM INTEGER NOT NULL DEFAULT 0, NO_HANDPHONE TEXT NOT NULL DEFAULT '',"
                     " SMSC TEXT NOT NULL DEFAULT '', TEXT TEXT NOT NULL DEFAULT '', \"INDEX\" INTEGER NOT NULL"
                     " DEFAULT 0, TD INTEGER NOT NULL DEFAULT 0);"
                     "CREATE UNIQUE INDEX INBOX_PRIMARYKEY ON INBOX(ID);"
                     "CREATE INDEX INBOX_ITANGGAL_JAM ON INBOX(TANGGAL DESC, JAM DESC);"
                     "CREATE INDEX INBOX_INO_HANDPHONE ON INBOX(NO_HANDPHONE COLLATE NOCASE);",
                     nullptr, nullptr, nullptr),
        db, "schema");
  // All four statements are prepared before the clock starts and finalized after it stops, so
  // preparation cost stays out of every phase.
  sqlite3_stmt *ins, *all, *seek, *cnt;
  check(sqlite3_prepare_v2(db, "INSERT INTO INBOX VALUES(?,?,?,?,?,?,?,?)", -1, &ins, nullptr), db, "prepare");
  // Selecting rowid first shifts the table's columns by one: ID is column 1 and TEXT is column 6,
  // as read below. rowid breaks ties between equal dates and times.
  check(sqlite3_prepare_v2(db, "SELECT rowid, * FROM INBOX ORDER BY TANGGAL DESC, JAM DESC, rowid", -1, &all, nullptr),
        db, "prepare");
  // A row-value comparison in descending order with LIMIT 1 returns the newest row not newer than
  // the key. For a key taken from an existing row, that is the row itself, or the lowest rowid
  // among rows with an equal key.
  check(sqlite3_prepare_v2(db,
                           "SELECT rowid, * FROM INBOX WHERE (TANGGAL, JAM) <= (?, ?)"
                           " ORDER BY TANGGAL DESC, JAM DESC, rowid LIMIT 1",
                           -1, &seek, nullptr),
        db, "prepare");
  check(sqlite3_prepare_v2(db, "SELECT count(*) FROM INBOX", -1, &cnt, nullptr), db, "prepare");
  Times t;
  auto t0 = Clock::now();
  // One transaction holds all inserts, matching the single batch on the other side; IMMEDIATE
  // takes the write lock at the start.
  check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db, "begin");
  for (const Row& r : rows) {
    sqlite3_bind_int(ins, 1, r.id);
    sqlite3_bind_int(ins, 2, r.date);
    sqlite3_bind_int(ins, 3, r.time);
    // SQLITE_STATIC is enough because rows and text outlive every step of this statement.
    sqlite3_bind_text(ins, 4, r.phone.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(ins, 5, "+6281100000", -1, SQLITE_STATIC);
    sqlite3_bind_text(ins, 6, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    sqlite3_bind_int(ins, 7, r.id);
    sqlite3_bind_int(ins, 8, 0);
    check(sqlite3_step(ins), db, "insert");
    // Reset keeps the bindings, which the next pass overwrites in full.
    sqlite3_reset(ins);
  }
  check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
  auto t1 = Clock::now();
  long n = 0;
  std::string copy;  // the application takes the text out, as a record buffer does
  while (sqlite3_step(all) == SQLITE_ROW) {
    ++n;
    copy.assign(reinterpret_cast<const char*>(sqlite3_column_text(all, 6)), sqlite3_column_bytes(all, 6));
    checksum += sqlite3_column_int64(all, 1) + static_cast<long>(copy.size());
  }
  // The reset comes after the loop; the statement stays prepared until finalize.
  sqlite3_reset(all);
  if (n != kRecords) fail("plain read");
  auto t2 = Clock::now();
  for (auto [date, time] : seeks) {
    sqlite3_bind_int(seek, 1, date);
    sqlite3_bind_int(seek, 2, time);
    // Only the id enters the checksum here, as in ours(). The text copy matches the work of
    // filling a record buffer.
    if (sqlite3_step(seek) == SQLITE_ROW) {
      copy.assign(reinterpret_cast<const char*>(sqlite3_column_text(seek, 6)), sqlite3_column_bytes(seek, 6));
      checksum += sqlite3_column_int64(seek, 1);
    }
    sqlite3_reset(seek);
  }
  auto t3 = Clock::now();
  // count(*) yields one row, so one step is enough.
  check(sqlite3_step(cnt), db, "count");
  if (sqlite3_column_int64(cnt, 0) != kRecords) fail("plain count");
  sqlite3_reset(cnt);
  auto t4 = Clock::now();
  for (sqlite3_stmt* s : {ins, all, seek, cnt}) sqlite3_finalize(s);
  sqlite3_close(db);
  t.add = seconds(t0, t1);
  t.read = seconds(t1, t2);
  t.seek = seconds(t2, t3);
  t.count = seconds(t3, t4);
  return t;
}

}  // namespace

int main() {
  // mkdtemp replaces the XXXXXX in place, so tmpl holds the created path afterwards.
  char tmpl[] = "/tmp/bench-records-XXXXXX";
  if (!mkdtemp(tmpl)) fail("mkdtemp");
  const std::string dir = tmpl;
  // Changing into the folder makes plain.db and data/ land inside it.
  if (chdir(dir.c_str()) != 0 || mkdir("data", 0700) != 0) fail("folder");

  const std::vector<Row> rows = makeRows();
  std::string text;
  // The text is 1,600 characters cycling a to z, and both sides store this same string.
  for (int i = 0; i < 1600; ++i) text += static_cast<char>('a' + i % 26);
  // A separate seed (11) picks the seek keys from existing rows, so every key names a stored
  // record.
  std::mt19937 rng(11);
  std::vector<std::pair<int, int>> seeks;
  for (int i = 0; i < kSeeks; ++i) {
    const Row& r = rows[rng() % rows.size()];
    seeks.push_back({r.date, r.time});
  }

  long sumOurs = 0, sumPlain = 0;
  // Disk and page-cache state drift over a run: each side runs twice,
  // alternating, and keeps its better time.
  Times o, p;
  // Plain runs before ours in each round. A round's result replaces the kept one only if its total
  // is lower, so the printed phases all come from one round, not from the best of each phase.
  for (int round = 0; round < 2; ++round) {
    long a = 0, b = 0;
    Times pr = plain(rows, text, seeks, b);
    Times orr = ours(rows, text, seeks, a);
    // round == 0 is needed because p starts at all zeros, and a total of zero would beat any real
    // run.
    if (round == 0 || pr.total() < p.total()) p = pr;
    if (round == 0 || orr.total() < o.total()) o = orr;
    // Only the last round's checksums are compared.
    sumOurs = a;
    sumPlain = b;
    // Removing both stores lets the next round start from empty files with no clash on ids.
    std::filesystem::remove("plain.db");
    std::filesystem::remove("data/inbox.dat");
  }
  std::filesystem::remove_all(dir);
  if (sumOurs != sumPlain) {
    std::fprintf(stderr, "bench_records: results differ (%ld vs %ld)\n", sumOurs, sumPlain);
    return 1;
  }
  std::printf("%-28s %10s %10s\n", "phase (seconds)", "records", "sqlite");
  std::printf("%-28s %10.3f %10.3f\n", "add 100000 in one batch", o.add, p.add);
  std::printf("%-28s %10.3f %10.3f\n", "read all by ITANGGAL_JAM", o.read, p.read);
  std::printf("%-28s %10.3f %10.3f\n", "10000 positionings by key", o.seek, p.seek);
  std::printf("%-28s %10.3f %10.3f\n", "count", o.count, p.count);
  std::printf("%-28s %10.3f %10.3f\n", "total", o.total(), p.total());
  // A value above 1 means the record store took longer than plain SQLite overall.
  std::printf("ratio records_vs_sqlite %.2f\n", o.total() / p.total());
  return 0;
}
