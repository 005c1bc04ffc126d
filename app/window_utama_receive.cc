// The main window's part in receiving on its own (auto_receive.h): the
// hooks into the window, the SMS archive filled once from Inbox and Trash,
// and the receiving timer.
#include <QApplication>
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
  notice_->inboxShown = [this] { return sheet_->currentIndex() == static_cast<int>(Tab::Inbox); };
  connect(sheet_, &QTabWidget::currentChanged, notice_, [this](int index) {
    if (index == static_cast<int>(Tab::Inbox)) notice_->seen();
  });
  hooks.received = [this](const std::vector<std::int64_t>& ids) { notice_->received(ids); };
  hooks.playSound = [](const std::string& path) { framework::playSound(QString::fromStdString(path)); };
  autoReceive_ = std::make_unique<AutoReceive>(*phone_, ui(), std::move(hooks));
  autoReceive_->setSettings(fenum::loadReceiveSettings());

  archiveStoredSmsOnce();

  receiveTimer_ = new QTimer(this);
  receiveTimer_->setObjectName("TIMER_TERIMA");
  connect(receiveTimer_, &QTimer::timeout, this, [this] { autoReceive_->tick(); });
}

}  // namespace tirva
