// Reading a 100,000-line contact CSV through delimo::CsvFile, against
// `wc -l` on the same file as the lower bound of reading it at all.
// Prints both times (best of several runs) and "ratio csv_vs_wc VALUE".
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "delimo/csv_file.h"

// Declared here so that posix_spawnp can hand wc this process's environment.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
// makeCsv writes exactly one record per line, and main fails unless the reader returns this many
// records.
constexpr int kLines = 100000;
constexpr int kRuns = 15;  // best of many: the machine may be busy

// Contacts as a spreadsheet exports them: quotes only where needed (an
// address with a comma, a nickname in quotes), some accented names, CR LF.
std::string makeCsv() {
  const char* first[] = {"Budi", "Siti", "Agus", "Dewi", "Rudi", "Ani", "Eko", "Rina", "José", "Wayan"};
  const char* last[] = {"Santoso", "Rahayu", "Wijaya", "Lestari", "Hidayat", "Kusuma", "Pratama", "Nugroho"};
  const char* street[] = {"Jl. Merdeka", "Jl. Sudirman", "Jl. Diponegoro", "Jl. Asia Afrika", "Gg. Mawar"};
  const char* city[] = {"Bandung", "Jakarta Selatan", "Surabaya", "Yogyakarta", "Denpasar", "Medan"};
  std::string out;
  out.reserve(kLines * 72);
  unsigned seed = 12345;
  // A linear congruential generator with a fixed seed, so the file is byte-for-byte the same in
  // every run; it keeps the bits from 16 up and reduces them modulo n, giving 0 to n-1.
  const auto pick = [&](unsigned n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  char number[32];
  for (int i = 0; i < kLines; ++i) {
    std::string name = std::string(first[pick(10)]) + " " + last[pick(8)];
    // Every 17th name (i = 0, 17, 34, ...) is quoted with doubled inner quotes, as in "Budi
    // Santoso ""Kecil""", which a CSV reader returns as Budi Santoso "Kecil".
    if (i % 17 == 0) name = "\"" + name + " \"\"Kecil\"\"\"";
    out += name;
    out += ',';
    const std::string address = std::string(street[pick(5)]) + " " + std::to_string(1 + pick(200));
    // Every third address has a comma before the city and so must be quoted; the others join the
    // city with a space and stay unquoted.
    if (i % 3 == 0) out += "\"" + address + ", " + city[pick(6)] + "\"";
    else out += address + " " + city[pick(6)];
    out += ',';
    // "08", then two digits from 11 to 99 (pick(89) gives 0 to 88), then eight zero-padded digits;
    // pick results 0 and 42 give 081100000042.
    std::snprintf(number, sizeof number, "08%02u%08u", 11 + pick(89), pick(100000000));
    out += number;
    out += "\r\n";
  }
  return out;
}

double secondsSince(Clock::time_point t0) {
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

double readThroughDelimo(const std::string& path, long& records) {
  const auto t0 = Clock::now();
  // The timed span includes building the reader and opening the file, not only the reading loop.
  delimo::CsvFile file({{"CONCSV:NAMA", 50, true}, {"CONCSV:ALAMAT", 50, true}, {"CONCSV:NO_HP", 20, true}});
  if (!file.open(path, delimo::OpenMode::ReadOnly, false, false).ok()) std::exit(1);
  std::vector<std::string> values;
  records = 0;
  while (file.next(values).ok()) ++records;
  file.close();
  return secondsSince(t0);
}

double runWc(const std::string& path) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // wc's output goes to /dev/null so that printing costs nothing; the time still includes spawning
  // the process.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  char* argv[] = {const_cast<char*>("wc"), const_cast<char*>("-l"), const_cast<char*>(path.c_str()), nullptr};
  const auto t0 = Clock::now();
  pid_t pid;
  if (posix_spawnp(&pid, "wc", &actions, nullptr, argv, environ) != 0) std::exit(1);
  int status;
  waitpid(pid, &status, 0);
  const double t = secondsSince(t0);
  posix_spawn_file_actions_destroy(&actions);
  // A wc that fails or dies from a signal ends the whole benchmark instead of giving a time.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::exit(1);
  return t;
}

}  // namespace

int main() {
  namespace fs = std::filesystem;
  std::string dir = (fs::temp_directory_path() / "bench-csv-XXXXXX").string();
  // mkdtemp fills in the XXXXXX inside the string's own buffer, so dir then holds the real folder
  // name.
  if (!mkdtemp(dir.data())) return 1;
  const std::string path = dir + "/kontak.csv";
  const std::string csv = makeCsv();
  std::ofstream(path, std::ios::binary) << csv;

  // Both minima start high, so the first run sets them.
  double best = 1e9, bestWc = 1e9;
  long records = 0;
  for (int run = 0; run < kRuns; ++run) {
    // records is overwritten on each run, so the check below sees the count from the last run.
    best = std::min(best, readThroughDelimo(path, records));
    bestWc = std::min(bestWc, runWc(path));
  }
  fs::remove_all(dir);
  // The count is checked only after the folder is removed, so a failure leaves no file behind.
  if (records != kLines) {
    std::fprintf(stderr, "read %ld records, expected %d\n", records, kLines);
    return 1;
  }
  std::printf("csv file: %d lines, %zu bytes\n", kLines, csv.size());
  std::printf("delimo read all records: %.2f ms (best of %d)\n", best * 1e3, kRuns);
  std::printf("wc -l:                   %.2f ms (best of %d)\n", bestWc * 1e3, kRuns);
  std::printf("ratio csv_vs_wc %.2f\n", best / bestWc);
  return 0;
}
