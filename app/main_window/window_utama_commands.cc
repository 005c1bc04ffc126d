// The main window's own commands: lock now, delete a contact, the SMS of a
// contact, the Terminal tab, the memory choice, the connection
// check and the phone information.
#include <QLineEdit>
#include <QPlainTextEdit>

#include "fenum/windows.h"
#include "framework/error_display.h"
#include "framework/message.h"
#include "framework/record_list_model.h"
#include "framework/record_list_view.h"
#include "framework/wait_cursor.h"
#include "ledra/globals.h"
#include "ledra/module.h"
#include "ledra/numbering.h"
#include "text/ascii.h"
#include "contacts.h"
#include "grup.h"
#include "sms_contact.h"
#include "update_kontak.h"
#include "window_utama.h"

namespace tirva {
namespace {

namespace glo = ledra::glo;
using ledra::FileId;

}  // namespace

void WindowUtama::lockNow(bool fromMenu) {
  if (!glo::PROTEKSIPASSWORD.isOn()) {
    if (fromMenu)
      framework::inform(QStringLiteral("Program belum di-set menggunakan proteksi.\n"
                                 "Lihat pada menu Edit - Konfigurasi pada Tab Proteksi."));
    return;
  }
  stopTimer();
  hide();
  // The lock window closed any other way than by the password or by
  // " &Keluar" leaves the program locked: it asks again, since a hidden main
  // window could never be reached and would keep every later start out.
  std::uint8_t result;
  do {
    result = fenum::LOCK_PROGRAM(1);
  } while (result != 0 && result != 1);
  if (result == 1) {
    close();
    return;
  }
  show();
  if (shownFolder() != Tab::Terminal) startTimer();
}

void WindowUtama::newContact() {
  Update_Kontak(kAddMode, 0);
  refreshFolder(Tab::Contact);
  list(Tab::Contact)->setFocus();
}

void WindowUtama::editContact() {
  const std::optional<ledra::RecordBuffer> contact = selectedRecord(Tab::Contact);
  if (!contact) return;
  Update_Kontak(kChangeMode, static_cast<std::int32_t>(contact->number(ledra::CON::NO)));
  refreshFolder(Tab::Contact);  // the contact stays highlighted
  list(Tab::Contact)->setFocus();
}

void WindowUtama::contactGroups() {
  Grup();
  // Members and group names may have changed.
  if (shownFolder() == Tab::Contact) refreshFolder(Tab::Contact);
}

void WindowUtama::deleteContact() {
  framework::RecordListView* view = list(Tab::Contact);
  ledra::FileManager& contacts = ledra::access(FileId::CONTACT);
  long records = 0;
  if (!contacts.count(records).ok() || records == 0) return;
  // The contact as the list shows it; it is read again before deleting.
  const ledra::RecordBuffer* chosen =
      view->currentRow() < 0 ? nullptr : view->recordModel()->cachedRecord(view->currentRow());
  if (!chosen) {
    view->setFocus();
    return;
  }
  const QString name = QString::fromStdString(text::trimmed(chosen->text(ledra::CON::NAMA)));
  const std::int64_t no = chosen->number(ledra::CON::NO);
  if (!framework::ask(QStringLiteral("Hapus kontak ") + name + QStringLiteral(" ?"))) return;
  const ledra::Status deleted = tirva::deleteContact(no);
  if (deleted.code == ledra::kRecordNotAvailable) {
    framework::inform(QStringLiteral("Data kontak tidak ditemukan."));
  } else if (!deleted.ok()) {
    // The contact stays; the store says why.
    framework::warnStoreError(deleted);
  } else {
    refreshFolder(Tab::Contact);
  }
  view->setFocus();
}

void WindowUtama::showContactSms() {
  const std::optional<ledra::RecordBuffer> contact = selectedRecord(Tab::Contact);
  if (!contact) return;
  const std::int64_t no = contact->number(ledra::CON::NO);
  if (no == 0) return;
  const std::string number = contact->text(ledra::CON::NO_HANDPHONE);
  const ledra::Status copied = copyContactMessages(number);
  if (copied.ok()) {
    SMS_Contact(number, contact->text(ledra::CON::NAMA), no);
  } else {
    framework::warnStoreError(copied);
  }
  // The copies hold SMS texts: they do not outlive the window.
  removeContactMessages();
}

void WindowUtama::executeTerminalCommand() {
  // An empty command sends nothing; the answer box keeps what it showed.
  const std::optional<std::string> answer =
      fenum::sendTerminalCommand(phone_->object(), atCommand_->text().toStdString());
  if (answer) atAnswer_->setPlainText(QString::fromStdString(*answer));
}

void WindowUtama::memoryChosen(const QString& choice) {
  if (!phone_->IsPhoneConnected()) return;  // the choice stays as picked
  framework::WaitCursor wait;
  if (choice == QStringLiteral("SIM")) {
    glo::MODEM_MESSAGEMEMORY = "SM";
    phone_->phone().setMessageMemory("SM");
  } else if (choice == QStringLiteral("Handphone")) {
    glo::MODEM_MESSAGEMEMORY = "ME";
    phone_->phone().setMessageMemory("ME");
  } else if (choice == QStringLiteral("Keduanya")) {
    glo::MODEM_MESSAGEMEMORY = "SMME";
    phone_->phone().setMessageMemory("SM");
  }
}

void WindowUtama::checkConnection() {
  if (phone_->checkConnectionMenu()) {
    phone_->ReadPhoneInfo();
    fenum::INFORMASI_HANDPHONE();
  }
}

void WindowUtama::phoneInformation() {
  {
    framework::WaitCursor wait;
    phone_->ReadPhoneInfo();
  }
  fenum::INFORMASI_HANDPHONE();
}

}  // namespace tirva
