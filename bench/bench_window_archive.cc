// The SMS archive and the search at 1,000,000 stored SMS:
//
//   dbsms_open_1m_vs_empty  "Database SMS" (InboxDB) opened over 1,000,000
//                           archived SMS to its first painted rows, against
//                           the same window over an empty archive; the peak
//                           memory of the process after the open is printed
//                           beside it (the files are filled by a child
//                           process, so the figure is the window's own).
//   search_1m_vs_grep       "Mencari Data SMS" over 1,000,000 SMS in the five
//                           folders (200,000 each), " &Cari" pressed to the
//                           first page painted, against `grep -F -c WORD`
//                           over a plain file of the same texts.
//
// Texts are 20 to 160 characters (an SMS); 0.1 % hold the search word.
// Each figure is the best of a few rounds over warm files (the opens take
// milliseconds, so they get more rounds against the noise of the machine).
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "framework/record_list_view.h"
#include "inbox_db.h"
#include "ledra/dates.h"
#include "ledra/module.h"
#include "quira/search.h"
#include "support/search_window.h"

namespace {

using benchsupport::Clock;
using benchsupport::ms;
using ledra::FileId;
constexpr int kMessages = 1000000;
constexpr int kRounds = 3;
constexpr int kOpenRounds = 9;
const char* const kWord = "Kalimantan";

[[noreturn]] void fail(const char* what) { benchsupport::fail("bench_window_archive", what); }

// Adds `count` messages to `file` in one batch; the texts also go to `plain`.
long fillFile(FileId id, int count, std::mt19937& rng, std::ofstream* plain) {
  ledra::FileManager& f = ledra::access(id);
  const ledra::FileDecl& d = f.file();
  const bool numbered = d.fieldIndex(d.prefix + ":ID") >= 0;
  const std::int32_t start = ledra::dateNumber(2009, 1, 1);
  long hits = 0;
  if (f.open() != 0 || !f.beginBatch().ok()) fail("opening a file");
  for (int i = 1; i <= count; ++i) {
    const bool hit = rng() % 1000 == 0;
    const std::string text = benchsupport::makeText(rng, 20 + static_cast<int>(rng() % 141), hit, kWord);
    hits += hit;
    if (plain) *plain << text << '\n';
    ledra::RecordBuffer& b = f.buffer();
    b.blank();
    if (numbered) b.setNumber(d.prefix + ":ID", i);
    b.setNumber(d.prefix + ":TANGGAL", start + static_cast<std::int32_t>(rng() % 5000));
    b.setNumber(d.prefix + ":JAM", static_cast<std::int32_t>(rng() % 8640000 + 1));
    b.setText(d.prefix + ":NO_HANDPHONE", "+62812" + std::to_string(rng() % 5000));
    if (d.fieldIndex(d.prefix + ":SMSC") >= 0) b.setText(d.prefix + ":SMSC", "+6281100000");
    b.setText(d.prefix + ":TEXT", text);
    if (!f.add().ok()) fail("adding messages");
  }
  if (!f.flush().ok()) fail("flush");
  (void)f.close();
  return hits;
}

// Fills the archive and the five folders in a child process; the number of
// texts holding the word comes back as the child's output file.
long fillAll(const std::string& plain) {
  const std::string hitsFile = plain + ".hits";
  const pid_t child = ::fork();
  if (child == 0) {
    std::mt19937 rng(11);
    std::ofstream out(plain, std::ios::binary);
    long hits = 0;
    (void)fillFile(FileId::DBSMS, kMessages, rng, nullptr);
    for (FileId folder : quira::kSearchOrder) hits += fillFile(folder, kMessages / 5, rng, &out);
    std::ofstream(hitsFile) << hits;
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) fail("filling the files");
  long hits = -1;
  std::ifstream(hitsFile) >> hits;
  return hits;
}

// "Database SMS" opened to its first painted rows, best of kOpenRounds.
double openArchive(long* rows) {
  double best = 1e9;
  for (int round = 0; round < kOpenRounds; ++round) {
    Clock::time_point opened;
    QTimer::singleShot(0, [&] {
      auto* w = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!w) fail("opening Database SMS");
      auto* list = w->findChild<framework::RecordListView*>("LIST");
      (void)list->grab();
      opened = Clock::now();
      // The rest of a large archive is listed right after the first paint.
      QCoreApplication::processEvents();
      *rows = list->model()->rowCount();
      w->reject();
    });
    const auto t0 = Clock::now();
    tirva::InboxDB({});
    best = std::min(best, ms(t0, opened));
  }
  return best;
}

long peakMegabytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss / 1024;
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  char folder[] = "/tmp/bench-archive-XXXXXX";
  if (!mkdtemp(folder)) fail("mkdtemp");
  ::setenv("XDG_RUNTIME_DIR", folder, 1);  // the search's result file is below it
  std::filesystem::current_path(folder);
  mkdir("data", 0700);
  QApplication app(argc, argv);

  // The window is opened from the main window, which holds the contact file
  // open (its list reads it) for the "Kontak" column's lookups.
  long contacts = 0;
  if (ledra::access(FileId::CONTACT).open() != 0 || !ledra::access(FileId::CONTACT).count(contacts).ok())
    fail("opening the contact file");
  long emptyRows = -1;
  const double empty = openArchive(&emptyRows);
  const std::string plain = std::string(folder) + "/texts.txt";
  const auto f0 = Clock::now();
  const long expected = fillAll(plain);
  std::printf("filled 1,000,000 archived SMS and 1,000,000 SMS in the folders in %.0f s\n",
              ms(f0, Clock::now()) / 1000);

  long rows = -1;
  const double full = openArchive(&rows);
  const long peak = peakMegabytes();
  std::printf("Database SMS to its first painted rows: %.1f ms empty, %.1f ms over %ld SMS; peak memory %ld MB\n",
              empty, full, rows, peak);
  if (rows != kMessages || emptyRows != 0) fail("counting the archive");
  std::printf("ratio dbsms_open_1m_vs_empty %.2f\n", full / std::max(empty, 0.001));

  (void)benchsupport::searchInWindow(kWord, kRounds, "bench_window_archive");  // warm-up
  const benchsupport::SearchTiming timing = benchsupport::searchInWindow(kWord, kRounds, "bench_window_archive");
  const long hits = timing.rows;
  const double search = timing.window;
  double grep = 1e9;
  long counted = -1;
  for (int i = 0; i < kRounds + 1; ++i) {
    const std::string out = plain + ".count";
    grep = std::min(grep, benchsupport::timedRun({"grep", "-F", "-c", kWord, plain}, out));
    std::ifstream(out) >> counted;
  }
  if (hits != expected || counted != expected) {
    std::fprintf(stderr, "bench_window_archive: %ld hits listed, grep counted %ld, %ld expected\n", hits, counted,
                 expected);
    return 1;
  }
  std::printf("search over 1,000,000 SMS: \" &Cari\" to the first page painted %.1f ms; grep -F -c %.1f ms\n", search,
              grep);
  std::printf("ratio search_1m_vs_grep %.2f\n", search / std::max(grep, 0.001));
  (void)ledra::access(FileId::CONTACT).close();
  std::filesystem::current_path("/");
  std::filesystem::remove_all(folder);
  return 0;
}
