// The main window's set-up before it opens, its steps after it has opened,
// and its closing order.
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>

#include "contact_numbers.h"
#include "empty_folders.h"
#include "send_handoff_listener.h"
#include "fenum/config.h"
#include "folder_page.h"
#include "fenum/log.h"
#include "framework/busy_window.h"
#include "framework/help.h"
#include "framework/message.h"
#include "framework/record_list_model.h"
#include "framework/record_list_view.h"
#include "framework/status.h"
#include "framework/wait_cursor.h"
#include "halvo/sysinfo.h"
#include "ledra/globals.h"
#include "ledra/module.h"
#include "ledra/temporary_record_file.h"
#include "window_utama.h"

namespace tirva {
namespace {

namespace glo = ledra::glo;

}  // namespace

void WindowUtama::setUp() {
  setObjectName("Window_Utama");
  setWindowTitle(QStringLiteral("Tirva"));
  procedure_ = std::make_unique<framework::ProcedureName>(QStringLiteral("Window_Utama"));
  // The contact's copies of Inbox and Sent Item ("&SMS"): named now, filled
  // and removed around each showing, and removed with the window at the
  // latest.
  inboxCopy_.emplace(glo::INBOX_TMP, halvo::VUTEMPPATH(), "it", 1000000);
  sentItemCopy_.emplace(glo::SENT_ITEM_TMP, halvo::VUTEMPPATH(), "st", 1000000);

  for (ledra::FileId id : kWindowFiles) (void)ledra::access(id).open();
  filesOpen_ = true;

  auto* central = new QWidget(this);
  auto* row = new QHBoxLayout(central);
  row->addWidget(buildSidePanel());
  row->addWidget(buildSheet(), 1);
  setCentralWidget(central);
  statusBar()->setObjectName("STATUSBAR");
  progress_ = new QProgressBar(statusBar());
  progress_->setObjectName("PROGRESS");
  progress_->setMaximumWidth(200);
  progress_->hide();
  statusBar()->addPermanentWidget(progress_);
  framework::registerStatusBar(statusBar());

  promptVersi_->setText(QStringLiteral("Build 100325.1200"));
  promptPhone_->clear();
  memory_->setCurrentText(QStringLiteral("Keduanya"));

  fenum::FILL_GLOBAL_VARIABEL();
  timer_ = new QTimer(this);
  timer_->setObjectName("TIMER");
  connect(timer_, &QTimer::timeout, this, [this] { timerStep(); });
  stopTimer();

  buildMenus();
  buildKeys();
  buildLists();
  buildFolderCommands();
  setUpReceiving();
  framework::attachHelp(this, QStringLiteral("Pengantar.htm"));

  // Connected last, so the set-up's own changes run no command.
  connect(sheet_, &QTabWidget::currentChanged, this, [this](int index) { tabChanged(index); });
  connect(memory_, &QComboBox::currentTextChanged, this, [this](const QString& choice) { memoryChosen(choice); });
}

void WindowUtama::afterOpen() {
  opened_ = true;
  inAfterOpen_ = true;
  phone_->InitPhone();
  page(Tab::Contact)->updateCount();
  normaliseNumbers();
  inAfterOpen_ = false;
  if (closeRequested_) {
    close();
    return;
  }
  startTimer();
  if (options_.receivePeriodMs > 0) receiveTimer_->start(options_.receivePeriodMs);
  startHandoff();
}

void WindowUtama::normaliseNumbers() {
  NormaliseResult result;
  {
    framework::WaitCursor wait;
    result = normaliseContactNumbers();
  }
  const std::string line = tooLongLogLine(result);
  if (!line.empty()) fenum::WRITELOG(line);
  if (result.rewritten > 0) refreshFolder(Tab::Contact);
}

void WindowUtama::closeFiles() {
  if (!filesOpen_) return;
  filesOpen_ = false;
  // The lists read through the files: they go first.
  for (FolderPage* p : pages_) p->close();
  for (ledra::FileId id : kWindowFiles) (void)ledra::access(id).close();
}

void WindowUtama::closeEvent(QCloseEvent* event) {
  if (closed_) {
    event->accept();
    return;
  }
  if (inAfterOpen_ || framework::BusyWindow::current()) {
    // Closed from the desktop while the phone connects (the window keeps
    // painting during the component's pauses): the files and the component
    // are still in use, so the window closes once the steps are done.
    closeRequested_ = true;
    event->ignore();
    return;
  }
  stopTimer();
  receiveTimer_->stop();
  handoff_.reset();
  emptyFoldersOnClose([](const std::string& question) {
    return framework::message(QString::fromStdString(question), QStringLiteral("Tirva"), framework::Icon::Question,
                              QStringLiteral("&Ya|&Tidak"), 2);
  });
  closeFiles();
  procedure_.reset();
  phone_->release();
  closed_ = true;
  event->accept();
  emit windowClosed();
}

}  // namespace tirva
