/*
 * Shows a modal dialog that adds contacts to CONTACT or changes one, with a group that is chosen
 * through the CARI_GRUP picker and shown by name from GRUP_KONTAK. Name, address and handphone
 * number pass through a FormBinding. NumberRule rewrites the number into its "+62" form when the
 * entry loses focus, and again before saving. The group code lives in groupCode_ rather than in
 * the form. It is passed to addContact or changeContact together with a callback that stores the
 * entries into the record. Update_Kontak keeps both files open while the dialog runs.
 */
#include "update_kontak.h"

#include <QDialog>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "contact_numbers.h"
#include "contacts.h"
#include "framework/commands.h"
#include "framework/error_display.h"
#include "framework/form_binding.h"
#include "framework/message.h"
#include "framework/open_files.h"
#include "framework/procedure.h"
#include "ledra/module.h"
#include "quira/pickers.h"
#include "text/ascii.h"

namespace tirva {
namespace {

using ledra::FileId;
namespace CON = ledra::CON;

// The "+62" form of the number entry whenever the entry is left, changed or
// not. A number whose "+62" form would not fit is left as typed.
class NumberRule : public QObject {
 public:
  // The filter is parented to the entry, so it is destroyed along with it. It watches the entry's
  // own events.
  explicit NumberRule(QLineEdit* entry) : QObject(entry), entry_(entry) { entry->installEventFilter(this); }
  void apply() {
    // Only a Rewritten result replaces the text. Any other outcome leaves the text exactly as
    // typed.
    const NormalisedNumber n = normaliseContactNumber(entry_->text().toStdString());
    if (n.change == NumberChange::Rewritten) entry_->setText(QString::fromStdString(n.number));
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::FocusOut) apply();
    // Returning false lets the focus event still reach the entry, so the rule never blocks normal
    // focus handling.
    return false;
  }

 private:
  QLineEdit* entry_;
};

class ContactForm : public QDialog {
 public:
  // Only kAddMode saves through add(). Any other mode saves through change(), but only kChangeMode
  // loads the contact first.
  ContactForm(std::uint8_t mode, std::int32_t contactNo) : mode_(mode), contactNo_(contactNo) {
    setObjectName("Update_Kontak");
    setWindowTitle(mode == kAddMode ? QStringLiteral("Menambah Kontak") : QStringLiteral("Mengubah Kontak"));

    auto* contactBox = new QGroupBox(QStringLiteral(" Kontak : "), this);
    auto* fields = new QFormLayout(contactBox);
    nama_ = form_.addEntry(fields, QStringLiteral("Nama :"), "LOC:NAMA", CON::NAMA);
    form_.addEntry(fields, QStringLiteral("Alamat : "), "LOC:ALAMAT", CON::ALAMAT);
    auto* hint = new QLabel(QStringLiteral("misal +628123112345"), contactBox);
    hint->setObjectName("HINT");
    nomor_ = new QLineEdit(contactBox);
    nomor_->setObjectName("LOC:NOMOR_HANDPHONE");
    nomor_->setAccessibleDescription(hint->text());
    // Binding to NO_HANDPHONE lets form_.store and form_.load carry the number like the other
    // entries, while its label and hint are laid out by hand here.
    form_.bind(nomor_, CON::NO_HANDPHONE);
    auto* nomorLabel = new QLabel(QStringLiteral("Nomor Handphone : "), contactBox);
    nomorLabel->setBuddy(nomor_);
    fields->addRow(QString(), hint);
    fields->addRow(nomorLabel, nomor_);
    numberRule_ = new NumberRule(nomor_);

    auto* groupBox = new QGroupBox(QStringLiteral(" Grup : "), this);
    auto* groupRow = new QHBoxLayout(groupBox);
    namaGrup_ = new QLineEdit(groupBox);
    namaGrup_->setObjectName("LOC:NAMA_GRUP");
    // The entry is read-only, so the group name changes only through showGroup, which keeps it in
    // step with groupCode_.
    namaGrup_->setReadOnly(true);
    namaGrup_->setMaxLength(30);
    namaGrup_->setAccessibleName(QStringLiteral("Grup"));
    groupRow->addWidget(namaGrup_, 1);
    groupRow->addWidget(framework::commandButton(
        this, {"CARI_GRUP", QStringLiteral("&Cari Grup"), QStringLiteral("Mencari grup kontak"), [this] { pickGroup(); }}));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    framework::addButtons(buttons, this,
                          {{"SIMPAN", QStringLiteral(" &Simpan"), {}, [this] { save(); }},
                           {"KELUAR", QStringLiteral(" &Keluar"), {}, [this] { reject(); }}});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(contactBox);
    layout->addWidget(groupBox);
    layout->addLayout(buttons);

    if (mode_ == kChangeMode) load();
    nama_->setFocus();
  }

 private:
  ledra::FileManager& contacts() { return ledra::access(FileId::CONTACT); }

  void load() {
    // On success the contact is read from contacts().buffer(). A failed fetch returns before
    // showGroup, so groupCode_ stays 0.
    if (!fetchContact(contactNo_).ok()) return;  // the form stays empty
    const ledra::RecordBuffer& contact = contacts().buffer();
    form_.load(contact);
    showGroup(static_cast<std::int32_t>(contact.number(CON::KODE_GRUP)));
  }

  // The group code and its name (empty when the code is not a group).
  void showGroup(std::int32_t code) {
    groupCode_ = code;
    namaGrup_->clear();
    // Code 0 stands for no group, so the name stays empty and groupName is not called.
    if (code == 0) return;
    namaGrup_->setText(QString::fromStdString(groupName(code)));
  }

  // Cancelling the picker takes the contact out of its group.
  void pickGroup() { showGroup(quira::CARI_GRUP()); }

  void save() {
    // Applied here as well so the number is in its "+62" form even when the entry has not lost
    // focus before saving.
    numberRule_->apply();
    if (nama_->text().trimmed().isEmpty()) {
      framework::inform(QStringLiteral("Setidaknya nama kontak anda isi."));
      nama_->setFocus();
      return;
    }
    if (nomor_->text().trimmed().isEmpty()) {
      framework::inform(QStringLiteral("Setidaknya nomor handphone anda isi."));
      nomor_->setFocus();
      return;
    }
    if (mode_ == kAddMode)
      add();
    else
      change();
  }

  void add() {
    // The group travels apart from the form entries, because it is kept in groupCode_ and not
    // bound to the record.
    const ledra::Status written = addContact(entered(), groupCode_).status;
    // A contact that was not stored is never reported as saved.
    if (!written.ok()) {
      framework::warnStoreError(written);
      return;
    }
    if (!framework::ask(QStringLiteral("Data telah disimpan.\nMenambahkan data kontak lagi ?"))) {
      accept();
      return;
    }
    // Clearing the entries and calling showGroup(0) resets groupCode_, so the next contact starts
    // with no group.
    form_.clear();
    showGroup(0);
    nama_->setFocus();
  }

  // The entries of the form into a contact record.
  ContactFields entered() {
    // The callback writes the bound entries into whatever record it is given. It captures this, so
    // it is only valid while the form exists.
    return [this](ledra::RecordBuffer& record) { form_.store(record); };
  }

  void change() {
    // Passes the contact number, the entries and the group. changeContact reports a contact that
    // has gone as kRecordNotAvailable.
    const ledra::Status written = changeContact(contactNo_, entered(), groupCode_);
    // Deleted meanwhile by another window: nothing to change, the form stays.
    if (written.code == ledra::kRecordNotAvailable) return;
    if (!written.ok()) {
      framework::warnStoreError(written);
      return;
    }
    accept();
  }

  std::uint8_t mode_;
  std::int32_t contactNo_;
  std::int32_t groupCode_ = 0;
  framework::FormBinding form_{FileId::CONTACT};
  QLineEdit* nama_;
  QLineEdit* nomor_;
  QLineEdit* namaGrup_;
  NumberRule* numberRule_;
};

}  // namespace

void Update_Kontak(std::uint8_t mode, std::int32_t contactNo) {
  framework::OpenFiles files({FileId::CONTACT, FileId::GRUP_KONTAK});
  ContactForm form(mode, contactNo);
  framework::runModal(form, QStringLiteral("Update_Kontak"), {.caption = {}, .helpTopic = QStringLiteral("Kontak.htm")});
}

}  // namespace tirva
