/*
 * Shows a modal dialog for the SMS key word: OK or Enter puts the typed text into
 * GLO:KODE_ENKRIPSI for this run and closes, while Simpan writes it to the configuration before
 * setting the global.
 */
#include "encryption_key.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "fenum/config.h"
#include "framework/commands.h"
#include "framework/error_display.h"
#include "framework/message.h"
#include "framework/procedure.h"
#include "ledra/globals.h"

namespace tirva {
namespace {

class KeyEntry : public QDialog {
 public:
  KeyEntry() {
    setObjectName("Input_Kata_Kunci_Enkripsi");
    setWindowTitle(QStringLiteral("Enkripsi SMS"));
    auto* label = new QLabel(QStringLiteral("&Kata kunci untuk Enkripsi SMS :"), this);
    key_ = new QLineEdit(this);
    key_->setObjectName("LOC:KATA_KUNCI_ENKRIPSI");
    key_->setMaxLength(30);
    key_->setEchoMode(QLineEdit::Password);
    label->setBuddy(key_);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    framework::addButtons(row, this,
                          {{"OK", QStringLiteral("   &OK"), {}, [this] { useForThisRun(); }},
                           {"SIMPAN", QStringLiteral(" &Simpan "), {}, [this] { store(); }}});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(key_);
    layout->addLayout(row);
    // Return in the entry does what OK does, accepting whatever is typed.
    connect(key_, &QLineEdit::returnPressed, this, [this] { useForThisRun(); });
  }

 private:
  void useForThisRun() {
    ledra::glo::KODE_ENKRIPSI = key_->text().toStdString();
    accept();
  }
  void store() {
    const std::string typed = key_->text().toStdString();
    // The check uses the trimmed text, but the untrimmed text is stored: " ab " keeps its spaces.
    if (key_->text().trimmed().isEmpty()) {
      framework::inform(QStringLiteral("Masukkan kata kunci terlebih dahulu."));
      key_->setFocus();
      return;
    }
    // "Data telah disimpan." only once the key is on disk.
    if (const ledra::Status s = fenum::UPDATE_KONFIGURASI(typed, fenum::settings::ENKRIPSISMS); !s.ok())
      return framework::warnStoreError(s);
    ledra::glo::KODE_ENKRIPSI = typed;
    framework::inform(QStringLiteral("Data telah disimpan."));
  }

  QLineEdit* key_;
};

}  // namespace

void Input_Kata_Kunci_Enkripsi() {
  KeyEntry dialog;
  // runModal shows the dialog under its procedure name with the "Kirim_SMS.htm" help topic.
  framework::runModal(dialog, QStringLiteral("Input_Kata_Kunci_Enkripsi"), {.helpTopic = QStringLiteral("Kirim_SMS.htm")});
}

}  // namespace tirva
