// KONFIGURASI: the settings window "Konfigurasi". Each control is bound to
// its setting once (fenum/setting_binding.h): the bindings read the settings
// when it opens; "&Simpan" checks them, then writes every key and puts each
// value into its global in the same step, so the change takes effect at
// once, and closes only when every key is on disk.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QVBoxLayout>
#include <array>
#include <optional>
#include <utility>

#include "fenum/config.h"
#include "fenum/lock_password.h"
#include "fenum/setting_binding.h"
#include "fenum/windows.h"
#include "konfigurasi_laporan.h"
#include "konfigurasi_terima.h"
#include "framework/commands.h"
#include "framework/error_display.h"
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
    sheet_->addTab(new ReportTab(bindings_), " Laporan");
    sheet_->addTab(new ReceivingTab(bindings_), " Terima SMS");
    bindPin();  // written last, after the other tabs' settings

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    const auto made = framework::addButtons(buttons, this,
                                            {{"SIMPAN", "&Simpan", {}, [this] { save(); }},
                                             {"KELUAR", "&Keluar", {}, [this] { reject(); }}});
    framework::setDefaultButton(made[0]);  // Enter in an entry saves
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(sheet_);
    layout->addLayout(buttons);

    bindings_.load();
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
    auto* stopBits = dropDown(page, "STOPBITS");
    for (const char* b : kStopBits) stopBits->addItem(b, QString(b));
    bindConnection(stopBits);

    auto* form = new QFormLayout(page);
    form->addRow(labelFor(port_, "Port :"), port_);
    form->addRow(labelFor(baud_, "Baud Rate :"), baud_);
    form->addRow(labelFor(dataBits_, "Data Bits :"), dataBits_);
    form->addRow(labelFor(parity_, "Parity : "), parity_);
    form->addRow(labelFor(stopBits, "Stop Bits :"), stopBits);
    form->addRow(labelFor(extraPortsEntry(page), "Modem tambahan :"), extraPorts_);
    form->addRow(extraDevices_);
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

  // More ports for sending to several recipients at once ("COM2,COM3"),
  // each shown with its device below the entry as it is typed.
  QLineEdit* extraPortsEntry(QWidget* page) {
    extraPorts_ = new QLineEdit(page);
    extraPorts_->setObjectName("PORTTAMBAHAN");
    extraPorts_->setToolTip("Port modem lain untuk mengirim ke banyak nomor sekaligus, mis. COM2,COM3");
    extraDevices_ = new QLabel(page);
    extraDevices_->setObjectName("PERANGKAT_TAMBAHAN");
    extraDevices_->setWordWrap(true);
    const std::vector<PortChoice> choices = portChoices();
    QObject::connect(extraPorts_, &QLineEdit::textChanged, extraDevices_, [this, choices](const QString& text) {
      QStringList shown;
      for (const QString& port : text.split(QRegularExpression("[,; \\t]+"), Qt::SkipEmptyParts)) {
        QString device = "tidak ditemukan";
        for (const PortChoice& c : choices)
          if (q(c.name).compare(port, Qt::CaseInsensitive) == 0 && !c.device.empty()) device = q(c.device);
        shown << port + "  (" + device + ")";
      }
      extraDevices_->setText(shown.join(", "));
    });
    bindings_.bind(extraPorts_, keys::PORTTAMBAHAN);
    return extraPorts_;
  }

  QWidget* protectionTab() {
    auto* page = new QWidget;
    protection_ = checkBox(page, "CHKPROTEKSI", " Proteksi akses program dengan password");
    password_ = secretEntry(page, "PASSWORD", 10);
    confirmation_ = secretEntry(page, "KONFIRMASI_PASSWORD", 10);
    for (QLineEdit* e : {password_, confirmation_}) e->setToolTip("Maksimal 10 karakter");
    auto* useCtrlL = checkBox(page, "USECTRLL", " Gunakan tombol Ctrl+L untuk mengunci program");
    auto* form = new QFormLayout(page);
    form->addRow(protection_);
    form->addRow(labelFor(password_, "Password : "), password_);
    form->addRow(labelFor(confirmation_, "Konfirmasi :"), confirmation_);
    form->addRow(useCtrlL);
    bindings_.bind(protection_, keys::PROTEKPWD);
    bindings_.bind(useCtrlL, keys::USECTRLL);
    bindings_.bind(keys::PWD, [this](const std::string& stored) { showPasswordSet(stored); },
                   [this] { return passwordToStore(); });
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
    bindings_.bind(emptyInbox_, keys::EMPTYINBOX);
    bindings_.bind(emptySent_, keys::EMPTYSENT);
    bindings_.bind(emptyDraft_, keys::EMPTYDRAFT);
    bindings_.bind(emptyTrash_, keys::EMPTYTRASH);
    bindings_.bind(warnEmpty_, keys::WARNEMPTY);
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
    bindings_.bind(soundSent_, keys::WAVSMSOK);
    bindings_.bind(soundFailed_, keys::WAVSMSGL);
    return page;
  }

  QWidget* cipherTab() {
    auto* page = new QWidget;
    auto* keyWord = new QLineEdit(page);
    keyWord->setObjectName("KATA_KUNCI");
    keyWord->setMaxLength(30);
    // Hidden on the screen until the person edits it.
    keyWord->setEchoMode(QLineEdit::PasswordEchoOnEdit);
    keyWord->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(labelFor(keyWord, "Kata kunci untuk Enkripsi SMS :"));
    layout->addWidget(keyWord);
    layout->addStretch();
    bindings_.bind(keyWord, keys::ENKRIPSISMS);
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
    auto* escMinimize = checkBox(page, "ESCMINIMIZE", " Minimize program jika ditekan tombol Escape (Esc)");
    deleteOnPhone_ = checkBox(page, "HAPUS_INBOX_HP_SINKRON", " Hapus SMS di inbox handphone ketika ");
    auto* prompt = labelFor(deleteOnPhone_, "melakukan sinkronisasi");
    auto* line = new QHBoxLayout;
    line->setSpacing(0);  // the prompt reads on from the check box's text
    line->addWidget(deleteOnPhone_);
    line->addWidget(prompt);
    line->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(escMinimize);
    layout->addLayout(line);
    layout->addStretch();
    bindings_.bind(escMinimize, keys::ESCMIN);
    bindings_.bind(deleteOnPhone_, keys::HPSSMSINBX);
    return page;
  }

  // The serial settings as the window holds them: unreadable numbers are 0,
  // shown as no choice and saved as "0" (the data bits are one byte); an
  // unknown parity letter leaves the list empty and saving keeps the letter.
  void bindConnection(QComboBox* stopBits) {
    bindings_.bind(
        keys::COMPORT, [this](const std::string& stored) { selectValue(port_, q(stored)); },
        [this] { return port_->currentIndex() < 0 ? std::string() : s(port_->currentData().toString().trimmed()); });
    bindNumber(baud_, keys::BAUDRATE, loadedBaud_, 0);
    bindNumber(dataBits_, keys::DATABITS, loadedDataBits_, 0xFF);
    bindings_.bind(stopBits, keys::STOPBITS);
    bindings_.bind(
        keys::PARITY,
        [this](const std::string& stored) {
          loadedParity_ = q(stored);
          parity_->setCurrentIndex(loadedParity_.isEmpty() ? -1 : parity_->findData(loadedParity_));
        },
        [this] { return s(parity_->currentIndex() < 0 ? loadedParity_ : parity_->currentData().toString()); });
  }
  void bindNumber(QComboBox* list, const Setting& setting, std::int64_t& loaded, std::int64_t mask) {
    bindings_.bind(
        setting,
        [list, &loaded, mask](const std::string& stored) {
          loaded = mask ? storedNumber(stored) & mask : storedNumber(stored);
          selectValue(list, loaded == 0 ? QString() : QString::number(loaded));
        },
        [list, &loaded] {
          return s(list->currentIndex() < 0 ? QString::number(loaded) : list->currentData().toString());
        });
  }

  // The PIN shown is the one in use (GLO:SIM_PIN), not the stored one; the
  // first radio saves it empty.
  void bindPin() {
    bindings_.bind(
        keys::SIMPIN,
        [this](const std::string&) {
          const std::string pin = ledra::glo::SIM_PIN.value();
          const bool hasPin = pin.find_first_not_of(' ') != std::string::npos;
          (hasPin ? pinOn_ : pinOff_)->setChecked(true);
          pin_->setText(hasPin ? q(pin) : QString());
        },
        [this] { return pinOn_->isChecked() ? s(pin_->text()) : std::string(); });
  }

  // A random stand-in shows that a password is set without revealing
  // anything of it; untouched fields keep the stored one.
  void showPasswordSet(const std::string& stored) {
    storedPassword_ = stored;
    if (!storedPassword_.empty()) {
      placeholder_ = QString::number(QRandomGenerator::system()->generate64(), 36).left(10);
      password_->setText(placeholder_);
      confirmation_->setText(placeholder_);
    }
    password_->setModified(false);
    confirmation_->setModified(false);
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

  // Each key is written and its global set in the same step, in the order
  // bound; the window closes only when every key is on disk.
  void save() {
    if (!checked()) return;
    std::optional<framework::WaitCursor> busy(std::in_place);  // hashing a new password takes a moment
    const ledra::Status saved = bindings_.save();
    busy.reset();
    if (!saved.ok()) return framework::warnStoreError(saved);
    accept();
  }

  QTabWidget* sheet_;
  QWidget *privacyPage_, *pinPage_;
  // The controls the checks and reactions read; the bindings hold the rest.
  QComboBox *port_, *baud_, *dataBits_, *parity_;
  QLineEdit* extraPorts_ = nullptr;
  QLabel* extraDevices_ = nullptr;
  QCheckBox* protection_;
  QLineEdit *password_, *confirmation_;
  QCheckBox *emptyInbox_, *emptySent_, *emptyDraft_, *emptyTrash_, *warnEmpty_;
  QCheckBox *soundSent_, *soundFailed_;
  QRadioButton *pinOff_, *pinOn_;
  QLineEdit* pin_;
  QCheckBox* deleteOnPhone_;
  SettingBindings bindings_;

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
