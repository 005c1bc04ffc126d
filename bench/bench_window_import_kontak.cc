// The CSV import of Import_Kontak: a 100,000-row file of new contacts through
// the window's routine (the file check, then the import loop into CONTACT as
// one batch), against the sqlite3 command line's .import of the same file
// into a plain table. Prints both times (best of a few runs, each into a
// fresh CONTACT), "ratio csv_import_vs_sqlite3 VALUE", and the times of the
// same file imported again with "L" (every row skipped) and "G" (every row
// replaced).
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

double sqliteImport(const std::string& db, const std::string& path) {
  fs::remove(db);
  const std::string importCommand = ".import " + path + " kontak";
  char* argv[] = {const_cast<char*>("sqlite3"), const_cast<char*>(db.c_str()),
                  const_cast<char*>("CREATE TABLE kontak(nama TEXT, alamat TEXT, no_hp TEXT);"),
                  const_cast<char*>(".mode csv"), const_cast<char*>(importCommand.c_str()), nullptr};
  const auto t0 = Clock::now();
  pid_t pid;
  if (posix_spawnp(&pid, "sqlite3", nullptr, nullptr, argv, environ) != 0) {
    std::fprintf(stderr, "sqlite3 is missing (scripts/install-deps installs it)\n");
    std::exit(1);
  }
  int status;
  waitpid(pid, &status, 0);
  const double t = secondsSince(t0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::exit(1);
  return t;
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

  double best = 1e9, bestSqlite = 1e9, skip = 0, replace = 0;
  long rows = 0;
  for (int run = 0; run < kRuns; ++run) {
    fs::remove("data/contact.dat");
    best = std::min(best, importThroughTheWindowsRoutine(path, 'L', rows));
    if (rows != kRows) return 1;
    bestSqlite = std::min(bestSqlite, sqliteImport(dir + "/plain.db", path));
  }
  skip = importThroughTheWindowsRoutine(path, 'L', rows);
  replace = importThroughTheWindowsRoutine(path, 'G', rows);
  fs::current_path("/");
  fs::remove_all(dir);
  std::printf("csv file: %d rows, %zu bytes\n", kRows, csv.size());
  std::printf("import, all new:          %.3f s (best of %d)\n", best, kRuns);
  std::printf("sqlite3 .import:          %.3f s (best of %d)\n", bestSqlite, kRuns);
  std::printf("import again, L (skip):    %.3f s\n", skip);
  std::printf("import again, G (replace): %.3f s\n", replace);
  std::printf("ratio csv_import_vs_sqlite3 %.2f\n", best / bestSqlite);
  return 0;
}
