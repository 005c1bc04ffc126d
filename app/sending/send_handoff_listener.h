// The main window's end of the hand-off channel (send_handoff.h): it listens
// on the socket, queues each handed-over message, and gives it to the
// window's send as soon as the window is idle (no routine running, no modal
// window or pop-up open, the phone not in use). The exit code goes back to
// the waiting command as soon as the phone answered, before anything the
// window then shows. A message the window cannot take within the queue
// limit is answered with 33, as a direct send on the held port would end;
// one whose command has gone away meanwhile is dropped unsent. Messages are
// taken one at a time in the order they came.
//
// UI thread only.
#pragma once

#include <QObject>

#include <chrono>
#include <deque>
#include <functional>
#include <string>

#include "outgoing_message.h"

class QSocketNotifier;
class QTimer;

namespace tirva {

class SendHandoffListener : public QObject {
 public:
  struct Hooks {
    // The window may take a message now.
    std::function<bool()> idle;
    // Sends and files the message; calls `reply` with the exit code once the
    // phone answered, before any message or sound of the window.
    std::function<void(const OutgoingMessage& message, const std::function<void(int code)>& reply)> send;
    std::function<void(const std::string& line)> log;
  };

  // Listens on `socketPath` and links it as `linkPath` ("" for no link;
  // the program folder's kHandoffLinkName); a failure is logged and the
  // window goes on without the channel.
  SendHandoffListener(std::string socketPath, std::string linkPath, Hooks hooks,
                      std::chrono::milliseconds queueLimit);
  // Answers the waiting commands with 33, removes the socket and the link.
  ~SendHandoffListener() override;

  bool listening() const { return fd_ >= 0; }

 private:
  struct Waiting {
    int connection;
    OutgoingMessage message;
    std::chrono::steady_clock::time_point deadline;
  };

  void acceptWaiting();
  void takeNext();

  std::string path_;
  std::string link_;
  Hooks hooks_;
  std::chrono::milliseconds queueLimit_;
  int fd_ = -1;
  QSocketNotifier* notifier_ = nullptr;
  QTimer* timer_ = nullptr;
  std::deque<Waiting> queue_;
  bool sending_ = false;
};

}  // namespace tirva
