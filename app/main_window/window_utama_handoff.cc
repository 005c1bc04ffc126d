// The main window's end of `tirva send`'s hand-off (send_handoff.h): the
// listener started once the window has opened, when the window counts as
// idle, and how a handed-over message is sent and filed: as the window's own
// send does, with the exit code answered before the sound and the message of
// the end.
#include <QApplication>
#include <filesystem>

#include "command_line.h"
#include "fenum/log.h"
#include "framework/busy_window.h"
#include "ledra/activity.h"
#include "send_handoff.h"
#include "send_handoff_listener.h"
#include "window_utama.h"

namespace tirva {

bool WindowUtama::idleForHandoff() const {
  // Hidden (locked) is not idle either: the user is away from the window.
  return opened_ && !inAfterOpen_ && !closed_ && !closeRequested_ && isVisible() &&
         !framework::BusyWindow::current() && !QApplication::activeModalWidget() &&
         !QApplication::activePopupWidget() && ledra::activity() == ledra::Activity::Idle;
}

void WindowUtama::startHandoff() {
  if (options_.handoffSocket.empty() || handoff_) return;
  SendHandoffListener::Hooks hooks;
  hooks.idle = [this] { return idleForHandoff(); };
  // As the window's own send, with the exit code answered before the sound
  // and the message of the end.
  hooks.send = [this](const OutgoingMessage& message, const std::function<void(int)>& reply) {
    runRoutine([&] {
      SendTally tally;
      sendMessage(phone_->object(), ui(), message, {}, sendOptions_, tally);
      reply(tally.sent > 0 ? kExitSent : kExitRefused);
      reportSend(ui(), tally, sendOptions_);
    });
  };
  hooks.log = [](const std::string& line) { fenum::WRITELOG(line); };
  // The link in the program folder (the working directory) for commands
  // whose runtime folder differs from the window's.
  std::error_code ec;
  const std::filesystem::path link = std::filesystem::current_path(ec) / kHandoffLinkName;
  handoff_ = std::make_unique<SendHandoffListener>(options_.handoffSocket, ec ? std::string() : link.string(),
                                                   std::move(hooks), options_.handoffQueueLimit);
}

}  // namespace tirva
