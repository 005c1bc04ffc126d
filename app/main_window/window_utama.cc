// The main window's object: construction, its phone window interface, the
// timer, and the procedure that runs it.
#include "window_utama.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTabWidget>
#include <QTimer>

#include "folder_page.h"
#include "phone/call_texts.h"
#include "send_handoff.h"
#include "send_handoff_listener.h"
#include "fenum/log.h"
#include "framework/busy_window.h"
#include "framework/message.h"
#include "framework/record_list_model.h"
#include "framework/record_list_view.h"
#include "framework/status.h"
#include "halvo/sysinfo.h"
#include "text/utf8.h"

namespace tirva {

// The routines' view of this window.
class WindowUtama::Ui : public WindowUi {
 public:
  // Ui keeps a reference to the window and reaches its private widgets and options through the
  // friend declaration.
  explicit Ui(WindowUtama& w) : w_(w) {}

  int message(const std::string& text, framework::Icon icon, const std::string& buttons,
              int defaultButton) override {
    return framework::message(QString::fromStdString(text), QStringLiteral("Tirva"), icon,
                              QString::fromStdString(buttons), defaultButton);
  }
  void setStatusText(const std::string& text) override {
    framework::setStatusText(QString::fromStdString(text));
  }
  void setProgress(int done, int total) override { w_.setProgress(done, total); }
  // Only inside runRoutine does a BusyWindow exist to handle events; outside it the window just
  // repaints and handles no events.
  void keepResponsive() override {
    if (framework::BusyWindow* busy = framework::BusyWindow::current())
      busy->keepResponsive();
    else
      w_.repaint();
  }
  // Without a BusyWindow the answer is false, so Esc only counts while runRoutine is running.
  bool stopRequested() override {
    framework::BusyWindow* busy = framework::BusyWindow::current();
    return busy && busy->stopRequested();
  }
  void writeLog(const std::string& line) override { fenum::WRITELOG(line); }
  void folderChanged(ledra::FileId file) override {
    // Every page that shows this file is refreshed; when no page matches, nothing happens.
    for (FolderPage* page : w_.pages_)
      if (page->folder().file == file) page->refresh();
  }
  void setPhonePrompt(const std::string& text) override {
    w_.promptPhone_->setText(QString::fromStdString(text));
    w_.promptPhone_->repaint();
  }
  void setTerminalAnswer(const std::string& text) override {
    // The answer is shortened by text::cutToChars to 1024 before it is shown.
    w_.atAnswer_->setPlainText(QString::fromStdString(std::string(text::cutToChars(text, 1024))));
  }
  // The constructor fills in both functions, so these calls never reach an empty std::function.
  int idleSeconds() override { return w_.options_.idleSeconds(); }
  void pause(int ms) override { w_.options_.pause(ms); }
  std::string componentLogFolder() override { return halvo::VUWINDOWSDIRECTORY(); }
  std::string initCallText() override { return initSmsCallText(); }
  std::string connectionCallText() override { return modemConnectionCallText(); }

 private:
  WindowUtama& w_;
};

namespace {

// Waits `ms` while the window keeps painting; the user's input waits too, so
// no command reaches the component in the middle of its set-up.
void paintingPause(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  // Timer and paint events are still handled, but clicks and keys wait until the loop ends.
  loop.exec(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace

WindowUtama::WindowUtama(WindowOptions options, QWidget* parent)
    : QMainWindow(parent), options_(std::move(options)), ui_(std::make_unique<Ui>(*this)) {
  if (!options_.idleSeconds) options_.idleSeconds = [] { return halvo::VUIDLETIME(); };
  if (!options_.pause) options_.pause = paintingPause;
  // The factory can still be empty here; PhoneConnection then falls back to automation::create.
  phone_ = std::make_unique<PhoneConnection>(*ui_, options_.componentFactory);
  setUp();
}

WindowUtama::~WindowUtama() {
  // closed_ is set only by the closing order, so without that order the destructor still releases
  // the component and closes the files.
  if (!closed_) {
    // Destroyed without closing (a test, an error path): still release
    // the component and the files.
    phone_->release();
    closeFiles();
  }
}

FolderPage* WindowUtama::page(Tab tab) const {
  for (FolderPage* p : pages_)
    if (p->tab() == tab) return p;
  return nullptr;
}

framework::RecordListView* WindowUtama::list(Tab tab) const {
  const FolderPage* p = page(tab);
  return p ? p->list() : nullptr;
}

framework::RecordListModel* WindowUtama::model(Tab tab) const {
  const FolderPage* p = page(tab);
  return p ? p->model() : nullptr;
}

QString WindowUtama::countText(Tab tab) const {
  const FolderPage* p = page(tab);
  return p ? p->countText() : QString();
}

Tab WindowUtama::shownFolder() const {
  const auto* p = qobject_cast<const FolderPage*>(sheet_->currentWidget());
  // Any current widget that is not a FolderPage, such as the Terminal tab, is reported as
  // Terminal.
  return p ? p->tab() : Tab::Terminal;
}

void WindowUtama::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // opened_ makes afterOpen run once, however many times the window is shown; when openImmediately
  // is false, the caller runs it and opened_ stays false.
  if (opened_ || !options_.openImmediately) return;
  opened_ = true;
  // After the first paint, so the user sees the window while the phone
  // connects.
  QTimer::singleShot(0, this, [this] {
    repaint();
    afterOpen();
  });
}

WindowUi& WindowUtama::ui() { return *ui_; }

void WindowUtama::runRoutine(const std::function<void()>& routine) {
  {
    framework::BusyWindow busy(this);
    routine();
    setProgress(0, 0);
  }
  // Closed from the desktop while the routine ran: the window closes now.
  if (closeRequested_) close();
}

void WindowUtama::setProgress(int done, int total) {
  // A total of zero or less hides the bar and leaves its range and value as they were.
  progress_->setVisible(total > 0);
  if (total <= 0) return;
  progress_->setRange(0, total);
  progress_->setValue(done);
  progress_->repaint();
}

bool WindowUtama::timerRunning() const { return timer_->isActive(); }

void WindowUtama::startTimer() {
  // After closing, the timer is never restarted; an active timer is not restarted either, so its
  // phase is kept.
  if (!closed_ && !timer_->isActive()) timer_->start(options_.timerPeriodMs);
}

void WindowUtama::stopTimer() { timer_->stop(); }

void WindowUtama::timerStep() {
  // The timer stays stopped during the step, so a message box's nested event loop cannot start a
  // second step inside this one.
  stopTimer();
  phone_->ConnectionWatch();
  collectDeliveryReports();
  // With the Terminal tab in front, the timer stays stopped until something calls startTimer
  // again.
  if (shownFolder() != Tab::Terminal) startTimer();
}

void Window_Utama() {
  WindowOptions options;
  options.handoffSocket = handoffSocketPath();
  WindowUtama window(std::move(options));
  QEventLoop loop;
  QObject::connect(&window, &WindowUtama::windowClosed, &loop, &QEventLoop::quit);
  window.show();
  // A window that closed during show has already emitted windowClosed, so exec is skipped because
  // nothing would quit the loop.
  if (!window.closed()) loop.exec();
}

}  // namespace tirva
