#include "send_handoff_listener.h"

#include <unistd.h>

#include <QSocketNotifier>
#include <QTimer>

#include <filesystem>

#include "command_line.h"
#include "send_handoff.h"

namespace tirva {
namespace {

constexpr int kReadLimitMs = 2000;   // the command writes its request at once
constexpr int kQueuePeriodMs = 200;  // how often a waiting message looks for an idle window

}  // namespace

SendHandoffListener::SendHandoffListener(std::string socketPath, std::string linkPath, Hooks hooks,
                                         std::chrono::milliseconds queueLimit)
    : path_(std::move(socketPath)), hooks_(std::move(hooks)), queueLimit_(queueLimit) {
  std::string why;
  fd_ = listenForHandoff(path_, &why);
  if (fd_ < 0) {
    if (hooks_.log) hooks_.log("Saluran tirva send tidak dapat dibuka (" + path_ + "): " + why);
    return;
  }
  if (!linkPath.empty()) {
    if (linkHandoffSocket(path_, linkPath)) link_ = std::move(linkPath);
    else if (hooks_.log) hooks_.log("Saluran tirva send tidak dapat ditautkan di " + linkPath + ".");
  }
  notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] { acceptWaiting(); });
  timer_ = new QTimer(this);
  timer_->setInterval(kQueuePeriodMs);
  connect(timer_, &QTimer::timeout, this, [this] { takeNext(); });
}

SendHandoffListener::~SendHandoffListener() {
  for (const Waiting& w : queue_) replyHandoff(w.connection, kExitRefused);
  if (fd_ >= 0) {
    delete notifier_;
    ::close(fd_);
    ::unlink(path_.c_str());
  }
  // Only our own link: another window may have replaced it meanwhile.
  std::error_code ec;
  if (!link_.empty() && std::filesystem::read_symlink(link_, ec) == path_) std::filesystem::remove(link_, ec);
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
  // Commands that went away, and messages waited out, leave the queue
  // whatever the window is doing, also while a handed-over message is being
  // sent (its sound and message box run inside the send).
  const auto now = std::chrono::steady_clock::now();
  for (auto it = queue_.begin(); it != queue_.end();) {
    if (!handoffPeerWaiting(it->connection)) {
      ::close(it->connection);
      it = queue_.erase(it);
    } else if (now >= it->deadline) {
      if (hooks_.log)
        hooks_.log("tirva send: jendela sibuk, SMS ke " + it->message.recipients.front().NO_HANDPHONE.value() +
                   " tidak dikirim.");
      replyHandoff(it->connection, kExitRefused);
      it = queue_.erase(it);
    } else {
      ++it;
    }
  }
  if (queue_.empty()) {
    timer_->stop();
    return;
  }
  if (sending_ || !hooks_.idle || !hooks_.idle()) return;  // the timer asks again

  Waiting taken = std::move(queue_.front());
  queue_.pop_front();
  sending_ = true;
  bool replied = false;
  hooks_.send(taken.message, [&](int code) {
    if (replied) return;
    replied = true;
    replyHandoff(taken.connection, code);
  });
  if (!replied) replyHandoff(taken.connection, kExitRefused);
  sending_ = false;
  if (!queue_.empty()) QTimer::singleShot(0, this, [this] { takeNext(); });
}

}  // namespace tirva
