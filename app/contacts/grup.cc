// Grup: the list of contact groups with a narrowing entry and the commands
// "Grup Baru", "Edit", "Hapus" and "Contact".
#include "grup.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "framework/commands.h"
#include "framework/error_display.h"
#include "framework/filter_entry.h"
#include "framework/message.h"
#include "framework/open_files.h"
#include "framework/procedure.h"
#include "framework/record_list_model.h"
#include "framework/record_list_view.h"
#include "framework/row_opener.h"
#include "ledra/module.h"
#include "text/ascii.h"
#include "group_membership.h"
#include "update_grup.h"
#include "update_kontak.h"

namespace tirva {
namespace {

using framework::Format;
using ledra::FileId;
namespace GRPKONT = ledra::GRPKONT;

// The modal "Grup Kontak" dialog: a list over GRUP_KONTAK, narrowed by the description entry. Its
// buttons open Update_Grup, delete through deleteGroup, or open the member editor for the
// highlighted group.
class GroupList : public QDialog {
 public:
  GroupList() {
    setObjectName("Grup");
    setWindowTitle(QStringLiteral("Grup Kontak"));
    model_ = new framework::RecordListModel(
        FileId::GRUP_KONTAK,
        {{.title = QStringLiteral("Deskripsi"), .field = "GRPKONT:NAMA_GRUP", .widthChars = 16},
         {.title = QStringLiteral("# Grup"), .field = "GRPKONT:KODE_GRUP", .format = Format::Number, .widthChars = 0,
          .hidden = true},
         {.title = QStringLiteral("Keterangan"), .field = "GRPKONT:KETERANGAN", .widthChars = 50}},
        this);
    model_->setDefaultOrder(QStringLiteral("GRPKONT:INAMA_GRUP"));
    list_ = new framework::RecordListView(this);
    list_->setObjectName("LIST");
    list_->setAccessibleName(QStringLiteral("Grup Kontak"));
    list_->setRecordModel(model_);
    // Without an ini object, no sort is remembered and the list keeps the INAMA_GRUP default
    // order.
    if (ledra::iniObject()) list_->rememberSort(ledra::iniObject(), QStringLiteral("Grup"), 1);

    auto* filter = new framework::FilterEntry(list_, "GRPKONT:NAMA_GRUP", framework::FilterEntry::Mode::Narrow, this);
    filter->setObjectName("GRPKONT:NAMA_GRUP");
    filter->setApplyOnAccept(true);
    auto* filterLabel = new QLabel(QStringLiteral("&Deskripsi :"), this);
    filterLabel->setBuddy(filter);
    auto* top = new QHBoxLayout;
    top->addWidget(filterLabel);
    top->addWidget(filter, 1);

    auto* buttons = new QHBoxLayout;
    framework::addButtons(
        buttons, this,
        {{"BARU", QStringLiteral("Grup Baru"), QStringLiteral("Menambah data grup"), [this] { add(); }},
         {"EDIT", QStringLiteral("Edit"), QStringLiteral("Mengubah grup"), [this] { edit(); }},
         {"HAPUS", QStringLiteral("Hapus"), QStringLiteral("Menghapus grup"), [this] { remove(); }},
         {"CONTACT", QStringLiteral("Contact"), QStringLiteral("Menampilkan data kontak "), [this] { members(); }}});
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);
    resize(600, 420);
    // Opening a row does the same as the Edit button.
    framework::onRowOpened(list_, [this] { edit(); });
    filter->setFocus();
  }

 private:
  // The highlighted group's code and name; code 0 when none.
  std::int32_t selected(std::string* name = nullptr) {
    ledra::RecordBuffer group(ledra::declaration(FileId::GRUP_KONTAK));
    // When no row is highlighted, 0 is returned; 0 is the "none" code every caller tests for.
    if (!list_->currentRecord(group)) return 0;
    if (name) *name = text::trimmed(group.text(GRPKONT::NAMA_GRUP));
    // The stored code is narrowed to 32 bits, matching the int32 code that Update_Grup and
    // Seting_Grup_Kontak take.
    return static_cast<std::int32_t>(group.number(GRPKONT::KODE_GRUP));
  }

  void reread() {
    // Refreshing after each command shows what the store now holds, such as a group just added by
    // Update_Grup or one just deleted.
    list_->refresh();
    list_->setFocus();
  }

  void add() {
    Update_Grup(kAddMode, 0);
    reread();
  }

  void edit() {
    // With no group highlighted, nothing happens.
    if (const std::int32_t code = selected()) {
      Update_Grup(kChangeMode, code);
      reread();
    }
  }

  void remove() {
    std::string name;
    const std::int32_t code = selected(&name);
    if (code == 0) return;
    // The question shows the trimmed name; declining leaves the group and its members untouched.
    if (!framework::ask(QStringLiteral("Hapus grup ") + QString::fromStdString(name) + QStringLiteral(" ?"))) return;
    const ledra::Status s = deleteGroup(code);
    // A failed delete is reported and the list is not refreshed; by then deleteGroup has tried to
    // give the members their code back.
    if (!s.ok()) {
      framework::warnStoreError(s);
      return;
    }
    reread();
  }

  void members() {
    std::string name;
    // The member editor gets the trimmed name for its title and the code whose members it copies.
    if (const std::int32_t code = selected(&name)) Seting_Grup_Kontak(name, code);
  }

  framework::RecordListModel* model_;
  framework::RecordListView* list_;
};

}  // namespace

void Grup() {
  // GRUP_KONTAK and CONTACT stay open for as long as the dialog runs, because both deleteGroup and
  // the member editor work on CONTACT.
  framework::OpenFiles files({FileId::GRUP_KONTAK, FileId::CONTACT});
  GroupList list;
  framework::runModal(list, QStringLiteral("Grup"), {.caption = {}, .helpTopic = QStringLiteral("Grup.htm")});
}

}  // namespace tirva
