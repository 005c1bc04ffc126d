// The lock window's answer time: how long the user waits after "&OK".
//
// Each round opens LOCK_PROGRAM over a stored Argon2id hash, types the right
// password and presses "&OK" as soon as the window is shown; the whole call
// (build, show, check, close) is timed. The lower bound is the bare check
// fenum::lockPasswordMatches on the same hash, measured in the same run.
// Prints both medians and "ratio window_lock_vs_check VALUE". The check
// itself is meant to stay well under a second (libsodium's interactive
// limits); the ratio shows what the window adds on top.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fenum/lock_password.h"
#include "fenum/windows.h"
#include "ledra/globals.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRounds = 15;

double ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Answers the next lock window: types the password and presses "&OK".
void answerNextLockWindow() {
  auto* timer = new QTimer;
  timer->setInterval(0);
  QObject::connect(timer, &QTimer::timeout, [timer] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog || !dialog->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    dialog->findChild<QLineEdit*>("PASSWORD")->setText("Rahasia");
    dialog->findChild<QPushButton*>("OK")->click();
  });
  timer->start();
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  const std::string hash = fenum::hashLockPassword("Rahasia");
  ledra::glo::PASSWORD = hash;

  std::vector<double> check, window;
  for (int i = 0; i < kRounds; ++i) {
    auto a = Clock::now();
    if (!fenum::lockPasswordMatches("Rahasia", hash)) {
      std::fprintf(stderr, "bench_window_lock: the right password was refused\n");
      return 1;
    }
    auto b = Clock::now();
    check.push_back(ms(a, b));

    answerNextLockWindow();
    a = Clock::now();
    const int result = fenum::LOCK_PROGRAM(0);
    b = Clock::now();
    if (result != 0) {
      std::fprintf(stderr, "bench_window_lock: LOCK_PROGRAM gave %d\n", result);
      return 1;
    }
    window.push_back(ms(a, b));
  }
  const double c = median(check), w = median(window);
  std::printf("password check (median of %d): %.1f ms\n", kRounds, c);
  std::printf("lock window, open to closed after OK (median of %d): %.1f ms\n", kRounds, w);
  std::printf("ratio window_lock_vs_check %.2f\n", w / c);
  ledra::glo::PASSWORD = "";
  return 0;
}
