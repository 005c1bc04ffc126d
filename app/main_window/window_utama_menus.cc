// The main window's menu bar and window keys.
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTabWidget>

#include "cek_pulsa.h"
#include "cifra/cifra.h"
#include "fenum/export.h"
#include "fenum/windows.h"
#include "framework/help.h"
#include "import_kontak.h"
#include "import_kontak_handphone.h"
#include "inbox_db.h"
#include "ledra/globals.h"
#include "quira/search.h"
#include "run_file.h"
#include "window_utama.h"

namespace tirva {
namespace {

namespace glo = ledra::glo;

// Copy and paste act on the entry or text box that has the focus.
void copyFocused(bool paste) {
  // Acts only when the focus is in a line edit or a plain text box; with the focus anywhere else,
  // such as a list, Copy and Paste do nothing.
  QWidget* w = QApplication::focusWidget();
  if (auto* e = qobject_cast<QLineEdit*>(w)) {
    paste ? e->paste() : e->copy();
  } else if (auto* t = qobject_cast<QPlainTextEdit*>(w)) {
    paste ? t->paste() : t->copy();
  }
}

}  // namespace

void WindowUtama::buildMenus() {
  QMenuBar* bar = menuBar();
  // An item: text, control name, key, action (none: its window belongs to a
  // later part of the program and the item does nothing yet).
  auto item = [this](QMenu* menu, const QString& text, const char* name, QKeySequence key = {},
                     std::function<void()> action = {}) {
    QAction* a = menu->addAction(text);
    a->setObjectName(name);
    if (!key.isEmpty()) {
      a->setShortcut(key);
      // With WindowShortcut, the key works anywhere inside the main window, not only while the
      // menu is open.
      a->setShortcutContext(Qt::WindowShortcut);
    }
    if (action) connect(a, &QAction::triggered, this, [action] { action(); });
    return a;
  };

  QMenu* file = bar->addMenu(QStringLiteral("&File"));
  // After the import, ui() is told that the contact file has changed so the contact list can show
  // the new records; the handphone import below does the same.
  item(file, "Import Kontak", "FILEIMPORTKONTAK", {}, [this] { Import_Kontak(); ui().folderChanged(ledra::FileId::CONTACT); });
  item(file, "Grup Kontak", "FILEGRUPKONTAK", {}, [this] { contactGroups(); });
  item(file, "Cek Koneksi Dengan Handphone", "FILECEKKONEKSIDENGANHANDPHONE", {},
       [this] { checkConnection(); });
  item(file, "Import Kontak Dari Handphone", "FILEIMPORTKONTAKDARIHANDPHONE", {}, [this] {
    Import_Kontak_Handphone(phone());
    ui().folderChanged(ledra::FileId::CONTACT);
  });
  item(file, "Export", "FILEEXPORT", {}, [] { fenum::EXPORT(); });
  file->addSeparator();
  item(file, "Keluar", "FILEEXIT", {}, [this] { close(); });

  QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
  item(edit, "Copy", "EDITCOPY", {}, [] { copyFocused(false); });
  item(edit, "Paste", "EDITPASTE", {}, [] { copyFocused(true); });
  item(edit, "Mencari Data SMS", "EDITMENCARIDATA", QKeySequence(Qt::CTRL | Qt::Key_F),
       [] { quira::MENCARI_DATA_SMS(); });
  item(edit, "Konfigurasi", "FILEKONFIGURASI", {}, [this] {
    fenum::KONFIGURASI();
    // The receive settings are loaded again as soon as the configuration window closes, so any
    // change applies without restarting.
    autoReceive_->setSettings(fenum::loadReceiveSettings());  // in effect at once
  });

  QMenu* view = bar->addMenu(QStringLiteral("&View"));
  // F6 to F11 open the folders; note that Outbox takes F10 and Trash F11, not the order the side
  // panel uses.
  item(view, "Contact", "FILECONTACT", Qt::Key_F6, [this] { showFolder(Tab::Contact); });
  item(view, "Inbox", "FILEINBOX", Qt::Key_F7, [this] { showFolder(Tab::Inbox); });
  item(view, "Sent Item", "FILESENTITEM", Qt::Key_F8, [this] { showFolder(Tab::SentItem); });
  item(view, "Draft", "FILEDRAFT", Qt::Key_F9, [this] { showFolder(Tab::Draft); });
  item(view, "Outbox", "FILEOUTBOX", Qt::Key_F10, [this] { showFolder(Tab::Outbox); });
  item(view, "Trash", "FILETRASH", Qt::Key_F11, [this] { showFolder(Tab::Trash); });

  QMenu* sms = bar->addMenu(QStringLiteral("&SMS"));
  item(sms, "Kirim SMS", "SMSKIRIMSMS", Qt::Key_F5, [this] { newSms(); });
  // The SMS database window gets a callback, and a text and number picked there go to
  // composeFromDatabase.
  item(sms, "Database SMS", "SMSDATABASESMS", QKeySequence(Qt::CTRL | Qt::Key_D), [this] {
    InboxDB([this](const std::string& text, const std::string& number) { composeFromDatabase(text, number); });
  });

  QMenu* program = bar->addMenu(QStringLiteral("&Program"));
  // Passing true means that, when the program has no protection set, the user is told where to
  // turn it on; the Ctrl+L key passes false and stays silent.
  item(program, "Proteksi Program", "PROGRAMPROTEKSITIRVA", {}, [this] { lockNow(true); });
  item(program, "Dokumentasi", "BANTUANDOKUMENTASI", {},
       [] { framework::showHelp(QStringLiteral("Pengantar.htm")); });
  item(program, "Catatan Versi", "PROGRAMCATATANVERSI", {}, [this] { RunFile(this, "update.txt"); });
  item(program, "Website", "PROGRAM_WEBSITE", {}, [this] { RunFile(this, "website.url"); });
  item(program, "Informasi Handphone", "BANTUANINFOHANDPHONE", {}, [this] { phoneInformation(); });
  item(program, "Cek Pulsa", "PROGRAMCEKPULSA", {}, [this] { Cek_Pulsa(phone()); });
  item(program, "Tentang Program", "BANTUANTENTANGPROGRAM", {}, [] { fenum::TENTANG_PROGRAM(); });
  item(program, "Kontribusi Balik", "PROGRAMKONTRIBUSIBALIK", {}, [] { fenum::KONTRIBUSI_BALIK(); });
  item(program, "Log Program", "PROGRAMLOGPROGRAM", {},
       [] { cifra::RUN_FILE_EXTENTION(0, glo::LOG_PROGRAM.value()); });
}

// These are window-wide keys with no menu item: Ctrl+L locks the program and Ctrl+Shift+T shows
// the Terminal tab.
void WindowUtama::buildKeys() {
  auto* lock = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), this);
  lock->setObjectName("KEY_LOCK");
  connect(lock, &QShortcut::activated, this, [this] { lockNow(false); });
  auto* terminal = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T), this);
  terminal->setObjectName("KEY_TERMINAL");
  connect(terminal, &QShortcut::activated, this, [this] { showFolder(Tab::Terminal); });
}

void WindowUtama::keyPressEvent(QKeyEvent* event) {
  // Only a bare Escape is handled here. With ESCMINIMIZE off, it is still accepted and does
  // nothing rather than reaching QMainWindow. Any other key, including Escape with modifiers, goes
  // to the base class.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    if (glo::ESCMINIMIZE.isOn()) showMinimized();
    event->accept();
    return;
  }
  QMainWindow::keyPressEvent(event);
}

}  // namespace tirva
