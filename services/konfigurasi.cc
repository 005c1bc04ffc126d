// KONFIGURASI: the settings window "Konfigurasi". It reads the settings when
// it opens, checks them on "&Simpan", writes every key and puts each value
// into its global in the same step, so the change takes effect at once.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QVBoxLayout>
#include <array>
#include <utility>

#include "fenum/config.h"
#include "fenum/lock_password.h"
#include "fenum/windows.h"
#include "konfigurasi_laporan.h"
#include "konfigurasi_terima.h"
#include "framework/commands.h"
#include "framework/message.h"
#include "framework/procedure.h"
#include "framework/sound.h"
#include "framework/tab_keys.h"
#include "framework/wait_cursor.h"
#include "ledra/globals.h"
#include "text/utf8.h"

namespace fenum {
namespace {

namespace keys = settings;

constexpr std::array<const char*, 14> kBaudRates = {"110",   "300",   "1200",   "2400",   "4800",
                                                    "9600",  "14400", "19200",  "38400",  "57600",
                                                    "115200", "230400", "460800", "921600"};
constexpr std::array<const char*, 5> kDataBits = {"4", "5", "6", "7", "8"};
constexpr std::array<const char*, 3> kStopBits = {"1", "1.5", "2"};
struct ParityName {
  const char* text;
  const char* letter;
};
constexpr std::array<ParityName, 5> kParities = {
    {{"None", "N"}, {"Odd", "O"}, {"Even", "E"}, {"Mark", "M"}, {"Space", "S"}}};

QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string s(const QString& q) { return q.toStdString(); }

QString withoutTrailingBlanks(QString text) {
  while (text.endsWith(' ')) text.chop(1);
  return text;
}

// Selects the entry whose stored value is `value`. A value the list does not
// hold (a device path written into "config.dat" by hand, an unusual speed) is
// added as an entry of its own, so that saving keeps it; an empty value
// leaves the list without a choice.
void selectValue(QComboBox* list, const QString& value) {
  if (value.isEmpty()) {
    list->setCurrentIndex(-1);
    return;
  }
  int at = list->findData(value);
  if (at < 0) {
    list->addItem(value, value);
    at = list->count() - 1;
  }
  list->setCurrentIndex(at);
}

// The stored value of the chosen entry; `none` when nothing is chosen.
QString chosenValue(const QComboBox* list, const QString& none) {
  return list->currentIndex() < 0 ? none : list->currentData().toString();
}

QComboBox* dropDown(QWidget* parent, const char* name) {
  auto* list = new QComboBox(parent);
  list->setObjectName(name);
  return list;
}

QCheckBox* checkBox(QWidget* parent, const char* name, const QString& text) {
  auto* box = new QCheckBox(text, parent);
  box->setObjectName(name);
  return box;
}

// A masked entry for a secret: never echoed, never learned by input methods.
QLineEdit* secretEntry(QWidget* parent, const char* name, int maxChars) {
  auto* entry = new QLineEdit(parent);
  entry->setObjectName(name);
  entry->setMaxLength(maxChars);
  entry->setEchoMode(QLineEdit::Password);
  entry->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
  return entry;
}

// A label with its entry as buddy, so screen readers name the entry.
QLabel* labelFor(QWidget* entry, const QString& text) {
  auto* label = new QLabel(text, entry->parentWidget());
  label->setBuddy(entry);
  return label;
}

class KonfigurasiDialog : public QDialog {
 public:
  KonfigurasiDialog() {
    setObjectName("KONFIGURASI");
    setWindowTitle("Konfigurasi");
    sheet_ = new QTabWidget(this);
    framework::addTabKeys(sheet_);
    sheet_->setObjectName("SHEET");
    sheet_->setUsesScrollButtons(false);  // every tab in sight
    sheet_->addTab(connectionTab(), "Koneksi");
    sheet_->addTab(protectionTab(), "Proteksi");
    privacyPage_ = privacyTab();
    sheet_->addTab(privacyPage_, " Privasi");
    sheet_->addTab(soundTab(), " Suara");
    sheet_->addTab(cipherTab(), " Enkripsi");
    pinPage_ = pinTab();
    sheet_->addTab(pinPage_, " PIN");
    sheet_->addTab(otherTab(), " Lain-lain");
    sheet_->addTab(reports_ = new ReportTab, " Laporan");
    sheet_->addTab(receiving_ = new ReceivingTab, " Terima SMS");

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    const auto made = framework::addButtons(buttons, this,
                                            {{"SIMPAN", "&Simpan", {}, [this] { save(); }},
                                             {"KELUAR", "&Keluar", {}, [this] { reject(); }}});
    made[0]->setDefault(true);  // Enter in a field saves
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(sheet_);
    layout->addLayout(buttons);

    load();
    react();
  }

 private:
  QWidget* connectionTab() {
    auto* page = new QWidget;
    port_ = dropDown(page, "PORT");
    // The stored value stays "COMn"; the device beside it helps a person find
    // their modem.
    for (const PortChoice& c : portChoices()) {
      const QString name = q(c.name);
      port_->addItem(c.device.empty() ? name : name + "  (" + q(c.device) + ")", name);
    }
    baud_ = dropDown(page, "BAUDRATE");
    for (const char* b : kBaudRates) baud_->addItem(b, QString(b));
    dataBits_ = dropDown(page, "DATABITS");
    for (const char* d : kDataBits) dataBits_->addItem(d, QString(d));
    parity_ = dropDown(page, "STR_PARITY");
    for (const ParityName& p : kParities) parity_->addItem(p.text, QString(p.letter));
    stopBits_ = dropDown(page, "STOPBITS");
    for (const char* b : kStopBits) stopBits_->addItem(b, QString(b));

    auto* form = new QFormLayout(page);
    form->addRow(labelFor(port_, "Port :"), port_);
    form->addRow(labelFor(baud_, "Baud Rate :"), baud_);
    form->addRow(labelFor(dataBits_, "Data Bits :"), dataBits_);
    form->addRow(labelFor(parity_, "Parity : "), parity_);
    form->addRow(labelFor(stopBits_, "Stop Bits :"), stopBits_);
    auto* note = new QLabel(
        "Pengaturan port berlaku saat sambungan ke handphone dibuka berikutnya. "
        "COM1, COM2, ... menunjuk ke perangkat di bagian [Ports] file Tirva.INI, "
        "atau ke port serial ke-n yang ditemukan.",
        page);
    note->setObjectName("NOTE_KONEKSI");
    note->setWordWrap(true);
    form->addRow(note);
    return page;
  }

  QWidget* protectionTab() {
    auto* page = new QWidget;
    protection_ = checkBox(page, "CHKPROTEKSI", " Proteksi akses program dengan password");
    password_ = secretEntry(page, "PASSWORD", 10);
    confirmation_ = secretEntry(page, "KONFIRMASI_PASSWORD", 10);
    for (QLineEdit* e : {password_, confirmation_}) e->setToolTip("Maksimal 10 karakter");
    useCtrlL_ = checkBox(page, "USECTRLL", " Gunakan tombol Ctrl+L untuk mengunci program");
    auto* form = new QFormLayout(page);
    form->addRow(protection_);
    form->addRow(labelFor(password_, "Password : "), password_);
    form->addRow(labelFor(confirmation_, "Konfirmasi :"), confirmation_);
    form->addRow(useCtrlL_);
    return page;
  }

  QWidget* privacyTab() {
    auto* page = new QWidget;
    emptyInbox_ = checkBox(page, "EMPTY_INBOX", " Kosongkan Inbox");
    emptySent_ = checkBox(page, "EMPTY_TERKIRIM", " Kosongkan Terkirim");
    emptyDraft_ = checkBox(page, "EMPTY_DRAFT", " Kosongkan Draft");
    emptyTrash_ = checkBox(page, "EMPTY_SAMPAH", " Kosongkan Sampah");
    warnEmpty_ = checkBox(page, "BERIKAN_KONFIRMASI_EMPTY", " Berikan dialog konfirmasi terlebih dahulu");
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(labelFor(emptyInbox_, "Saat keluar dari program :"));
    for (QCheckBox* b : {emptyInbox_, emptySent_, emptyDraft_, emptyTrash_, warnEmpty_}) layout->addWidget(b);
    layout->addStretch();
    return page;
  }

  QWidget* soundTab() {
    auto* page = new QWidget;
    soundSent_ = checkBox(page, "CHKNADASMSTERKIRIM", " Mainkan nada jika SMS terkirim");
    soundFailed_ = checkBox(page, "CHKNADASMSTIDAKTERKIRIM", " Mainkan nada jika SMS tidak terkirim");
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(soundSent_);
    layout->addWidget(soundFailed_);
    layout->addStretch();
    return page;
  }

  QWidget* cipherTab() {
    auto* page = new QWidget;
    keyWord_ = new QLineEdit(page);
    keyWord_->setObjectName("KATA_KUNCI");
    keyWord_->setMaxLength(30);
    // Hidden on the screen until the person edits it.
    keyWord_->setEchoMode(QLineEdit::PasswordEchoOnEdit);
    keyWord_->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(labelFor(keyWord_, "Kata kunci untuk Enkripsi SMS :"));
    layout->addWidget(keyWord_);
    layout->addStretch();
    return page;
  }

  QWidget* pinTab() {
    auto* page = new QWidget;
    auto* group = new QGroupBox(" PIN SIM : ", page);
    group->setObjectName("OPT_CEK_PIN");
    pinOff_ = new QRadioButton(" SIM tidak diproteksi dengan PIN, tidak perlu dicek", group);
    pinOff_->setObjectName("OPT_CEK_PIN_TIDAK");
    pinOn_ = new QRadioButton(" SIM diproteksi dengan PIN", group);
    pinOn_->setObjectName("OPT_CEK_PIN_YA");
    auto* radios = new QVBoxLayout(group);
    radios->addWidget(pinOff_);
    radios->addWidget(pinOn_);
    pin_ = secretEntry(page, "SIM_PIN", 15);
    auto* form = new QFormLayout(page);
    form->addRow(group);
    form->addRow(labelFor(pin_, "PIN : "), pin_);
    return page;
  }

  QWidget* otherTab() {
    auto* page = new QWidget;
    escMinimize_ = checkBox(page, "ESCMINIMIZE", " Minimize program jika ditekan tombol Escape (Esc)");
    deleteOnPhone_ = checkBox(page, "HAPUS_INBOX_HP_SINKRON", " Hapus SMS di inbox handphone ketika ");
    auto* prompt = labelFor(deleteOnPhone_, "melakukan sinkronisasi");
    auto* line = new QHBoxLayout;
    line->setSpacing(0);  // the prompt reads on from the check box's text
    line->addWidget(deleteOnPhone_);
    line->addWidget(prompt);
    line->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(escMinimize_);
    layout->addLayout(line);
    layout->addStretch();
    return page;
  }

  static void loadCheck(QCheckBox* box, const Setting& setting) { box->setChecked(GET_KONFIGURASI(setting) == "Y"); }
  static std::string checkValue(const QCheckBox* box, const Setting& setting) {
    return box->isChecked() ? "Y" : std::string(setting.offText());
  }

  void load() {
    selectValue(port_, q(GET_KONFIGURASI(keys::COMPORT)));
    // Numbers as the window holds them: unreadable text is 0, shown as no
    // choice and saved as "0"; the data bits are one byte.
    loadedBaud_ = storedNumber(GET_KONFIGURASI(keys::BAUDRATE));
    loadedDataBits_ = storedNumber(GET_KONFIGURASI(keys::DATABITS)) & 0xFF;
    selectValue(baud_, loadedBaud_ == 0 ? QString() : QString::number(loadedBaud_));
    selectValue(dataBits_, loadedDataBits_ == 0 ? QString() : QString::number(loadedDataBits_));
    selectValue(stopBits_, q(GET_KONFIGURASI(keys::STOPBITS)));
    // An unknown letter leaves the list empty; saving then keeps the letter.
    loadedParity_ = q(GET_KONFIGURASI(keys::PARITY));
    parity_->setCurrentIndex(loadedParity_.isEmpty() ? -1 : parity_->findData(loadedParity_));

    loadCheck(protection_, keys::PROTEKPWD);
    loadCheck(useCtrlL_, keys::USECTRLL);
    storedPassword_ = GET_KONFIGURASI(keys::PWD);
    if (!storedPassword_.empty()) {
      // A random stand-in shows that a password is set without revealing
      // anything of it; untouched fields keep the stored one.
      placeholder_ = QString::number(QRandomGenerator::system()->generate64(), 36).left(10);
      password_->setText(placeholder_);
      confirmation_->setText(placeholder_);
    }
    password_->setModified(false);
    confirmation_->setModified(false);

    loadCheck(emptyInbox_, keys::EMPTYINBOX);
    loadCheck(emptySent_, keys::EMPTYSENT);
    loadCheck(emptyDraft_, keys::EMPTYDRAFT);
    loadCheck(warnEmpty_, keys::WARNEMPTY);
    loadCheck(emptyTrash_, keys::EMPTYTRASH);
    loadCheck(soundSent_, keys::WAVSMSOK);
    loadCheck(soundFailed_, keys::WAVSMSGL);
    loadCheck(escMinimize_, keys::ESCMIN);
    keyWord_->setText(q(GET_KONFIGURASI(keys::ENKRIPSISMS)));
    loadCheck(deleteOnPhone_, keys::HPSSMSINBX);

    // The PIN shown is the one in use (GLO:SIM_PIN), not the stored one.
    const std::string pin = ledra::glo::SIM_PIN.value();
    const bool hasPin = pin.find_first_not_of(' ') != std::string::npos;
    (hasPin ? pinOn_ : pinOff_)->setChecked(true);
    pin_->setText(hasPin ? q(pin) : QString());
  }

  void react() {
    auto enablePasswords = [this] {
      password_->setEnabled(protection_->isChecked());
      confirmation_->setEnabled(protection_->isChecked());
    };
    enablePasswords();
    connect(protection_, &QCheckBox::toggled, this, enablePasswords);
    pin_->setEnabled(pinOn_->isChecked());
    connect(pinOn_, &QRadioButton::toggled, pin_, &QWidget::setEnabled);
    // clicked: only the person's own checking plays or tells, not loading.
    connect(soundSent_, &QCheckBox::clicked, this, [](bool on) {
      if (on) framework::playSound("suara/sms_ok.wav");
    });
    connect(soundFailed_, &QCheckBox::clicked, this, [](bool on) {
      if (on) framework::playSound("suara/sms_gagal.wav");
    });
    connect(deleteOnPhone_, &QCheckBox::clicked, this, [](bool on) {
      if (on)
        framework::inform("Tirva akan menghapus semua SMS yang terdapat di inbox handphone setelah melakukan "
                    "sinkronisasi.");
    });
  }

  // Whether the person changed the password pair; untouched fields with a
  // stored password keep it.
  bool passwordKept() const {
    return !storedPassword_.empty() && !password_->isModified() && !confirmation_->isModified();
  }

  // The three checks; false (with the message shown) refuses the save.
  bool checked() {
    if (protection_->isChecked() && !passwordKept()) {
      const QString typed = password_->text().trimmed();
      const QString again = confirmation_->text().trimmed();
      if (typed.isEmpty() || again.isEmpty()) {
        framework::inform("Password tidak boleh kosong.");
        return false;
      }
      // Trailing blanks do not count, as in the lock's own comparison.
      if (withoutTrailingBlanks(password_->text()) != withoutTrailingBlanks(confirmation_->text())) {
        framework::inform("Password dan Konfirmasi Password tidak sama.");
        return false;
      }
    }
    const bool anyEmptying = emptyInbox_->isChecked() || emptySent_->isChecked() || emptyDraft_->isChecked() ||
                             emptyTrash_->isChecked();
    if (warnEmpty_->isChecked() && !anyEmptying) {
      framework::inform("Anda memilih peringatan dialog konfirmasi untuk mengosongkan memory SMS pada saat keluar "
                  "dari program.\nSetidaknya ada 1 memory SMS(inbox, terkirim, draft, sampah)\nyang anda pilih "
                  "untuk dihapus.");
      sheet_->setCurrentWidget(privacyPage_);
      return false;
    }
    if (pinOn_->isChecked() && pin_->text().trimmed().isEmpty()) {
      framework::inform("PIN untuk SIM harap diisi.");
      sheet_->setCurrentWidget(pinPage_);
      return false;
    }
    return true;
  }

  // The stored form of the lock password: "" without protection; the stored
  // hash when the fields were left alone (an old clear-text value is hashed
  // now); else the hash of what was typed.
  std::string passwordToStore() const {
    if (!protection_->isChecked()) return {};
    if (passwordKept()) {
      if (isLockPasswordHash(storedPassword_)) return storedPassword_;
      return hashLockPassword(text::cutToChars(storedPassword_, 10));
    }
    return hashLockPassword(s(password_->text()));
  }

  void save() {
    if (!checked()) return;
    framework::WaitCursor busy;  // hashing a new password takes a moment
    const std::string parity =
        parity_->currentIndex() < 0 ? s(loadedParity_) : s(parity_->currentData().toString());
    const std::string pin = pinOn_->isChecked() ? s(pin_->text()) : std::string();
    // Each key is written and its global set in the same step, in this order.
    const std::pair<const Setting*, std::string> values[] = {
        {&keys::COMPORT, s(chosenValue(port_, {}).trimmed())},
        {&keys::BAUDRATE, s(chosenValue(baud_, QString::number(loadedBaud_)))},
        {&keys::DATABITS, s(chosenValue(dataBits_, QString::number(loadedDataBits_)))},
        {&keys::STOPBITS, s(chosenValue(stopBits_, {}))},
        {&keys::PARITY, parity},
        {&keys::PROTEKPWD, checkValue(protection_, keys::PROTEKPWD)},
        {&keys::USECTRLL, checkValue(useCtrlL_, keys::USECTRLL)},
        {&keys::PWD, passwordToStore()},
        {&keys::EMPTYINBOX, checkValue(emptyInbox_, keys::EMPTYINBOX)},
        {&keys::EMPTYSENT, checkValue(emptySent_, keys::EMPTYSENT)},
        {&keys::EMPTYDRAFT, checkValue(emptyDraft_, keys::EMPTYDRAFT)},
        {&keys::EMPTYTRASH, checkValue(emptyTrash_, keys::EMPTYTRASH)},
        {&keys::WARNEMPTY, checkValue(warnEmpty_, keys::WARNEMPTY)},
        {&keys::WAVSMSOK, checkValue(soundSent_, keys::WAVSMSOK)},
        {&keys::WAVSMSGL, checkValue(soundFailed_, keys::WAVSMSGL)},
        {&keys::ENKRIPSISMS, s(keyWord_->text())},
        {&keys::ESCMIN, checkValue(escMinimize_, keys::ESCMIN)},
        {&keys::HPSSMSINBX, checkValue(deleteOnPhone_, keys::HPSSMSINBX)},
        {&keys::SIMPIN, pin},
    };
    for (const auto& [setting, value] : values) {
      UPDATE_KONFIGURASI(value, *setting);
      setGlobal(*setting, value);
    }
    reports_->save();
    receiving_->save();
    accept();
  }

  QTabWidget* sheet_;
  ReportTab* reports_;
  ReceivingTab* receiving_;
  QWidget *privacyPage_, *pinPage_;
  QComboBox *port_, *baud_, *dataBits_, *parity_, *stopBits_;
  QCheckBox *protection_, *useCtrlL_;
  QLineEdit *password_, *confirmation_;
  QCheckBox *emptyInbox_, *emptySent_, *emptyDraft_, *emptyTrash_, *warnEmpty_;
  QCheckBox *soundSent_, *soundFailed_;
  QLineEdit* keyWord_;
  QRadioButton *pinOff_, *pinOn_;
  QLineEdit* pin_;
  QCheckBox *escMinimize_, *deleteOnPhone_;

  QString loadedParity_;
  std::int64_t loadedBaud_ = 0;
  std::int64_t loadedDataBits_ = 0;
  std::string storedPassword_;
  QString placeholder_;
};

}  // namespace

void KONFIGURASI() {
  KonfigurasiDialog dialog;
  framework::runModal(dialog, "KONFIGURASI", {.caption = {}, .helpTopic = "Konfigurasi.htm"});
}

}  // namespace fenum
