// Answers are delayed by --delay-ms without blocking: each answer gets a due
// time, and no further input is read into the session before it is written,
// so the order of echo and answers stays that of a real phone.
//
// With --baud the line has a speed: input reaches the session only when its
// last byte would have arrived at that rate (10 bits a byte), and output is
// written in small slices no faster than the rate, each direction on its own
// as on a full-duplex serial line.
#include "event_loop.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <algorithm>
#include <deque>
#include <fstream>
#include <optional>
#include <iostream>
#include <poll.h>
#include <unistd.h>

#include "message_store.h"
#include "phone_session.h"
#include "pty_link.h"

namespace phonesim {
namespace {

using Clock = std::chrono::steady_clock;

volatile std::sig_atomic_t gStop = 0;
volatile std::sig_atomic_t gCountWire = 0;
void onSignal(int) { gStop = 1; }
void onCountSignal(int) { gCountWire = 1; }

struct Chunk {
  Clock::time_point due;
  std::string bytes;
};

constexpr std::size_t kMaxQueued = 16 << 20;  // a client that never reads cannot grow us without bound

// The speed of the line (--baud); unpaced when the rate is 0.
class LinePace {
 public:
  explicit LinePace(int baud) : byte_(baud > 0 ? std::chrono::nanoseconds(10'000'000'000LL / baud) : Clock::duration{}) {}
  bool paced() const { return byte_.count() > 0; }

  // Input read at `now` arrives piece by piece at the line's rate.
  void received(std::string bytes, Clock::time_point now) {
    inFree_ = std::max(inFree_, now);
    for (std::size_t k = 0; k < bytes.size(); k += kPiece) {
      std::string piece = bytes.substr(k, kPiece);
      inFree_ += byte_ * static_cast<long>(piece.size());
      arriving_.push_back({inFree_, std::move(piece)});
    }
  }
  // Moves what has arrived by `now` to `pending`.
  void arrived(std::string& pending, Clock::time_point now) {
    while (!arriving_.empty() && arriving_.front().due <= now) {
      pending += arriving_.front().bytes;
      arriving_.pop_front();
    }
  }
  bool inputOnTheWay() const { return !arriving_.empty(); }
  Clock::time_point nextArrival() const { return arriving_.front().due; }

  // How many of `want` bytes may be written at `now` (0: wait until outFree()).
  std::size_t writable(std::size_t want, Clock::time_point now) const {
    if (!paced()) return want;
    if (outFree_ > now) return 0;
    return std::min(want, kPiece);
  }
  void wrote(std::size_t bytes, Clock::time_point now) {
    if (paced()) outFree_ = std::max(outFree_, now) + byte_ * static_cast<long>(bytes);
  }
  Clock::time_point outFree() const { return outFree_; }
  void clear() { arriving_.clear(); }

 private:
  static constexpr std::size_t kPiece = 32;  // about 3 ms at 115200 baud
  Clock::duration byte_;
  Clock::time_point inFree_{};
  Clock::time_point outFree_{};
  std::deque<Chunk> arriving_;
};

void writeWireCounts(const std::string& file, unsigned long long in, unsigned long long out) {
  if (file.empty()) return;
  std::ofstream f(file, std::ios::trunc);
  f << "received " << in << "\nsent " << out << "\n";
}

}  // namespace

int serve(const Options& options) {
  // SIGTERM and SIGINT stay blocked except inside ppoll, so a signal can
  // never slip in between the check of gStop and the wait.
  sigset_t block, waitMask;
  sigemptyset(&block);
  sigaddset(&block, SIGTERM);
  sigaddset(&block, SIGINT);
  sigaddset(&block, SIGUSR1);
  sigprocmask(SIG_BLOCK, &block, &waitMask);
  sigdelset(&waitMask, SIGTERM);
  sigdelset(&waitMask, SIGINT);
  sigdelset(&waitMask, SIGUSR1);
  struct sigaction sa{};
  sa.sa_handler = onSignal;
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
  struct sigaction count{};
  count.sa_handler = onCountSignal;
  sigaction(SIGUSR1, &count, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGHUP, SIG_IGN);

  PtyLink pty;
  std::string error;
  if (!pty.open(options.link, &error)) {
    std::cerr << "tirva-phonesim: " << error << "\n";
    return 1;
  }
  PhoneSession session(options, MessageStore(options.stateDir));
  std::string pending;  // input not yet handed to the session
  std::deque<Chunk> out;
  std::size_t queued = 0;
  Clock::time_point busyUntil = Clock::now();
  Clock::time_point nextLook = Clock::now();
  const auto delay = std::chrono::milliseconds(options.delayMs);
  LinePace pace(options.baud);
  unsigned long long bytesIn = 0, bytesOut = 0;

  while (!gStop) {
    if (gCountWire) {  // SIGUSR1: the counts so far, for measuring one part of a dialogue
      gCountWire = 0;
      writeWireCounts(options.wireFile, bytesIn, bytesOut);
    }
    const auto now = Clock::now();
    pace.arrived(pending, now);
    // Hand input to the session while no answer is being held back.
    while (!pending.empty() && now >= busyUntil && !session.vanished()) {
      const std::size_t used = session.consume(pending);
      pending.erase(0, used);
      std::string produced = session.takeOutput();
      const auto owed = session.answered()
                            ? delay + std::chrono::milliseconds(session.takeNetworkDelayMs())
                            : std::chrono::milliseconds(0);
      if (owed.count() > 0) {
        // The echo goes out at once, the answer after the delay (and the
        // network's time for the messages it accepted).
        busyUntil = now + owed;
        if (!produced.empty()) {
          queued += produced.size();
          out.push_back({busyUntil, std::move(produced)});
        }
        break;
      }
      if (!produced.empty()) {
        queued += produced.size();
        out.push_back({now, std::move(produced)});
      }
    }
    if (session.vanished()) break;
    if (pending.empty() && out.empty() && session.announcing() && Clock::now() >= nextLook) {
      session.announceNewMessages();
      nextLook = Clock::now() + std::chrono::milliseconds(options.lookMs);
      if (std::string urc = session.takeOutput(); !urc.empty()) {
        queued += urc.size();
        out.push_back({Clock::now(), std::move(urc)});
      }
    }
    // Status reports come between commands, like any unsolicited line.
    if (pending.empty() && out.empty() && Clock::now() >= busyUntil) {
      session.releaseDueReports(Clock::now());
      if (std::string urc = session.takeOutput(); !urc.empty()) {
        queued += urc.size();
        out.push_back({Clock::now(), std::move(urc)});
      }
    }
    if (queued > kMaxQueued) {
      out.clear();
      queued = 0;
    }
    // Write what is due.
    while (!out.empty() && out.front().due <= Clock::now()) {
      Chunk& c = out.front();
      const std::size_t slice = pace.writable(c.bytes.size(), Clock::now());
      if (slice == 0) break;  // the line is still busy with earlier bytes
      const ssize_t n = ::write(pty.master(), c.bytes.data(), slice);
      if (n < 0 && errno != EAGAIN && errno != EINTR) {
        out.clear();  // no client to write to: the answer is lost, as on a dropped line
        queued = 0;
        break;
      }
      if (n < 0) break;  // the client is not reading yet
      pace.wrote(static_cast<std::size_t>(n), Clock::now());
      bytesOut += static_cast<unsigned long long>(n);
      c.bytes.erase(0, static_cast<std::size_t>(n));
      queued -= static_cast<std::size_t>(n);
      if (!c.bytes.empty()) break;
      out.pop_front();
    }
    // Sleep until input, writability, a due answer, the line's pace or a signal.
    const auto later = Clock::now();
    std::optional<Clock::time_point> wake;
    const auto wakeBy = [&](Clock::time_point t) {
      if (!wake || t < *wake) wake = t;
    };
    if (!out.empty() && out.front().due > later) wakeBy(out.front().due);
    const bool lineBusy = !out.empty() && out.front().due <= later && pace.outFree() > later;
    if (lineBusy) wakeBy(pace.outFree());
    if (pace.inputOnTheWay()) wakeBy(pace.nextArrival());
    // A phone that announces new messages looks at its memory now and then.
    if (session.announcing()) wakeBy(later + std::chrono::milliseconds(options.lookMs));
    if (!pending.empty() && busyUntil > later) wakeBy(busyUntil);
    if (const auto report = session.nextReportDue())
      wakeBy(std::max({*report, busyUntil, later + std::chrono::milliseconds(10)}));
    pollfd pfd{pty.master(), POLLIN, 0};
    if (!out.empty() && out.front().due <= later && !lineBusy) pfd.events |= POLLOUT;
    timespec ts{};
    timespec* tsp = nullptr;
    if (wake) {
      const auto ns = std::max<long long>(
          0, std::chrono::duration_cast<std::chrono::nanoseconds>(*wake - later).count());
      ts.tv_sec = static_cast<time_t>(ns / 1000000000LL);
      ts.tv_nsec = static_cast<long>(ns % 1000000000LL);
      tsp = &ts;
    }
    const int ready = ppoll(&pfd, 1, tsp, &waitMask);
    if (ready < 0) {
      if (errno == EINTR) continue;
      std::cerr << "tirva-phonesim: poll: " << std::strerror(errno) << "\n";
      break;
    }
    if (pfd.revents & POLLIN) {
      char buf[4096];
      const ssize_t n = ::read(pty.master(), buf, sizeof buf);
      if (n > 0) {
        bytesIn += static_cast<unsigned long long>(n);
        if (pace.paced()) pace.received(std::string(buf, static_cast<std::size_t>(n)), Clock::now());
        else pending.append(buf, static_cast<std::size_t>(n));
        continue;  // read all a leaving client wrote before taking the hang-up
      }  // read all a leaving client wrote before taking the hang-up
    }
    if (pfd.revents & POLLHUP) {
      // No client has the line open. What it sent before leaving still runs
      // (a phone executes a complete command line even if DTR drops right
      // after); what was being typed is dropped, and nothing goes out.
      pace.arrived(pending, Clock::time_point::max());
      while (!pending.empty() && !session.vanished()) {
        pending.erase(0, session.consume(pending));
        (void)session.takeOutput();
      }
      if (session.vanished()) break;
      pending.clear();
      session.hangUp();
      out.clear();
      queued = 0;
      busyUntil = Clock::now();
      // Wait for the next client without spinning on the hang-up.
      timespec pause{0, 50 * 1000000L};
      ppoll(nullptr, 0, &pause, &waitMask);
      continue;
    }
    if (pfd.revents & (POLLERR | POLLNVAL)) break;
  }
  pty.close();
  writeWireCounts(options.wireFile, bytesIn, bytesOut);
  return 0;
}

}  // namespace phonesim
