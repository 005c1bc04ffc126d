/*
 * Accepts `tirva send` requests on a local socket and hands each one to the window when it is
 * idle. A socket notifier calls acceptWaiting, which reads the request and queues it with a
 * deadline of now plus queueLimit. A 200 ms timer and an immediate single shot call takeNext.
 * takeNext drops peers that have left, refuses expired requests with kExitRefused, and passes the
 * front request to hooks_.send once hooks_.idle agrees. The destructor refuses every request still
 * waiting.
 */
#include "send_handoff_listener.h"

#include <unistd.h>

#include <QSocketNotifier>
#include <QTimer>

#include "command_line.h"
#include "send_handoff.h"

namespace tirva {
namespace {

constexpr int kReadLimitMs = 2000;   // the command writes its request at once
constexpr int kQueuePeriodMs = 200;  // how often a waiting message looks for an idle window

}  // namespace

SendHandoffListener::SendHandoffListener(std::string socketPath, Hooks hooks, std::chrono::milliseconds queueLimit)
    : path_(std::move(socketPath)), hooks_(std::move(hooks)), queueLimit_(queueLimit) {
  std::string why;
  // When the socket cannot be opened, the listener keeps no notifier and no timer, so nothing is
  // ever accepted.
  fd_ = listenForHandoff(path_, &why);
  if (fd_ < 0) {
    if (hooks_.log) hooks_.log("Saluran tirva send tidak dapat dibuka (" + path_ + "): " + why);
    return;
  }
  notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] { acceptWaiting(); });
  timer_ = new QTimer(this);
  timer_->setInterval(kQueuePeriodMs);
  connect(timer_, &QTimer::timeout, this, [this] { takeNext(); });
}

SendHandoffListener::~SendHandoffListener() {
  // Each waiting command gets its refusal before the socket closes.
  for (const Waiting& w : queue_) replyHandoff(w.connection, kExitRefused);
  if (fd_ >= 0) {
    delete notifier_;
    ::close(fd_);
    ::unlink(path_.c_str());
  }
}

void SendHandoffListener::acceptWaiting() {
  HandoffRequest request;
  const int connection = acceptHandoff(fd_, &request, kReadLimitMs);
  if (connection < 0) return;
  queue_.push_back({connection, handoffMessage(request), std::chrono::steady_clock::now() + queueLimit_});
  if (!timer_->isActive()) timer_->start();
  // At once when the window is idle already.
  QTimer::singleShot(0, this, [this] { takeNext(); });
}

void SendHandoffListener::takeNext() {
  // The send hook keeps the event loop running, so timer ticks reach here during a send; sending_
  // stops a second send from starting.
  if (sending_) return;  // the window's send keeps painting, so ticks come meanwhile
  while (!queue_.empty()) {
    Waiting& w = queue_.front();
    if (!handoffPeerWaiting(w.connection)) {
      ::close(w.connection);
      queue_.pop_front();
      continue;
    }
    if (std::chrono::steady_clock::now() >= w.deadline) {
      if (hooks_.log) hooks_.log("tirva send: jendela sibuk, SMS ke " + w.message.recipients.front().NO_HANDPHONE.value() +
                                 " tidak dikirim.");
      replyHandoff(w.connection, kExitRefused);
      queue_.pop_front();
      continue;
    }
    // While the window is busy, the queue and the timer are left as they are and the next tick
    // tries again.
    if (!hooks_.idle || !hooks_.idle()) return;
    Waiting taken = std::move(w);
    queue_.pop_front();
    sending_ = true;
    bool replied = false;
    // Only the first code passed to the reply callback reaches the command; later calls are
    // ignored.
    hooks_.send(taken.message, [&](int code) {
      if (replied) return;
      replied = true;
      replyHandoff(taken.connection, code);
    });
    // A send that never calls back is answered as refused.
    if (!replied) replyHandoff(taken.connection, kExitRefused);
    sending_ = false;
  }
  // The timer stops once the queue is empty and is started again by the next accept.
  timer_->stop();
}

}  // namespace tirva
