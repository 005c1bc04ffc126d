// Answers are delayed by --delay-ms without blocking: each answer gets a due
// time, and no further input is read into the session before it is written,
// so the order of echo and answers stays that of a real phone.
#include "event_loop.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <deque>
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
void onSignal(int) { gStop = 1; }

struct Chunk {
  Clock::time_point due;
  std::string bytes;
};

constexpr std::size_t kMaxQueued = 16 << 20;  // a client that never reads cannot grow us without bound

}  // namespace

int serve(const Options& options) {
  // SIGTERM and SIGINT stay blocked except inside ppoll, so a signal can
  // never slip in between the check of gStop and the wait.
  sigset_t block, waitMask;
  sigemptyset(&block);
  sigaddset(&block, SIGTERM);
  sigaddset(&block, SIGINT);
  sigprocmask(SIG_BLOCK, &block, &waitMask);
  sigdelset(&waitMask, SIGTERM);
  sigdelset(&waitMask, SIGINT);
  struct sigaction sa{};
  sa.sa_handler = onSignal;
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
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

  while (!gStop) {
    const auto now = Clock::now();
    // Hand input to the session while no answer is being held back.
    while (!pending.empty() && now >= busyUntil && !session.vanished()) {
      const std::size_t used = session.consume(pending);
      pending.erase(0, used);
      std::string produced = session.takeOutput();
      if (session.answered() && delay.count() > 0) {
        // The echo goes out at once, the answer after the delay.
        busyUntil = now + delay;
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
      nextLook = Clock::now() + std::chrono::milliseconds(200);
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
      const ssize_t n = ::write(pty.master(), c.bytes.data(), c.bytes.size());
      if (n < 0 && errno != EAGAIN && errno != EINTR) {
        out.clear();  // no client to write to: the answer is lost, as on a dropped line
        queued = 0;
        break;
      }
      if (n < 0) break;  // the client is not reading yet
      c.bytes.erase(0, static_cast<std::size_t>(n));
      queued -= static_cast<std::size_t>(n);
      if (!c.bytes.empty()) break;
      out.pop_front();
    }
    // Sleep until input, writability, a due answer or a signal.
    int timeoutMs = -1;
    const auto later = Clock::now();
    const auto untilMs = [&](Clock::time_point t) {
      return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(t - later).count()) + 1;
    };
    if (!out.empty() && out.front().due > later) timeoutMs = untilMs(out.front().due);
    // A phone that announces new messages looks at its memory now and then.
    constexpr int kAnnounceMs = 200;
    if (session.announcing()) timeoutMs = timeoutMs < 0 ? kAnnounceMs : std::min(timeoutMs, kAnnounceMs);
    if (!pending.empty() && busyUntil > later) {
      const int t = untilMs(busyUntil);
      timeoutMs = timeoutMs < 0 ? t : std::min(timeoutMs, t);
    }
    pollfd pfd{pty.master(), POLLIN, 0};
    if (!out.empty() && out.front().due <= later) pfd.events |= POLLOUT;
    timespec ts{};
    timespec* tsp = nullptr;
    if (timeoutMs >= 0) {
      ts.tv_sec = timeoutMs / 1000;
      ts.tv_nsec = static_cast<long>(timeoutMs % 1000) * 1000000L;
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
      if (n > 0) pending.append(buf, static_cast<std::size_t>(n));
      if (n > 0) continue;  // read all a leaving client wrote before taking the hang-up
    }
    if (pfd.revents & POLLHUP) {
      // No client has the line open. What it sent before leaving still runs
      // (a phone executes a complete command line even if DTR drops right
      // after); what was being typed is dropped, and nothing goes out.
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
  return 0;
}

}  // namespace phonesim
