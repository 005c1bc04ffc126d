// Opening the main window over large files, and the "+62" pass over the
// contacts.
//
// Two program folders are made: one with empty record files, one with
// 100,000 contacts and 100,000 inbox messages. Each opening runs in a fresh
// process (this program started again with "--child"), on the offscreen
// platform: the time from building the main window (files opened, lists
// attached, sorts restored) to its first paint, and the process's peak
// memory at that moment. The component finds no phone on its port; the
// steps after opening are not part of the measured time.
//
// The "+62" pass is measured in its own process over 100,000 contacts whose
// numbers are all national (every record rewritten, one batch) and again
// when nothing is left to change (the cost of every later start).
//
// Prints the medians, the peak memory and "ratio open_vs_empty VALUE".
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "contact_numbers.h"
#include "fenum/config.h"
#include "framework/message.h"
#include "ledra/dates.h"
#include "ledra/ini_file.h"
#include "ledra/module.h"
#include "ledra/store.h"
#include "window_utama.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr long kRecords = 100000;
constexpr int kRounds = 5;

double ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

long peakKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// A program folder: config.dat with the port settings, "COM1" on a path
// where no phone is, data/ with `contacts` contacts (national numbers when
// `national`) and `messages` inbox messages.
void makeFolder(const std::filesystem::path& dir, long contacts, long messages, bool national) {
  std::filesystem::create_directories(dir / "data");
  std::filesystem::current_path(dir);
  std::ofstream("Tirva.INI") << "[Ports]\nCOM1=" << (dir / "nophone").string() << "\n";
  if (!ledra::createRecordFile(ledra::FileId::CONFIG, "config.dat").ok()) std::abort();
  for (auto [k, v] : std::vector<std::pair<const char*, const char*>>{
           {"COMPORT", "COM1"}, {"BAUDRATE", "115200"}, {"DATABITS", "8"}, {"PARITY", "N"}, {"STOPBITS", "1"}})
    (void)fenum::UPDATE_KONFIGURASI(v, k);

  ledra::FileManager& c = ledra::access(ledra::FileId::CONTACT);
  (void)c.open();
  (void)c.beginBatch();
  for (long i = 1; i <= contacts; ++i) {
    c.buffer().blank();
    c.buffer().setNumber(ledra::CON::NO, i);
    c.buffer().setText(ledra::CON::NAMA, "Kontak " + std::to_string((i * 7919) % kRecords));
    c.buffer().setText(ledra::CON::NO_HANDPHONE, (national ? "0812" : "+62812") + std::to_string(1000000 + i));
    c.buffer().setText(ledra::CON::ALAMAT, "Jl. Merdeka No. " + std::to_string(i));
    (void)c.add();
  }
  (void)c.flush();
  (void)c.close();

  ledra::FileManager& in = ledra::access(ledra::FileId::INBOX);
  (void)in.open();
  (void)in.beginBatch();
  for (long i = 1; i <= messages; ++i) {
    ledra::RecordBuffer& r = in.buffer();
    r.blank();
    r.setNumber(ledra::INB::ID, i);
    r.setDate(ledra::INB::TANGGAL, ledra::dateNumber(2010, 1, 1) + static_cast<int>(i / 500));
    r.setTime(ledra::INB::JAM, static_cast<std::int32_t>((i * 37) % 8640000 + 1));
    r.setText(ledra::INB::NO_HANDPHONE, "+62812" + std::to_string(1000000 + (i * 13) % kRecords));
    r.setText(ledra::INB::SMSC, "+6281100000");
    r.setText(ledra::INB::TEXT, "Pesan nomor " + std::to_string(i) + ": sampai jumpa besok di kantor, jangan lupa.");
    r.setNumber(ledra::INB::TD, i % 10 == 0 ? 1 : 0);
    (void)in.add();
  }
  (void)in.flush();
  (void)in.close();
}

// The child: opens the window over the working directory and prints
// "<ms to first paint> <peak kB>".
int childOpen(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static ledra::IniFile ini("Tirva.INI");
  ledra::init(nullptr, &ini);
  QApplication app(argc, argv);
  framework::setMessageHandler([](const framework::MessageRequest& r) { return r.defaultButton; });

  struct PaintWatch : QObject {
    bool painted = false;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) painted = true;
      return false;
    }
  } watch;
  app.installEventFilter(&watch);

  const Clock::time_point start = Clock::now();
  tirva::WindowOptions options;
  options.openImmediately = false;
  tirva::WindowUtama window(std::move(options));
  window.show();
  while (!watch.painted) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  const double elapsed = ms(start, Clock::now());
  std::printf("%.3f %ld\n", elapsed, peakKb());
  std::fflush(stdout);
  return 0;
}

// The child: the "+62" pass over the working directory's contacts, twice.
int childNormalise() {
  ledra::FileManager& c = ledra::access(ledra::FileId::CONTACT);
  (void)c.open();
  const Clock::time_point a = Clock::now();
  const tirva::NormaliseResult first = tirva::normaliseContactNumbers();
  const Clock::time_point b = Clock::now();
  const tirva::NormaliseResult second = tirva::normaliseContactNumbers();
  const Clock::time_point d = Clock::now();
  (void)c.close();
  std::printf("%.3f %ld %.3f %ld %ld\n", ms(a, b), first.rewritten, ms(b, d), second.rewritten, peakKb());
  return 0;
}

// Runs this program with `args` in `dir`; returns its standard output.
std::string runChild(const std::filesystem::path& dir, const std::vector<std::string>& args) {
  int fd[2];
  if (::pipe(fd) != 0) std::abort();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(fd[1], 1);
    ::close(fd[0]);
    ::close(fd[1]);
    std::filesystem::current_path(dir);
    std::vector<char*> argv;
    static std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    argv.push_back(self.data());
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(self.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(fd[1]);
  std::string out;
  char buf[256];
  ssize_t n;
  while ((n = ::read(fd[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
  ::close(fd[0]);
  ::waitpid(pid, nullptr, 0);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::string(argv[1]) == "--child") {
    if (std::string(argv[2]) == "open") return childOpen(argc, argv);
    if (std::string(argv[2]) == "normalise") return childNormalise();
    return 2;
  }
  char pattern[] = "/tmp/tirva-bench-window-XXXXXX";
  if (!::mkdtemp(pattern)) return 1;
  const std::filesystem::path root = pattern;
  ::setenv("XDG_STATE_HOME", (root / "state").c_str(), 1);
  ::setenv("TMPDIR", root.c_str(), 1);
  std::filesystem::create_directories(root / "run");
  std::filesystem::permissions(root / "run", std::filesystem::perms::owner_all);
  ::setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
  const std::filesystem::path old = std::filesystem::current_path();

  const Clock::time_point made = Clock::now();
  makeFolder(root / "empty", 0, 0, false);
  makeFolder(root / "full", kRecords, kRecords, false);
  makeFolder(root / "national", kRecords, 0, true);
  std::filesystem::current_path(old);
  std::printf("data made in %.1f s (%ld contacts, %ld inbox messages)\n", ms(made, Clock::now()) / 1000, kRecords,
              kRecords);

  std::vector<double> empty, full;
  long emptyKb = 0, fullKb = 0;
  for (int round = 0; round < kRounds; ++round) {
    double t;
    long kb;
    if (std::sscanf(runChild(root / "empty", {"--child", "open"}).c_str(), "%lf %ld", &t, &kb) != 2) return 1;
    empty.push_back(t);
    emptyKb = std::max(emptyKb, kb);
    if (std::sscanf(runChild(root / "full", {"--child", "open"}).c_str(), "%lf %ld", &t, &kb) != 2) return 1;
    full.push_back(t);
    fullKb = std::max(fullKb, kb);
  }
  const double e = median(empty), f = median(full);
  std::printf("open empty files: median %.1f ms to first paint, peak %.1f MB\n", e, emptyKb / 1024.0);
  std::printf("open 100000 contacts + 100000 inbox: median %.1f ms to first paint, peak %.1f MB\n", f,
              fullKb / 1024.0);

  double first = 0, again = 0;
  long rewritten = 0, left = 0, kb = 0;
  if (std::sscanf(runChild(root / "national", {"--child", "normalise"}).c_str(), "%lf %ld %lf %ld %ld", &first,
                  &rewritten, &again, &left, &kb) != 5)
    return 1;
  std::printf("+62 pass over %ld contacts: %.1f ms rewriting %ld, %.1f ms when nothing changes, peak %.1f MB\n",
              kRecords, first, rewritten, again, kb / 1024.0);
  std::printf("ratio open_vs_empty %.3f\n", f / e);
  std::filesystem::remove_all(root);
  return 0;
}
