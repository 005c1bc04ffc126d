// The Inbox export at size: 100,000 inbox SMS (texts of 20 to 1,600
// characters) written to a text file by fenum::exportToText, against the
// sqlite3 command line writing the same lines from the same file with one
// SELECT (date and time formatted in SQL, newest first). The two outputs
// must be identical. Best of five runs each over a warm file; prints the
// times and "ratio export_vs_sqlite3 VALUE".
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "fenum/export.h"
#include "ledra/dates.h"
#include "ledra/module.h"
#include "support/timed_run.h"

namespace {

using benchsupport::Clock;
using benchsupport::ms;
using ledra::FileId;
constexpr int kMessages = 100000;
constexpr int kRounds = 5;

[[noreturn]] void fail(const char* what) { benchsupport::fail("bench_export", what); }

void fill() {
  std::mt19937 rng(3);
  ledra::FileManager& inbox = ledra::access(FileId::INBOX);
  const std::int32_t start = ledra::dateNumber(2009, 1, 1);
  const std::string letters = "abcdefghijklmnopqrstuvwxyz     ,.";
  if (!inbox.beginBatch().ok()) fail("batch");
  for (int i = 1; i <= kMessages; ++i) {
    std::string text(20 + rng() % 1581, 'x');
    for (char& c : text) c = letters[rng() % letters.size()];
    text.back() = '.';  // no trailing blank: the line file drops those
    ledra::RecordBuffer& b = inbox.buffer();
    b.blank();
    b.setNumber(ledra::INB::ID, i);
    b.setDate(ledra::INB::TANGGAL, start + static_cast<std::int32_t>(rng() % 1500));
    b.setTime(ledra::INB::JAM, static_cast<std::int32_t>(rng() % 8640000 + 1));
    b.setText(ledra::INB::NO_HANDPHONE, "+62812" + std::to_string(rng() % 100000));
    b.setText(ledra::INB::SMSC, "+6281100000");
    b.setText(ledra::INB::TEXT, text);
    if (!inbox.add().ok()) fail("adding messages");
  }
  if (!inbox.flush().ok()) fail("flush");
}

// The same lines from the sqlite3 command line. Day 4 is 1 January 1801
// (Julian day 2378861.5); a time is hundredths of a second plus one.
double runSqlite3(const std::string& out) {
  const std::string select =
      "SELECT strftime('%d-%m-%Y', TANGGAL - 4 + 2378861.5) || ' ' || "
      "printf('%02d:%02d:%02d', (JAM - 1) / 360000, (JAM - 1) / 6000 % 60, (JAM - 1) / 100 % 60) || ',' || "
      "trim(NO_HANDPHONE) || ',' || TEXT FROM INBOX ORDER BY TANGGAL DESC, JAM DESC, rowid;";
  return benchsupport::timedRun(
      {"sqlite3", "-readonly", "-batch", "-list", "data/inbox.dat", ".output " + out, select});
}

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

int main() {
  char folder[] = "/tmp/bench-export-XXXXXX";
  if (!mkdtemp(folder)) fail("mkdtemp");
  std::filesystem::current_path(folder);
  mkdir("data", 0700);
  ledra::FileManager& inbox = ledra::access(FileId::INBOX);
  if (inbox.open() != 0) fail("open");
  fill();

  const std::string ours = std::string(folder) + "/inbox.txt";
  const std::string theirs = std::string(folder) + "/inbox-sqlite3.txt";
  (void)fenum::exportToText(fenum::ExportSource::Inbox, ours);  // warm-up
  double tirva = 1e9, sqlite = 1e9;
  for (int i = 0; i < kRounds; ++i) {
    const auto a = Clock::now();
    const fenum::ExportResult r = fenum::exportToText(fenum::ExportSource::Inbox, ours);
    tirva = std::min(tirva, ms(a, Clock::now()));
    if (!r.ok || r.lines != kMessages) fail("exporting");
    sqlite = std::min(sqlite, runSqlite3(theirs));
  }
  if (contents(ours) != contents(theirs)) fail("comparing the two files (they differ)");
  std::printf("%d inbox SMS, %.0f MB written\n", kMessages, std::filesystem::file_size(ours) / 1e6);
  std::printf("tirva export (new file, synced, renamed over the old one): %.1f ms\n", tirva);
  std::printf("sqlite3 command line: %.1f ms\n", sqlite);
  std::printf("ratio export_vs_sqlite3 %.2f\n", tirva / std::max(sqlite, 0.001));

  (void)inbox.close();
  std::filesystem::current_path("/");
  std::filesystem::remove_all(folder);
  return 0;
}
