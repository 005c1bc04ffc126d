// The contact picker over 100,000 contacts in 500 groups: opening
// CARI_KONTAK to its first painted list, and a filter typed in its name entry
// ("contains", any case) to the narrowed list painted, against plain SQLite
// doing the same query (count the matches, read the first 40 rows in name
// order) on its own read-only connection, in the same run.
//
// Prints both phases and "ratio picker_filter_vs_sqlite VALUE": the filter's
// time against the plain query's.
#include <sys/stat.h>
#include <unistd.h>

#include <sqlite3.h>

#include <QApplication>
#include <QPixmap>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "framework/filter_entry.h"
#include "framework/picker_window.h"
#include "framework/record_list_view.h"
#include "ledra/module.h"
#include "quira/pickers.h"
#include "../records/collation.h"

namespace {

using Clock = std::chrono::steady_clock;
using ledra::FileId;
// Contacts written by fill() are numbered 1..kContacts, each with the phone +62812 followed by
// that number.
constexpr int kContacts = 100000;
// Groups are coded 1..kGroups. Each contact gets a code from rng() % (kGroups + 1), so from 0 to
// 500.
constexpr int kGroups = 500;
constexpr const char* kTyped = "ari 12";  // hits about 1 in 100 names

// Difference of two steady_clock points in milliseconds.
double ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// Exits with status 1 at once, leaving the temporary folder behind.
void fail(const char* what) {
  std::fprintf(stderr, "bench_search_picker: %s failed\n", what);
  std::exit(1);
}

// Seed 5 fixes the data. Groups go in one batch and contacts in another. Each name is one of ten
// first names, a space and a number below 100,000.
void fill() {
  std::mt19937 rng(5);
  const char* first[] = {"Ari", "Budi", "Citra", "Dewi", "Eko", "Fitri", "Gita", "Hadi", "Indra", "Joko"};
  ledra::FileManager& con = ledra::access(FileId::CONTACT);
  ledra::FileManager& grp = ledra::access(FileId::GRUP_KONTAK);
  if (!grp.beginBatch().ok()) fail("batch");
  for (int g = 1; g <= kGroups; ++g) {
    grp.buffer().blank();
    grp.buffer().setNumber(ledra::GRPKONT::KODE_GRUP, g);
    grp.buffer().setText(ledra::GRPKONT::NAMA_GRUP, "Grup " + std::to_string(g));
    if (!grp.add().ok()) fail("adding groups");
  }
  if (!grp.flush().ok()) fail("flush");
  if (!con.beginBatch().ok()) fail("batch");
  for (int i = 1; i <= kContacts; ++i) {
    ledra::RecordBuffer& b = con.buffer();
    b.blank();
    b.setNumber(ledra::CON::NO, i);
    b.setText(ledra::CON::NAMA, std::string(first[rng() % 10]) + " " + std::to_string(rng() % 100000));
    b.setText(ledra::CON::NO_HANDPHONE, "+62812" + std::to_string(i));
    b.setText(ledra::CON::ALAMAT, "Jl. Mawar " + std::to_string(rng() % 500));
    b.setNumber(ledra::CON::KODE_GRUP, rng() % (kGroups + 1));
    if (!con.add().ok()) fail("adding contacts");
  }
  if (!con.flush().ok()) fail("flush");
}

// Reads the rows a window shows and paints it, as the screen would.
void paint(framework::PickerWindow& w) {
  // Asking for every column of up to the first 40 rows makes the model fetch what a first page
  // shows; grab() then renders the window into a pixmap.
  auto* model = w.list()->model();
  for (int r = 0; r < std::min(40, model->rowCount()); ++r)
    for (int c = 0; c < model->columnCount(); ++c) (void)model->data(model->index(r, c));
  (void)w.grab();
}

struct Round {
  double open = 0, filter = 0;
  int hits = 0;
};

// Each call builds a new window, so open covers construction, showing and the first paint. The
// filter phase covers setting the typed text, applyNow() and the repaint. hits is the list's row
// count afterwards, which main compares with SQLite's count.
Round round() {
  Round t;
  auto a = Clock::now();
  framework::PickerWindow w(quira::contactPickerSpec());
  w.show();
  paint(w);
  auto b = Clock::now();
  w.entry(0)->setText(QString::fromUtf8(kTyped));
  w.entry(0)->applyNow();
  paint(w);
  auto c = Clock::now();
  t.open = ms(a, b);
  t.filter = ms(b, c);
  t.hits = w.list()->model()->rowCount();
  return t;
}

// The time includes opening a read-only connection to the contact file and registering the
// collation. The ORDER BY names that collation, so it must exist before the statement is prepared.
// SQLite's LIKE ignores ASCII case by default, so "%ari 12%" gives a contains match in any case.
double plainSqlite(int& hits) {
  auto a = Clock::now();
  sqlite3* db = nullptr;
  if (sqlite3_open_v2("data/contact.dat", &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) fail("sqlite open");
  ledra::registerCollation(db);
  const std::string like = std::string("%") + kTyped + "%";
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT count(*) FROM CONTACT WHERE NAMA LIKE ?", -1, &st, nullptr);
  sqlite3_bind_text(st, 1, like.c_str(), -1, SQLITE_TRANSIENT);
  if (sqlite3_step(st) == SQLITE_ROW) hits = sqlite3_column_int(st, 0);
  sqlite3_finalize(st);
  sqlite3_prepare_v2(db,
                     "SELECT NAMA, NO_HANDPHONE, ALAMAT, NO FROM CONTACT WHERE NAMA LIKE ? "
                     "ORDER BY NAMA COLLATE LEDRA_NOCASE LIMIT 40",
                     -1, &st, nullptr);
  sqlite3_bind_text(st, 1, like.c_str(), -1, SQLITE_TRANSIENT);
  // The 40 rows are stepped through but not read.
  while (sqlite3_step(st) == SQLITE_ROW) {}
  sqlite3_finalize(st);
  sqlite3_close(db);
  return ms(a, Clock::now());
}

}  // namespace

int main(int argc, char** argv) {
  // The last argument, 0, keeps any QT_QPA_PLATFORM already set.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  char folder[] = "/tmp/bench-picker-XXXXXX";
  if (!mkdtemp(folder)) fail("mkdtemp");
  // Relative paths such as data/contact.dat resolve inside the temporary folder.
  std::filesystem::current_path(folder);
  mkdir("data", 0700);
  for (FileId f : {FileId::CONTACT, FileId::GRUP_KONTAK})
    if (ledra::access(f).open() != 0) fail("open");
  fill();

  (void)round();  // warm-up
  // Open and filter keep their minima independently across five rounds, so they may come from
  // different rounds; hits comes from the first of those rounds.
  Round best = round();
  for (int i = 0; i < 4; ++i) {
    Round r = round();
    best.open = std::min(best.open, r.open);
    best.filter = std::min(best.filter, r.filter);
  }
  int hits = 0;
  double plain = plainSqlite(hits);
  // Five runs in all, keeping the fastest; each run overwrites hits.
  for (int i = 0; i < 4; ++i) plain = std::min(plain, plainSqlite(hits));
  if (hits != best.hits) fail("the picker and SQLite found different contacts");

  std::printf("picker over %d contacts: open to first painted list %.1f ms, filter \"%s\" (%d hits) %.1f ms\n",
              kContacts, best.open, kTyped, best.hits, best.filter);
  std::printf("plain SQLite, same filter: %.1f ms\n", plain);
  // The max guards against dividing by a zero time.
  std::printf("ratio picker_filter_vs_sqlite %.2f\n", best.filter / std::max(plain, 0.001));

  for (FileId f : {FileId::CONTACT, FileId::GRUP_KONTAK}) (void)ledra::access(f).close();
  // Leaves the folder before removing it.
  std::filesystem::current_path("/");
  std::filesystem::remove_all(folder);
  return 0;
}
