// Window_Utama: the program's main window "Tirva".
//
// A menu bar, a side panel of folder regions with the version, phone prompt
// and memory choice, the sheet of six SMS folders and the Terminal tab, and a
// status bar. The window owns the SMS modem component (through
// PhoneConnection) for its whole life: it connects when it has opened, runs a
// one-second timer with the idle probe, and calls killSMS() when it closes.
//
// Order of its life:
//   set-up   (setUp)      procedure name, temporary file names, the seven
//                         record files opened, prompts, configuration, menus,
//                         the lists with their remembered sorts;
//   opened   (afterOpen)  InitPhone, the contact count, the "+62" form of the
//                         contact numbers in one batch, the timer started;
//   closing  (closeEvent) the emptying question and EmptyFolders, the record
//                         files closed, killSMS().
//
// Controls carry their system names as object names (LIST_INBOX, TAB_TERMINAL,
// PROMPT_PHONE, FILECEKKONEKSIDENGANHANDPHONE, ...) so tests find them.
// Commands whose windows are not part of the program yet exist as controls
// without an action.
//
// UI thread only.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "folders.h"
#include "framework/procedure.h"
#include "ledra/layout.h"
#include "ledra/record_buffer.h"
#include "auto_receive.h"
#include "ledra/temporary_record_file.h"
#include "phone_connection.h"
#include "inbox_sync.h"
#include "send_to_recipients.h"
#include "window_ui.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QTabWidget;
class QMenu;
class QTimer;

namespace framework {
struct Command;
class RecordListModel;
class RecordListView;
}  // namespace framework

namespace tirva {

class ReceiveNotice;
class SendHandoffListener;
struct SpreadModems;

// Seams of the main window for tests; the defaults are the real program's.
struct WindowOptions {
  ComponentFactory componentFactory;          // automation::create
  std::function<int()> idleSeconds;           // halvo::VUIDLETIME
  std::function<void(int ms)> pause;          // waits while painting
  int timerPeriodMs = 1000;                   // the idle probe's period
  int receivePeriodMs = 1000;                 // receiving on its own; 0 never
  bool openImmediately = true;                // afterOpen when first shown
  // The socket where `tirva send` hands messages over (send_handoff.h);
  // "" for none. The program's window listens on handoffSocketPath().
  std::string handoffSocket;
  std::chrono::milliseconds handoffQueueLimit{std::chrono::seconds(60)};
};

class FolderPage;

class WindowUtama : public QMainWindow {
  Q_OBJECT
 public:
  explicit WindowUtama(WindowOptions options = {}, QWidget* parent = nullptr);
  ~WindowUtama() override;

  // The window's phone routines and component.
  PhoneConnection& phone() { return *phone_; }
  // The seam the window's routines talk to it through.
  WindowUi& ui();
  // Runs a long routine inside a command handler: the window keeps painting,
  // the user's input waits (Esc is noted for WindowUi::stopRequested), the
  // progress bar is hidden afterwards, and a close asked for meanwhile
  // happens once the routine is done.
  void runRoutine(const std::function<void()>& routine);
  // The status bar's progress bar: `done` of `total`; total 0 hides it.
  void setProgress(int done, int total);

  // The list of a folder tab (nullptr for the Terminal tab).
  framework::RecordListView* list(Tab tab) const;
  framework::RecordListModel* model(Tab tab) const;
  // The text of a folder tab's count prompt.
  QString countText(Tab tab) const;
  // The tab in front.
  Tab shownFolder() const;
  bool timerRunning() const;
  // Runs one timer step now (tests).
  void timerStep();
  // The steps after the window has opened (run by the first show unless
  // WindowOptions::openImmediately is false).
  void afterOpen();
  // True once the closing order ran.
  bool closed() const { return closed_; }

  // Commands (public for the menus, keys and tests).
  void showFolder(Tab tab);  // View items and side regions
  void lockNow(bool fromMenu);
  void newContact();             // Update_Kontak, adding
  void editContact();            // Update_Kontak on the highlighted contact
  void deleteContact();
  void contactGroups();          // Grup
  void showContactSms();         // "&SMS": the contact's SMS copied, then SMS_Contact
  // The composer with a prefilled text and number, then sending (the SMS
  // database window's " &Reply", " &Forward" and " &Send SMS").
  void composeFromDatabase(const std::string& text, const std::string& number);
  void executeTerminalCommand();
  void memoryChosen(const QString& choice);
  void checkConnection();
  void phoneInformation();
  // The "+62" form of the contact numbers (after-open step 3).
  void normaliseNumbers();
  // Sending (window_utama_send.cc): the menu "Kirim SMS" (F5), the Contact
  // tab's "&Kirim SMS", "Balas" and "Teruskan" (and the inbox pop-up's
  // reply and forward), the Sent Item tab's "&Teruskan", "&Edit SMS" (and
  // double-click or Enter in the draft list), the Draft and Outbox tabs'
  // "&Kirim SMS" and "&Kirim Semua SMS".
  void newSms();
  void smsToContact();
  void replyInbox();
  void forwardInbox();
  void forwardSentItem();
  void editDraft();
  void sendDraft();
  void sendOutbox();
  void sendAllOutbox();
  // The same through `ui` (the automatic resend of the Outbox: no focus moved).
  void sendAllOutbox(WindowUi& ui);
  // Receiving on its own (auto_receive.h), its ticks run by a timer of
  // their own from the end of afterOpen().
  AutoReceive& autoReceive() { return *autoReceive_; }
  ReceiveNotice& receiveNotice() { return *notice_; }

  // The folder commands (window_utama_folders.cc). The pop-ups of "&Sinkron",
  // Inbox "&Hapus" and Trash "&Hapus" run the entry chosen.
  void synchroniseButton();
  // IsPhoneConnected, then ReadSMSFromPhone with the memory choice, as a
  // busy routine; the inbox list gets the focus.
  SyncOutcome synchronise(int kind);
  void inboxDeleteButton();
  void trashDeleteButton();
  // Sent Item, Draft, Outbox "&Hapus"; "Hapus SMS yang dipilih" of Inbox
  // and Trash (and the Delete key in the trash list).
  void deleteSelected(Tab tab);
  void deleteAllInbox();
  void emptyTrashFolder();
  void copyInboxText();  // "Copy SMS ke Clipboard"
  void decryptInbox();   // "Dekripsi SMS." (F2)

 signals:
  // The closing order has run; the procedure's loop ends.
  void windowClosed();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  class Ui;
  friend class Ui;

  void setUp();
  void buildMenus();
  void buildKeys();
  QWidget* buildSidePanel();
  QWidget* buildSheet();
  QWidget* buildTerminalTab();
  void buildLists();
  // The page of a folder tab; nullptr for the Terminal tab.
  FolderPage* page(Tab tab) const;
  void tabChanged(int index);
  void refreshFolder(Tab tab);
  void startTimer();
  void stopTimer();
  void closeFiles();
  void buildFolderCommands();
  void setUpReceiving();  // window_utama_receive.cc
  // The highlighted record of a folder tab (FolderPage::highlighted).
  std::optional<ledra::RecordBuffer> selectedRecord(Tab tab) const;
  void runSend(const OutgoingMessage& message, const SendRequest& request);
  // The modems a send to several recipients is spread over (send_spread.h).
  SpreadModems spreadModems();
  // Every fifth timer step while idle and connected, with delivery reports
  // asked for: files the reports the phone has (window_utama_reports.cc).
  void collectDeliveryReports();
  void composeAndSend(const std::string& text, const std::string& number, std::optional<Tab> from,
                      const SendRequest& request);
  // The hand-off channel of `tirva send` (window_utama_handoff.cc).
  void startHandoff();
  bool idleForHandoff() const;

  WindowOptions options_;
  SendOptions sendOptions_;
  std::unique_ptr<framework::ProcedureName> procedure_;
  std::unique_ptr<Ui> ui_;
  std::unique_ptr<PhoneConnection> phone_;
  std::unique_ptr<AutoReceive> autoReceive_;
  QTimer* receiveTimer_ = nullptr;
  ReceiveNotice* notice_ = nullptr;
  std::unique_ptr<SendHandoffListener> handoff_;
  QTabWidget* sheet_ = nullptr;
  QLabel* promptPhone_ = nullptr;
  QLabel* promptVersi_ = nullptr;
  QComboBox* memory_ = nullptr;
  QLineEdit* atCommand_ = nullptr;
  QPlainTextEdit* atAnswer_ = nullptr;
  QTimer* timer_ = nullptr;
  int reportTicks_ = 0;
  QMenu* syncPopup_ = nullptr;
  QMenu* inboxDeletePopup_ = nullptr;
  QMenu* trashDeletePopup_ = nullptr;
  QProgressBar* progress_ = nullptr;
  std::optional<ledra::TemporaryRecordFile> inboxCopy_;
  std::optional<ledra::TemporaryRecordFile> sentItemCopy_;
  std::vector<FolderPage*> pages_;  // in tab order
  QWidget* terminal_ = nullptr;
  bool opened_ = false;
  bool filesOpen_ = false;
  bool closed_ = false;
  bool inAfterOpen_ = false;
  bool closeRequested_ = false;
};

// The procedure: builds the main window, shows it and returns when it has
// closed.
void Window_Utama();

// The record files the window keeps open, in opening order.
inline constexpr std::array<ledra::FileId, 7> kWindowFiles = {
    ledra::FileId::CONTACT, ledra::FileId::DRAFT,     ledra::FileId::DRAFT_MULTI, ledra::FileId::INBOX,
    ledra::FileId::OUTBOX,  ledra::FileId::SENT_ITEM, ledra::FileId::TRASH};

}  // namespace tirva
