// The main window's part in receiving on its own (auto_receive.h): the
// hooks into the window, the SMS archive filled once from Inbox and Trash,
// the receiving timer, and the watch on the phone's line that wakes
// receiving as soon as the phone announces a message.
#include <QApplication>
#include <QSocketNotifier>
#include <QComboBox>
#include <QMessageBox>
#include <QTabWidget>
#include <QTimer>

#include "framework/busy_window.h"
#include "framework/sound.h"
#include "receive_notice.h"
#include "sms_archive.h"
#include "window_utama.h"

namespace tirva {
namespace {

// Wakes receiving when the phone writes to the line between calls (an
// announcement) instead of at the next timer step. The line is only waited
// on here; the component reads it. A wake-up while the window is busy
// leaves the watch off until the next timer step, so bytes that wait for a
// routine to finish cannot wake the window over and over.
class LineWatch : public QObject {
 public:
  LineWatch(QObject* parent, PhoneConnection& phone, AutoReceive& receive)
      : QObject(parent), phone_(phone), receive_(receive) {
    setObjectName("LINE_WATCH");
  }

  // One step of receiving, then the line watched again if it was read.
  void step() {
    if (receive_.tick()) arm();
  }

 private:
  void arm() {
    const int fd = receive_.announcing() ? phone_.phone().lineHandle() : -1;
    if (fd != fd_) {
      notifier_.reset();
      fd_ = fd;
      if (fd < 0) return;
      notifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
      connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
        notifier_->setEnabled(false);
        step();
      });
    }
    if (notifier_) notifier_->setEnabled(true);
  }

  PhoneConnection& phone_;
  AutoReceive& receive_;
  std::unique_ptr<QSocketNotifier> notifier_;
  int fd_ = -1;
};

}  // namespace

void WindowUtama::setUpReceiving() {
  AutoReceive::Hooks hooks;
  // A routine running, or a question waiting for its answer: a read now
  // would change the lists under it.
  hooks.windowBusy = [] {
    return framework::BusyWindow::current() != nullptr ||
           qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr;
  };
  hooks.memory = [this] { return memoryChoiceFrom(memory_->currentText().toStdString()); };
  hooks.runRoutine = [this](const std::function<void()>& routine) { runRoutine(routine); };
  hooks.resendOutbox = [this](WindowUi& quiet) { sendAllOutbox(quiet); };
  notice_ = new ReceiveNotice(this, [this] { showFolder(Tab::Inbox); });
  notice_->inboxShown = [this] { return shownFolder() == Tab::Inbox; };
  connect(sheet_, &QTabWidget::currentChanged, notice_, [this] {
    if (shownFolder() == Tab::Inbox) notice_->seen();
  });
  hooks.received = [this](const std::vector<std::int64_t>& ids) { notice_->received(ids); };
  hooks.playSound = [](const std::string& path) { framework::playSound(QString::fromStdString(path)); };
  autoReceive_ = std::make_unique<AutoReceive>(*phone_, ui(), std::move(hooks));
  autoReceive_->setSettings(fenum::loadReceiveSettings());

  archiveStoredSmsOnce();

  receiveTimer_ = new QTimer(this);
  receiveTimer_->setObjectName("TIMER_TERIMA");
  auto* watch = new LineWatch(this, *phone_, *autoReceive_);
  connect(receiveTimer_, &QTimer::timeout, watch, [watch] { watch->step(); });
}

}  // namespace tirva
