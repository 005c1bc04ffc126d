/*
 * Shows a modal dialog that either adds contact groups one after another or changes one group in
 * GRUP_KONTAK. A FormBinding copies the description and note entries to and from the file's record
 * buffer. Update_Grup keeps GRUP_KONTAK open while the dialog runs, so every read and write in
 * GroupForm happens on an open file. In change mode the group is fetched by its code when the
 * dialog is built and again just before saving. In add mode each save takes the next code, and the
 * form is cleared when the user asks to add another group.
 */
#include "update_grup.h"

#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "framework/commands.h"
#include "framework/error_display.h"
#include "framework/form_binding.h"
#include "framework/message.h"
#include "framework/open_files.h"
#include "framework/procedure.h"
#include "ledra/module.h"
#include "ledra/numbering.h"
#include "update_kontak.h"

namespace tirva {
namespace {

using ledra::FileId;
namespace GRPKONT = ledra::GRPKONT;

class GroupForm : public QDialog {
 public:
  // Only kAddMode gets the add title and saves through add(). Any other mode saves through
  // change(), but only kChangeMode loads the record when the dialog is built.
  GroupForm(std::uint8_t mode, std::int32_t code) : mode_(mode), code_(code) {
    setObjectName("Update_Grup");
    setWindowTitle(mode == kAddMode ? QStringLiteral("Menambah Grup") : QStringLiteral("Mengubah Grup"));
    auto* fields = new QFormLayout;
    nama_ = form_.addEntry(fields, QStringLiteral("Deskripsi :"), "LOC:NAMA_GRUP", GRPKONT::NAMA_GRUP);
    auto* hint = new QLabel(QStringLiteral("misal : Marketing"), this);
    hint->setObjectName("HINT");
    nama_->setAccessibleDescription(hint->text());
    fields->addRow(QString(), hint);
    form_.addEntry(fields, QStringLiteral("Keterangan :"), "LOC:KETERANGAN", GRPKONT::KETERANGAN);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    framework::addButtons(buttons, this,
                          {{"SIMPAN", QStringLiteral(" &Simpan"), {}, [this] { save(); }},
                           {"KELUAR", QStringLiteral(" &Keluar"), {}, [this] { reject(); }}});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    // readGroup leaves the fetched record in groups().buffer(), and form_.load copies it into the
    // entries. If the fetch fails, the form stays empty.
    if (mode_ == kChangeMode && readGroup()) form_.load(groups().buffer());
    nama_->setFocus();
  }

 private:
  ledra::FileManager& groups() { return ledra::access(FileId::GRUP_KONTAK); }

  // Fetches through the IKODE_GRUP key with KODE_GRUP set to code_. The record stays in the file's
  // buffer, where the constructor and change() use it.
  bool readGroup() {
    return ledra::fetch(groups(), GRPKONT::IKODE_GRUP, GRPKONT::KODE_GRUP, code_).ok();
  }

  void save() {
    if (nama_->text().trimmed().isEmpty()) {
      framework::inform(QStringLiteral("Setidaknya nama grup anda isi."));
      nama_->setFocus();
      return;
    }
    mode_ == kAddMode ? add() : change();
  }

  void add() {
    ledra::FileManager& f = groups();
    // No value means the file could not be read, which is reported as file-not-open. When the
    // highest stored code is 41 this gives 42; when it is 999 it gives 1000, which the check below
    // refuses.
    const std::optional<std::int64_t> code = ledra::nextHighestNumber(f, GRPKONT::IKODE_GRUP, GRPKONT::KODE_GRUP);
    if (!code) {
      framework::warnStoreError(ledra::Status::Error(ledra::kFileNotOpen, ledra::errorText(ledra::kFileNotOpen)));
      return;
    }
    // The code has three digits: a thousandth group would not be told apart.
    if (*code > kHighestGroupCode) {
      framework::inform(QStringLiteral("Grup tidak dapat ditambahkan.\nKode grup sudah mencapai batas 999."));
      return;
    }
    // Blanking first stops fields that are not on the form from carrying over from whatever the
    // buffer last held. KODE_GRUP is set after store, so the form cannot overwrite the new code.
    f.buffer().blank();
    form_.store(f.buffer());
    f.buffer().setNumber(GRPKONT::KODE_GRUP, *code);
    const ledra::Status written = ledra::addAndFlush(f);
    if (!written.ok()) {
      framework::warnStoreError(written);
      return;
    }
    if (!framework::ask(QStringLiteral("Data telah disimpan.\nMenambahkan grup lagi ?"))) {
      accept();
      return;
    }
    form_.clear();
    nama_->setFocus();
  }

  void change() {
    // Re-reading refreshes the buffer, so fields not on the form keep their stored values and
    // change() replaces the record that is stored now.
    if (!readGroup()) return;  // deleted meanwhile: nothing to change
    form_.store(groups().buffer());
    const ledra::Status written = groups().change();
    if (!written.ok()) {
      framework::warnStoreError(written);
      return;
    }
    accept();
  }

  std::uint8_t mode_;
  std::int32_t code_;
  framework::FormBinding form_{FileId::GRUP_KONTAK};
  QLineEdit* nama_;
};

}  // namespace

void Update_Grup(std::uint8_t mode, std::int32_t code) {
  framework::OpenFiles files({FileId::GRUP_KONTAK});
  GroupForm form(mode, code);
  framework::runModal(form, QStringLiteral("Update_Grup"), {.caption = {}, .helpTopic = QStringLiteral("Grup.htm")});
}

}  // namespace tirva
