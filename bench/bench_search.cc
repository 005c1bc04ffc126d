// The SMS search at size: 100,000 SMS spread over the five folders (texts of
// 20 to 1,600 characters), all five folders ticked, a word that 1 % of the
// texts hold.
//
// Tirva's time is the whole search as the user sees it, in the real window
// "Mencari Data SMS" (offscreen): " &Cari" pressed, every folder scanned,
// the result file written, the list refreshed and its first page painted.
// It is compared with `grep -F -c WORD` over a plain text file holding the
// same texts, one a line, run in the same process tree right after. Both
// take the best of five runs over warm files. Prints the phases and
// "ratio search_vs_grep VALUE".
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "framework/record_list_view.h"
#include "ledra/dates.h"
#include "ledra/module.h"
#include "quira/search.h"
#include "support/search_window.h"

namespace {

using benchsupport::Clock;
using benchsupport::ms;
using ledra::FileId;
constexpr int kMessages = 100000;
constexpr int kRounds = 5;
const char* const kWord = "Kalimantan";

[[noreturn]] void fail(const char* what) { benchsupport::fail("bench_search", what); }

// Fills the five folders (20,000 SMS each) and writes the same texts to
// `plain`, one a line. Returns the number of texts holding the word.
long fill(const std::string& plain) {
  std::mt19937 rng(7);
  std::ofstream out(plain, std::ios::binary);
  long hits = 0;
  const std::int32_t start = ledra::dateNumber(2009, 1, 1);
  for (FileId folder : quira::kSearchOrder) {
    ledra::FileManager& f = ledra::access(folder);
    const ledra::FileDecl& d = f.file();
    if (!f.beginBatch().ok()) fail("batch");
    for (int i = 1; i <= kMessages / 5; ++i) {
      const bool hit = rng() % 100 == 0;
      const std::string text = benchsupport::makeText(rng, 20 + static_cast<int>(rng() % 1581), hit, kWord);
      hits += text.find(kWord) != std::string::npos;
      out << text << '\n';
      ledra::RecordBuffer& b = f.buffer();
      b.blank();
      b.setNumber(d.prefix + ":ID", i);
      b.setNumber(d.prefix + ":TANGGAL", start + static_cast<std::int32_t>(rng() % 1500));
      b.setNumber(d.prefix + ":JAM", static_cast<std::int32_t>(rng() % 8640000 + 1));
      b.setText(d.prefix + ":NO_HANDPHONE", "+62812" + std::to_string(rng() % 5000));
      if (d.fieldIndex("SMSC") >= 0) b.setText(d.prefix + ":SMSC", "+6281100000");
      b.setText(d.prefix + ":TEXT", text);
      if (!f.add().ok()) fail("adding messages");
    }
    if (!f.flush().ok()) fail("flush");
  }
  ledra::FileManager& con = ledra::access(FileId::CONTACT);
  if (!con.beginBatch().ok()) fail("batch");
  for (int i = 1; i <= 2000; ++i) {
    con.buffer().blank();
    con.buffer().setNumber(ledra::CON::NO, i);
    con.buffer().setText(ledra::CON::NAMA, "Kontak " + std::to_string(i));
    con.buffer().setText(ledra::CON::NO_HANDPHONE, "+62812" + std::to_string(i * 2));
    if (!con.add().ok()) fail("adding contacts");
  }
  if (!con.flush().ok()) fail("flush");
  return hits;
}

double runGrep(const std::string& plain, long& counted) {
  const std::string out = plain + ".count";
  const double t = benchsupport::timedRun({"grep", "-F", "-c", kWord, plain}, out);
  std::ifstream(out) >> counted;
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  char folder[] = "/tmp/bench-search-XXXXXX";
  if (!mkdtemp(folder)) fail("mkdtemp");
  ::setenv("XDG_RUNTIME_DIR", folder, 1);  // the result file's folder is below it
  QApplication app(argc, argv);
  std::filesystem::current_path(folder);
  mkdir("data", 0700);
  const std::vector<FileId> files = {FileId::INBOX, FileId::OUTBOX, FileId::DRAFT,
                                     FileId::TRASH, FileId::SENT_ITEM, FileId::CONTACT};
  for (FileId f : files)
    if (ledra::access(f).open() != 0) fail("open");
  const std::string plain = std::string(folder) + "/texts.txt";
  const long expected = fill(plain);

  (void)benchsupport::searchInWindow(kWord, kRounds, "bench_search");  // warm-up
  const benchsupport::SearchTiming tirva = benchsupport::searchInWindow(kWord, kRounds, "bench_search");
  double grep = 1e9;
  long counted = -1;
  for (int i = 0; i < kRounds + 1; ++i) grep = std::min(grep, runGrep(plain, counted));
  if (tirva.rows != expected || counted != expected) {
    std::fprintf(stderr, "bench_search: %ld hits listed, grep counted %ld, %ld expected\n", tirva.rows, counted,
                 expected);
    return 1;
  }
  std::printf("%d SMS in 5 folders (%.0f MB of text), %ld hits\n", kMessages,
              std::filesystem::file_size(plain) / 1e6, expected);
  std::printf("tirva: scan and result file %.1f ms; \" &Cari\" to the first page painted %.1f ms\n", tirva.scan,
              tirva.window);
  std::printf("grep -F -c: %.1f ms\n", grep);
  std::printf("ratio search_vs_grep %.2f\n", tirva.window / std::max(grep, 0.001));

  for (FileId f : files) (void)ledra::access(f).close();
  std::filesystem::current_path("/");
  std::filesystem::remove_all(folder);
  return 0;
}
