// The CSV import of Import_Kontak: a 100,000-row file of new contacts through
// the window's routine (the file check, then the import loop into CONTACT as
// one batch), against the sqlite3 command line's .import of the same file
// into a plain table and into a table with the contact file's keys. Prints
// the times (best of a few runs, each into a fresh CONTACT), "ratio
// csv_import_vs_sqlite3 VALUE" and "ratio csv_import_vs_sqlite3_same_keys
// VALUE", and the times of the same file imported again with "L" (every row
// skipped) and "G" (every row replaced).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "import_kontak_csv.h"
#include "import_kontak_file.h"
#include "ledra/access.h"
#include "ledra/errors.h"
#include "ledra/globals.h"
#include "ledra/ini_file.h"
#include "ledra/module.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr int kRows = 100000;
constexpr int kRuns = 3;

// Contacts as a spreadsheet exports them, every number different.
std::string makeCsv() {
  const char* first[] = {"Budi", "Siti", "Agus", "Dewi", "Rudi", "Ani", "Eko", "Rina", "José", "Wayan"};
  const char* last[] = {"Santoso", "Rahayu", "Wijaya", "Lestari", "Hidayat", "Kusuma", "Pratama", "Nugroho"};
  const char* city[] = {"Bandung", "Jakarta Selatan", "Surabaya", "Yogyakarta", "Denpasar", "Medan"};
  std::string out;
  char line[160];
  for (int i = 0; i < kRows; ++i) {
    // Every third address holds a comma, so the spreadsheet quotes it.
    const bool quoted = i % 3 == 0;
    std::snprintf(line, sizeof line, "%s %s,%sJl. Merdeka %d%s%s%s,0812%08d\r\n", first[i % 10], last[i % 8],
                  quoted ? "\"" : "", 1 + i % 200, quoted ? ", " : " ", city[i % 6], quoted ? "\"" : "", i);
    out += line;
  }
  return out;
}

double secondsSince(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// What " I&mport" does once the window has its choices.
double importThroughTheWindowsRoutine(const std::string& path, char option, long& rows) {
  const auto t0 = Clock::now();
  const tirva::CsvFileCheck check = tirva::checkCsvFile(QString::fromStdString(path));
  if (check.problem) std::exit(1);
  ledra::glo::CONTACT_CSV = path;
  ledra::FileManager& csv = ledra::access(ledra::FileId::CONTACT_CSV);
  ledra::FileManager& con = ledra::access(ledra::FileId::CONTACT);
  if (con.open() != 0 || csv.open() != 0) std::exit(1);
  const tirva::ContactImportOutcome out = tirva::importContactsFromCsv(option, 0);
  (void)csv.close();
  (void)con.close();
  if (!out.status.ok()) {
    std::fprintf(stderr, "import failed: %s\n", out.status.text.c_str());
    std::exit(1);
  }
  rows = out.counts.rows();
  return secondsSince(t0);
}

// The sqlite3 command line: `before` (SQL), then ".import" of the CSV file
// into `table`, then `after` (SQL).
double sqliteImport(const std::string& db, const std::string& path, const std::string& before,
                    const std::string& table, const std::string& after = "SELECT 1;") {
  fs::remove(db);
  fs::remove(db + "-wal");
  const std::string importCommand = ".import " + path + " " + table;
  char* argv[] = {const_cast<char*>("sqlite3"),          const_cast<char*>(db.c_str()),
                  const_cast<char*>(before.c_str()),     const_cast<char*>(".mode csv"),
                  const_cast<char*>(importCommand.c_str()), const_cast<char*>(after.c_str()),
                  nullptr};
  const auto t0 = Clock::now();
  pid_t pid;
  posix_spawn_file_actions_t quiet;  // the PRAGMAs print their values
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  if (posix_spawnp(&pid, "sqlite3", &quiet, nullptr, argv, environ) != 0) {
    std::fprintf(stderr, "sqlite3 is missing (scripts/install-deps installs it)\n");
    std::exit(1);
  }
  posix_spawn_file_actions_destroy(&quiet);
  int status;
  waitpid(pid, &status, 0);
  const double t = secondsSince(t0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::exit(1);
  return t;
}

// Into a plain table.
double sqlitePlainImport(const std::string& db, const std::string& path) {
  return sqliteImport(db, path, "CREATE TABLE kontak(nama TEXT, alamat TEXT, no_hp TEXT);", "kontak");
}

// Into a table with the contact file's five keys, durable as the record
// store is (the command line's own NOCASE stands in for the store's text
// order): what SQLite itself needs for the same work.
double sqliteKeyedImport(const std::string& db, const std::string& path) {
  return sqliteImport(
      db, path,
      "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
      "CREATE TABLE kontak(no INTEGER, nama TEXT, alamat TEXT, no_hp TEXT, grup INTEGER);"
      "CREATE UNIQUE INDEX k_no ON kontak(no DESC); CREATE INDEX k_nama ON kontak(nama COLLATE NOCASE);"
      "CREATE INDEX k_alamat ON kontak(alamat COLLATE NOCASE); CREATE INDEX k_hp ON kontak(no_hp COLLATE NOCASE);"
      "CREATE INDEX k_grup ON kontak(grup);"
      "CREATE TEMP TABLE baris(nama TEXT, alamat TEXT, no_hp TEXT);",
      "baris", "INSERT INTO kontak SELECT rowid, nama, alamat, no_hp, 0 FROM baris;");
}

}  // namespace

int main() {
  std::string dir = (fs::temp_directory_path() / "bench-import-XXXXXX").string();
  if (!mkdtemp(dir.data())) return 1;
  fs::current_path(dir);
  fs::create_directories("data");
  static ledra::IniFile ini("Tirva.INI");
  ledra::init(nullptr, &ini);
  const std::string path = dir + "/kontak.csv";
  const std::string csv = makeCsv();
  std::ofstream(path, std::ios::binary) << csv;

  double best = 1e9, bestSqlite = 1e9, bestKeyed = 1e9, skip = 0, replace = 0;
  long rows = 0;
  for (int run = 0; run < kRuns; ++run) {
    fs::remove("data/contact.dat");
    best = std::min(best, importThroughTheWindowsRoutine(path, 'L', rows));
    if (rows != kRows) return 1;
    bestSqlite = std::min(bestSqlite, sqlitePlainImport(dir + "/plain.db", path));
    bestKeyed = std::min(bestKeyed, sqliteKeyedImport(dir + "/keyed.db", path));
  }
  skip = importThroughTheWindowsRoutine(path, 'L', rows);
  replace = importThroughTheWindowsRoutine(path, 'G', rows);
  fs::current_path("/");
  fs::remove_all(dir);
  std::printf("csv file: %d rows, %zu bytes\n", kRows, csv.size());
  std::printf("import, all new:          %.3f s (best of %d)\n", best, kRuns);
  std::printf("sqlite3 .import:          %.3f s (best of %d)\n", bestSqlite, kRuns);
  std::printf("sqlite3, the same 5 keys: %.3f s (best of %d)\n", bestKeyed, kRuns);
  std::printf("import again, L (skip):    %.3f s\n", skip);
  std::printf("import again, G (replace): %.3f s\n", replace);
  std::printf("ratio csv_import_vs_sqlite3 %.2f\n", best / bestSqlite);
  std::printf("ratio csv_import_vs_sqlite3_same_keys %.2f\n", best / bestKeyed);
  return 0;
}
