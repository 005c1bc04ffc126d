/*
 * Builds the modal compose dialog. A number field with contact and group pickers fills a recipient
 * list, the message box is held to 1600 characters with live character and part counts, and check
 * boxes choose flash, draft or encryption. On Kirim the dialog either writes a draft and closes,
 * or assembles an OutgoingMessage, enciphered through the swappable cipher function when asked.
 * Send_SMSMulti returns that message after the modal run, or nullopt otherwise. The last flash
 * choice persists in a file-level variable for the next dialog and for lastFlashChoice.
 */
#include "send_smsmulti.h"

#include <QCheckBox>
#include <QDialog>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <vector>

#include "cifra/cifra.h"
#include "drafts.h"
#include "encryption_key.h"
#include "framework/commands.h"
#include "framework/error_display.h"
#include "framework/fonts.h"
#include "framework/message.h"
#include "framework/open_files.h"
#include "framework/procedure.h"
#include "framework/wait_cursor.h"
#include "ledra/globals.h"
#include "lihat_enkripsi_sms.h"
#include "placeholders.h"
#include "quira/pickers.h"
#include "recipients.h"
#include "sms_parts.h"
#include "text/ascii.h"
#include "text/utf8.h"

namespace tirva {
namespace {

namespace glo = ledra::glo;
using Entry = Recipient;

// Shared by every dialog in the process: it is set only on a successful send and read when the
// next dialog opens.
bool lastFlash = false;
// Replaceable through setComposerCipher.
ComposerCipher cipher = &cifra::ENCRYPTHEX_SMS;

QString q(const std::string& s) { return QString::fromStdString(s); }
std::string s(const QString& q) { return q.toStdString(); }

class Composer : public QDialog {
 public:
  // number is either a single number or the kMultiDraft marker, which makes every number stored
  // for draftId a row; text longer than 1600 characters is cut on entry, and whitespace-only text
  // leaves the box empty.
  Composer(const std::string& text, const std::string& number, std::int32_t draftId) : draftId_(draftId) {
    setObjectName("Send_SMSMulti");
    setWindowTitle(QStringLiteral("Kirim SMS"));
    build();

    flash_->setChecked(lastFlash);
    const std::string wanted = text::trimmed(number);
    if (wanted == kMultiDraft) {
      for (const std::string& n : draftNumbers(draftId_)) rows_.push_back(entryForNumber(n));
    } else if (!wanted.empty()) {
      rows_.push_back(entryForNumber(wanted));
    }
    if (!text::trim(text).empty()) pesan_->setPlainText(q(std::string(text::cutToChars(text, kSmsChars))));
    showRows();
    showCount(false);
    nomor_->setFocus();
  }

  // Filled only when send() accepts with a message; a draft save or a cancel leaves it empty.
  const std::optional<OutgoingMessage>& message() const { return message_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Only leaving the message box switches to the trimmed count; every other update counts the
    // raw text.
    if (watched == pesan_ && event->type() == QEvent::FocusOut) showCount(true);
    return QDialog::eventFilter(watched, event);
  }

 private:
  void build() {
    auto* numberLabel = new QLabel(QStringLiteral(" Ke &Nomor : "), this);
    nomor_ = new QLineEdit(this);
    nomor_->setObjectName("LOC:NOMOR_HANDPHONE");
    nomor_->setMaxLength(15);
    numberLabel->setBuddy(nomor_);
    // Enter in the number field adds the number, as the Tambahkan button does.
    connect(nomor_, &QLineEdit::returnPressed, this, [this] { addTyped(); });

    auto* numberRow = new QHBoxLayout;
    numberRow->addWidget(numberLabel);
    numberRow->addWidget(nomor_, 1);
    framework::addButtons(numberRow, this,
                          {{"TAMBAHKAN", QStringLiteral("&Tambahkan"), QStringLiteral("Tambahkan ke daftar penerima"),
                            [this] { addTyped(); }},
                           {"HAPUS", QStringLiteral("&Hapus"), QStringLiteral("Hapus dari daftar penerima"),
                            [this] { removeSelected(); }}});
    QPushButton* search = framework::commandButton(
        this, {"CARI_KONTAK", QStringLiteral("&Cari"), QStringLiteral("Mencari di daftar kontak"), {}});
    auto* popup = new QMenu(search);
    popup->setObjectName("POPUP_CARI_KONTAK");
    QAction* contact = popup->addAction(QStringLiteral("Kontak            (Insert)"));
    contact->setObjectName("kontak");
    QAction* group = popup->addAction(QStringLiteral("Grup Kontak    (F6)"));
    group->setObjectName("grup_kontak");
    connect(contact, &QAction::triggered, this, [this] { addContact(); });
    connect(group, &QAction::triggered, this, [this] { addGroup(); });
    search->setMenu(popup);
    numberRow->addWidget(search);
    // Insert and F6 open the same pickers as the search menu's entries.
    auto* insertKey = new QShortcut(QKeySequence(Qt::Key_Insert), this);
    insertKey->setObjectName("KEY_KONTAK");
    connect(insertKey, &QShortcut::activated, this, [this] { addContact(); });
    auto* f6 = new QShortcut(QKeySequence(Qt::Key_F6), this);
    f6->setObjectName("KEY_GRUP_KONTAK");
    connect(f6, &QShortcut::activated, this, [this] { addGroup(); });

    auto* listLabel = new QLabel(QStringLiteral("Daftar Pene&rima SMS"), this);
    list_ = new QTreeWidget(this);
    list_->setObjectName("LOC:STR_HANDPHONE");
    list_->setRootIsDecorated(false);
    list_->setColumnCount(4);
    list_->setHeaderLabels({QStringLiteral("No. Handphone"), QStringLiteral("Nama"), QStringLiteral("Alamat"),
                            QStringLiteral("Grup")});
    // Address and group are filled for each row but kept in hidden columns.
    list_->setColumnHidden(2, true);
    list_->setColumnHidden(3, true);
    list_->header()->resizeSection(0, 130);
    listLabel->setBuddy(list_);
    // The bridge names entries after their buddy label, but not lists.
    list_->setAccessibleName(QStringLiteral("Daftar Penerima SMS"));
    jumlah_ = new QLabel(this);
    jumlah_->setObjectName("LOC:JUMLAH_RECORD_PENERIMA");

    auto* messageLabel = new QLabel(QStringLiteral(" &Pesan : "), this);
    pesan_ = new QPlainTextEdit(this);
    pesan_->setObjectName("LOC:PESAN_SMS");
    pesan_->setFont(framework::fixedFont());
    // Tab leaves the message box instead of inserting a tab character.
    pesan_->setTabChangesFocus(true);
    // The filter lets eventFilter see the box lose focus.
    pesan_->installEventFilter(this);
    messageLabel->setBuddy(pesan_);
    connect(pesan_, &QPlainTextEdit::textChanged, this, [this] { messageChanged(); });

    flash_ = new QCheckBox(QStringLiteral(" Kirim sebagai &Flash SMS"), this);
    flash_->setObjectName("LOC:SEND_AS_FLASH_SMS");
    karakter_ = new QLabel(this);
    karakter_->setObjectName("PROMPT_KARAKTER");
    parts_ = new QLabel(this);
    parts_->setObjectName("PROMPT_SMS");
    draft_ = new QCheckBox(QStringLiteral(" Masukkan ke dalam Dr&aft"), this);
    draft_->setObjectName("LOC:OPTDRAFT");
    draft_->setToolTip(QStringLiteral("Pesan tidak dikirim, tetapi dimasukkan ke bagian draft"));
    enkripsi_ = new QCheckBox(QStringLiteral(" &Enkripsi SMS"), this);
    enkripsi_->setObjectName("LOC:OPTENKRIPSISMS");
    // Ticking flash greys out draft and encryption; unticking enables them again.
    connect(flash_, &QCheckBox::toggled, this, [this](bool on) {
      draft_->setEnabled(!on);
      enkripsi_->setEnabled(!on);
    });
    connect(draft_, &QCheckBox::toggled, this,
            [this](bool on) { kirim_->setText(on ? QStringLiteral("&Draft") : QStringLiteral("&Kirim")); });
    connect(enkripsi_, &QCheckBox::toggled, this, [this](bool on) { encryptionTicked(on); });

    auto* buttons = new QHBoxLayout;
    std::vector<QPushButton*> made = framework::addButtons(
        buttons, this,
        {{"KIRIM", QStringLiteral(" &Kirim"), QStringLiteral("Kirim SMS (Ctrl+S)"), [this] { send(); },
          QKeySequence(Qt::CTRL | Qt::Key_S)},
         {"KELUAR", QStringLiteral(" &Keluar"), {}, [this] { reject(); }}});
    // addButtons returns the buttons in the order given, so index 0 is Kirim.
    kirim_ = made[0];
    show_ = framework::commandButton(
        this, {"SHOW_ENKRIPSI_SMS", QStringLiteral("..."), QStringLiteral("Lihat SMS yang di enkripsi"),
               [this] { Lihat_Enkripsi_SMS(s(pesan_->toPlainText())); }});
    show_->setAccessibleName(QStringLiteral("Lihat SMS yang di enkripsi"));
    // Enabled only while encryption is ticked, through encryptionTicked.
    show_->setEnabled(false);

    auto* options = new QGridLayout;
    options->addWidget(flash_, 0, 0);
    auto* counts = new QHBoxLayout;
    counts->addWidget(karakter_);
    counts->addWidget(parts_);
    counts->addStretch(1);
    options->addLayout(counts, 0, 1);
    options->addWidget(draft_, 1, 0);
    auto* encryptRow = new QHBoxLayout;
    encryptRow->addWidget(enkripsi_);
    encryptRow->addWidget(show_);
    encryptRow->addStretch(1);
    options->addLayout(encryptRow, 2, 0);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(numberRow);
    layout->addWidget(listLabel);
    layout->addWidget(list_, 1);
    layout->addWidget(jumlah_);
    layout->addWidget(messageLabel);
    layout->addWidget(pesan_, 2);
    layout->addLayout(options);
    buttons->insertStretch(0, 1);
    layout->addLayout(buttons);
    setTabOrder(nomor_, list_);
    setTabOrder(list_, pesan_);
    setTabOrder(pesan_, flash_);
    setTabOrder(flash_, draft_);
    setTabOrder(draft_, enkripsi_);
    setTabOrder(enkripsi_, show_);
    setTabOrder(show_, kirim_);
    resize(560, 520);

    // The count follows the stored message once a second, as well as at once.
    auto* timer = new QTimer(this);
    timer->setObjectName("TIMER");
    connect(timer, &QTimer::timeout, this, [this] { showCount(false); });
    timer->start(1000);
  }

  // Cuts the message to 1600 characters as it is typed or pasted.
  void messageChanged() {
    const std::string text = s(pesan_->toPlainText());
    // Counts characters rather than bytes; the signal blocker keeps setPlainText from re-entering
    // this slot, and the cursor goes to the end of the cut text.
    if (text::countChars(text) > kSmsChars) {
      QSignalBlocker block(pesan_);
      pesan_->setPlainText(q(std::string(text::cutToChars(text, kSmsChars))));
      pesan_->moveCursor(QTextCursor::End);
    }
    showCount(false);
  }

  // "n karakter" (blanks around the message left out once the field is
  // left) and the SMS it costs.
  void showCount(bool trimmedLength) {
    const std::string text = s(pesan_->toPlainText());
    // The character count uses the raw or the trimmed text, but the part count always uses the
    // trimmed text.
    const std::string_view counted = trimmedLength ? text::trim(text) : std::string_view(text);
    karakter_->setText(QString::number(text::countChars(counted)) + QStringLiteral(" karakter"));
    parts_->setText(q(smsPartsText(smsParts(text::trim(text)))));
  }

  void showRows() {
    list_->clear();
    for (const Entry& e : rows_)
      list_->addTopLevelItem(new QTreeWidgetItem(
          {q(e.NO_HANDPHONE.value()), q(e.KONTAK.value()), q(e.ALAMAT.value()), q(e.NAMA_GRUP.value())}));
    // Selects the last row, so removeSelected acts on the newest entry unless the user picks
    // another.
    if (!rows_.empty()) list_->setCurrentItem(list_->topLevelItem(static_cast<int>(rows_.size()) - 1));
    jumlah_->setText(QStringLiteral("Jumlah Penerima SMS : ") + QString::number(rows_.size()) +
                     QStringLiteral(" orang"));
  }

  // Compares numbers only; name, address and group are ignored.
  bool listed(const std::string& number) const {
    for (const Entry& e : rows_)
      if (e.NO_HANDPHONE == number) return true;
    return false;
  }

  void backToNumber() {
    showRows();
    nomor_->clear();
    nomor_->setFocus();
  }

  void addTyped() {
    const std::string typed = s(nomor_->text());
    // A typed number is added as it was typed, without the duplicate question that contacts and
    // groups get.
    if (text::trim(typed).empty()) return;
    Entry e;
    e.NO_HANDPHONE = typed;
    rows_.push_back(e);
    backToNumber();
  }

  void addContact() {
    // An empty picker result adds nothing; a number already listed is added again only if the user
    // confirms.
    const std::optional<Entry> contact = contactEntry(quira::CARI_KONTAK());
    if (!contact) return;
    if (listed(contact->NO_HANDPHONE.value()) &&
        !framework::ask(QStringLiteral("Kontak sudah terdapat dalam daftar.\nApakah anda hendak menambahkan lagi?")))
      return;
    rows_.push_back(*contact);
    backToNumber();
  }

  void addGroup() {
    const std::int32_t code = quira::CARI_GRUP();
    // A code of 0 adds nothing.
    if (code == 0) return;
    // Each member already listed is asked about separately, and declining skips only that member;
    // the list is redrawn once at the end, and the number field keeps its text.
    for (const Entry& member : groupMembers(code)) {
      if (listed(member.NO_HANDPHONE.value()) &&
          !framework::ask(q(text::trimmed(member.KONTAK.value())) +
                          QStringLiteral(" sudah terdapat dalam daftar.\nApakah anda menambahkan ?")))
        continue;
      rows_.push_back(member);
    }
    showRows();
  }

  void removeSelected() {
    if (rows_.empty()) return;
    // With no current item indexOfTopLevelItem gives -1, so the first row is taken.
    const int row = std::max(0, list_->indexOfTopLevelItem(list_->currentItem()));
    const std::string number = rows_.at(static_cast<std::size_t>(row)).NO_HANDPHONE.value();
    // Removes the first row holding the selected number, which may be an earlier duplicate rather
    // than the highlighted row.
    for (auto it = rows_.begin(); it != rows_.end(); ++it)
      if (it->NO_HANDPHONE == number) {
        rows_.erase(it);
        break;
      }
    showRows();
  }

  void encryptionTicked(bool on) {
    show_->setEnabled(on);
    // Ticking encryption with no stored key opens the key entry at once.
    if (on && text::trim(glo::KODE_ENKRIPSI.value()).empty()) Input_Kata_Kunci_Enkripsi();
  }

  void send() {
    const std::string plain = s(pesan_->toPlainText());
    // Checks run in order: message, recipients, then key, and the first one missing gets the
    // notice and, for the first two, the focus.
    if (text::trim(plain).empty()) {
      framework::inform(QStringLiteral("Pesan SMS tidak diisi.\nIsi terlebih dahulu."));
      pesan_->setFocus();
      return;
    }
    if (rows_.empty()) {
      framework::inform(QStringLiteral("SMS tidak memiliki penerima.\nIsi nomor handphone penerima terlebih dahulu."));
      nomor_->setFocus();
      return;
    }
    const bool encrypt = enkripsi_->isChecked();
    if (encrypt && text::trim(glo::KODE_ENKRIPSI.value()).empty()) {
      framework::inform(QStringLiteral("Kata kunci untuk Enkripsi SMS belum diisi.\n"
                                       "Isi terlebih dahulu sebelum mengirim SMS.\n"
                                       "Lihat pada menu Edit - Konfigurasi pada Tab Enkripsi."));
      return;
    }
    // The key check above comes first, so with encryption ticked a draft is saved only when a key
    // exists.
    if (draft_->isChecked()) {
      saveAsDraft(plain);  // a draft is always stored in plain text
      return;
    }
    // The sent text is cut to 1600 characters, and every listed recipient goes into the message.
    OutgoingMessage message{.text = std::string(text::cutToChars(plain, kSmsChars)),
                            .recipients = rows_,
                            .flash = flash_->isChecked()};
    if (encrypt) {
      cifra::Enciphered sealed;
      {
        // The wait cursor lasts only for the cipher call and ends at the closing brace.
        framework::WaitCursor wait;
        sealed = cipher(plain, glo::KODE_ENKRIPSI.value());
      }
      // A failed encryption has no text to send: the user keeps the message.
      if (!sealed.ok()) {
        framework::warn(q(kEncryptionFailed) + QStringLiteral("\n") + cipherFailure(sealed.status));
        pesan_->setFocus();
        return;
      }
      // The hex result is held to the same 1600-character limit after trimming; a longer result
      // keeps the dialog open.
      if (text::countChars(text::trim(sealed.hex)) > kSmsChars) {
        framework::inform(QStringLiteral("SMS yang dienkripsi lebih dari 1600 karakter.\nSMS tidak dapat dikirim."));
        return;
      }
      message.enciphered = true;
      message.cipherText = sealed.hex;
    }
    // Set only here, so a cancelled or failed send leaves the previous flash choice.
    lastFlash = message.flash;
    message_ = std::move(message);
    accept();
  }

  static QString cipherFailure(cifra::CipherStatus status) {
    return status == cifra::CipherStatus::OutOfMemory ? QStringLiteral("Memori tidak cukup untuk enkripsi.")
                                                      : QStringLiteral("Pustaka enkripsi tidak dapat dijalankan.");
  }

  void saveAsDraft(const std::string& plain) {
    std::vector<std::string> numbers;
    for (const Entry& e : rows_) numbers.push_back(e.NO_HANDPHONE.value());
    const DraftWrite written = saveDraft(draftId_, plain, numbers);
    if (!written.status.ok()) {
      // The window stays open with the text: it is nowhere else.
      framework::warn(QStringLiteral("Pesan tidak dapat ditulis ke Draft.\n") +
                      q(framework::storeErrorText(written.status)));
      return;
    }
    // When saveDraft returns an id other than the one the dialog was opened with, the user is told
    // the message went to Draft; otherwise the dialog closes without a notice.
    if (written.id != draftId_) {
      framework::inform(QStringLiteral("Pesan masuk ke Draft."));
    }
    accept();
  }

  std::int32_t draftId_;
  std::vector<Entry> rows_;
  std::optional<OutgoingMessage> message_;
  QLineEdit* nomor_ = nullptr;
  QTreeWidget* list_ = nullptr;
  QLabel* jumlah_ = nullptr;
  QPlainTextEdit* pesan_ = nullptr;
  QCheckBox* flash_ = nullptr;
  QCheckBox* draft_ = nullptr;
  QCheckBox* enkripsi_ = nullptr;
  QLabel* karakter_ = nullptr;
  QLabel* parts_ = nullptr;
  QPushButton* kirim_ = nullptr;
  QPushButton* show_ = nullptr;
};

}  // namespace

bool lastFlashChoice() { return lastFlash; }

// A null replacement restores ENCRYPTHEX_SMS; the previous cipher is returned so a caller can put
// it back.
ComposerCipher setComposerCipher(ComposerCipher replacement) {
  ComposerCipher old = cipher;
  cipher = replacement ? replacement : &cifra::ENCRYPTHEX_SMS;
  return old;
}

std::optional<OutgoingMessage> Send_SMSMulti(const std::string& text, const std::string& number,
                                             std::int32_t draftId) {
  // The contact, draft and group files are opened for as long as files lives, which covers the
  // whole dialog.
  framework::OpenFiles files(
      {ledra::FileId::CONTACT, ledra::FileId::DRAFT, ledra::FileId::DRAFT_MULTI, ledra::FileId::GRUP_KONTAK});
  Composer composer(text, number, draftId);
  framework::runModal(composer, QStringLiteral("Send_SMSMulti"), {.helpTopic = QStringLiteral("Kirim_SMS.htm")});
  // nullopt after a cancel or a draft save; the assembled message after a send.
  return composer.message();
}

}  // namespace tirva
