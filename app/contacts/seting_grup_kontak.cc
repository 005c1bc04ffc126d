// Seting_Grup_Kontak: the members of one group, edited in the temporary copy
// CONTACT_TMP and written back to CONTACT on "&Simpan".
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "framework/commands.h"
#include "framework/error_display.h"
#include "framework/filter_entry.h"
#include "framework/formats.h"
#include "framework/message.h"
#include "framework/open_files.h"
#include "framework/procedure.h"
#include "framework/record_list_model.h"
#include "framework/record_list_view.h"
#include "contacts.h"
#include "group_membership.h"
#include "grup.h"
#include "halvo/sysinfo.h"
#include "ledra/globals.h"
#include "ledra/module.h"
#include "ledra/numbering.h"
#include "ledra/system_helpers.h"
#include "ledra/temporary_record_file.h"
#include "quira/pickers.h"
#include "text/ascii.h"

namespace tirva {
namespace {

using framework::Format;
using ledra::FileId;
namespace CON = ledra::CON;
namespace CONTMP = ledra::CONTMP;
namespace GRPKONT = ledra::GRPKONT;


// The modal member editor of one group. The constructor fills CONTACT_TMP with the group's current
// members. The insert and delete commands change only that copy. save turns the copy into the
// stored membership, and Keluar closes without touching CONTACT.
class MembersWindow : public QDialog {
 public:
  MembersWindow(const std::string& groupName, std::int32_t code) : code_(code) {
    setObjectName("Seting_Grup_Kontak");
    setWindowTitle(QStringLiteral("Seting Grup Contact - ") + QString::fromStdString(groupName));
    // The copy is filled before the list over CONTACT_TMP is built and before the count is set.
    copyMembers();

    // The list reads CONTACT_TMP, not CONTACT, so adds and removes show here before anything
    // stored changes.
    model_ = new framework::RecordListModel(
        FileId::CONTACT_TMP,
        {{.title = QStringLiteral("Nama"), .field = "CONTMP:NAMA", .widthChars = 16},
         {.title = QStringLiteral("No. Handphone"), .field = "CONTMP:NO_HANDPHONE", .widthChars = 15},
         {.title = QStringLiteral("Alamat"), .field = "CONTMP:ALAMAT", .widthChars = 20},
         {.title = QStringLiteral("no"), .field = "CONTMP:NO", .format = Format::Number, .widthChars = 0,
          .hidden = true},
         {.title = QStringLiteral("kode grup"), .field = "CONTMP:KODE_GRUP", .format = Format::Number, .widthChars = 0,
          .hidden = true}},
        this);
    model_->setDefaultOrder(QStringLiteral("CONTMP:INAMA"));
    list_ = new framework::RecordListView(this);
    list_->setObjectName("LIST");
    list_->setAccessibleName(QStringLiteral("Anggota grup"));
    list_->setRecordModel(model_);

    auto* filter = new framework::FilterEntry(list_, "CONTMP:NAMA", framework::FilterEntry::Mode::Narrow, this);
    filter->setObjectName("CONTMP:NAMA");
    filter->setApplyOnAccept(true);
    auto* filterLabel = new QLabel(QStringLiteral("&Nama :"), this);
    filterLabel->setBuddy(filter);
    auto* top = new QHBoxLayout;
    top->addWidget(filterLabel);
    top->addWidget(filter, 1);

    count_ = new QLabel(this);
    count_->setObjectName("PROMPT_JUMLAH_CONTACT");
    auto* buttons = new QHBoxLayout;
    framework::addButtons(
        buttons, this,
        {{"TAMBAH", QStringLiteral("&Tambahkan Contact"), QStringLiteral("Menambah data grup.\nShortcut : Insert"),
          [this] { addMember(); }, QKeySequence(Qt::Key_Insert)},
         {"HAPUS", QStringLiteral("&Hapus"), QStringLiteral("Menghapus Contact.\nShortcut : Delete"),
          [this] { removeMember(); }, QKeySequence(Qt::Key_Delete)},
         {"SIMPAN", QStringLiteral("&Simpan"), QStringLiteral("Menyimpan seting"), [this] { save(); }},
         {"KELUAR", QStringLiteral("&Keluar"), QStringLiteral("Keluar dari dialog.\nData tidak disimpan"),
          [this] { reject(); }}});
    buttons->addStretch(1);
    buttons->addWidget(count_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);
    resize(620, 440);
    // The count is set here and again after each add or remove.
    updateCount();
    list_->setFocus();
  }

 private:
  ledra::FileManager& members() { return ledra::access(FileId::CONTACT_TMP); }

  // The group's members as stored, into the emptied working copy. A copy
  // that could not be made whole is noted: "&Simpan" then refuses, since
  // saving it would release the members it lacks.
  void copyMembers() {
    ledra::FileManager& tmp = members();
    // empty() clears any rows left in CONTACT_TMP; if it or beginBatch fails, copied_ holds that
    // failure and nothing is copied.
    copied_ = tmp.empty();
    if (copied_.ok()) copied_ = tmp.beginBatch();
    if (!copied_.ok()) return;
    ledra::FileManager& contacts = ledra::access(FileId::CONTACT);
    contacts.buffer().blank();
    contacts.buffer().setNumber(CON::KODE_GRUP, code_);
    if (contacts.positionKeyValue(CON::IKODE_GRUP).ok()) {
      while (contacts.next().ok() && contacts.buffer().number(CON::KODE_GRUP) == code_) {
        copyRow(contacts.buffer());
        // Each add stores the row that copyRow has just placed in the buffer; the first failed add
        // ends the copy with that status.
        copied_ = tmp.add();
        if (!copied_.ok()) break;
      }
    }
    // The batch is flushed even after a failed add. The flush status counts only when everything
    // before it succeeded, so the first error is the one that is kept.
    const ledra::Status flushed = tmp.flush();
    if (copied_.ok()) copied_ = flushed;
  }

  void copyRow(const ledra::RecordBuffer& contact) {
    // Only NO, NAMA, NO_HANDPHONE and ALAMAT are set; every other CONTMP field stays as blank()
    // leaves it.
    ledra::RecordBuffer& row = members().buffer();
    row.blank();
    row.setNumber(CONTMP::NO, contact.number(CON::NO));
    row.setText(CONTMP::NAMA, contact.textRef(CON::NAMA));
    row.setText(CONTMP::NO_HANDPHONE, contact.textRef(CON::NO_HANDPHONE));
    row.setText(CONTMP::ALAMAT, contact.textRef(CON::ALAMAT));
  }

  void updateCount() {
    long n = 0;
    // A count that cannot be read is shown as 0.
    if (!members().count(n).ok()) n = 0;
    count_->setText(QStringLiteral("Jumlah Contact : ") + framework::formatCount(n));
  }

  void addMember() {
    const std::int32_t no = quira::CARI_KONTAK();
    // A result of 0 is taken as no contact chosen.
    if (no == 0) return;
    ledra::FileManager& tmp = members();
    // A contact already in the copy is found by its number in CONTMP's primary key and refused, so
    // no contact is listed twice.
    if (ledra::fetch(tmp, CONTMP::PRIMARYKEY, CONTMP::NO, no).ok()) {
      framework::inform(QStringLiteral("Contact sudah terdapat dalam daftar."));
      return;
    }
    // A contact that cannot be read from CONTACT is skipped without a message.
    if (!fetchContact(no).ok()) return;
    ledra::FileManager& contacts = ledra::access(FileId::CONTACT);
    const std::int64_t other = contacts.buffer().number(CON::KODE_GRUP);
    // A contact can belong to one group only. A contact in another group is refused with that
    // group's name. A contact with code 0, or with this group's own code, is taken; for example, a
    // member removed earlier in this window can be added back.
    if (other != 0 && other != code_) {
      framework::inform(QStringLiteral("Contact tidak dapat ditambahkan.\nContact sudah terdaftar pada grup ") +
                        QString::fromStdString(text::trimmed(groupName(other))) +
                        QStringLiteral(".\nTirva hanya dapat mencatat 1 Contact di 1 Grup."));
      return;
    }
    copyRow(contacts.buffer());
    // The new row is written to disk at once; a failure is reported, and the list and count are
    // refreshed either way.
    const ledra::Status s = ledra::addAndFlush(tmp);
    if (!s.ok()) framework::warnStoreError(s);
    list_->refresh();
    updateCount();
  }

  void removeMember() {
    ledra::FileManager& tmp = members();
    ledra::RecordBuffer row(ledra::declaration(FileId::CONTACT_TMP));
    if (!list_->currentRecord(row)) return;
    // The highlighted row is copied into the file's buffer so that fetch can find it by its
    // primary key; a row that is no longer found is left alone.
    tmp.buffer() = row;
    if (ledra::fetch(tmp, CONTMP::PRIMARYKEY).ok()) {
      const ledra::Status s = tmp.remove();
      if (!s.ok()) framework::warnStoreError(s);
    }
    list_->refresh();
    updateCount();
  }

  // The stored membership becomes the working copy's, in one batch: a crash
  // or a failure in the middle leaves the old membership whole. A working
  // copy that was not made whole or cannot be read is refused with the
  // store's error; the stored membership stays as it was.
  void save() {
    // A working copy that was not made whole is refused with the error that stopped it, so saving
    // can never release members the copy missed.
    if (!copied_.ok()) return framework::warnStoreError(copied_);
    GroupChanges changes;
    // Every stored member is first set to 0, then every row of the copy is set to code_. Because
    // the pairs are applied in order, a contact found in both ends with code_. For example, stored
    // {5,7} and copy {7,9} give (5,0),(7,0),(7,code_),(9,code_): 5 leaves, 7 stays and 9 joins.
    for (std::int64_t no : membersOf(code_)) changes.emplace_back(no, 0);
    ledra::FileManager& tmp = members();
    ledra::Status s = tmp.positionStart();
    while (s.ok()) {
      s = tmp.next();
      if (s.ok()) changes.emplace_back(tmp.buffer().number(CONTMP::NO), code_);
    }
    // The loop runs until positionStart or next fails; only kRecordNotAvailable, which marks the
    // end of the copy, lets the save go on.
    if (s.code != ledra::kRecordNotAvailable) return framework::warnStoreError(s);
    // All pairs go into one batch, so a failure changes nothing in the stored membership.
    s = changeGroups(changes);
    if (!s.ok()) return framework::warnStoreError(s);
    framework::inform(QStringLiteral("Data telah disimpan."));
  }

  std::int32_t code_;
  // Set only by copyMembers in the constructor and read only by save.
  ledra::Status copied_;  // how the working copy was made
  framework::RecordListModel* model_;
  framework::RecordListView* list_;
  QLabel* count_;
};

}  // namespace

void Seting_Grup_Kontak(const std::string& groupName, std::int32_t code) {
  // The working copy is not needed once the window is closed.
  const ledra::TemporaryRecordFile copy(ledra::glo::CONTACT_TMP, halvo::VUTEMPPATH(), "gc", 1000000);
  {
    // The inner block ends the window and closes the open files before copy goes out of scope, so
    // CONTACT_TMP is no longer open when copy is destroyed.
    framework::OpenFiles files({FileId::CONTACT, FileId::CONTACT_TMP, FileId::GRUP_KONTAK});
    MembersWindow window(groupName, code);
    framework::runModal(window, QStringLiteral("Seting_Grup_Kontak"),
                        {.caption = {}, .helpTopic = QStringLiteral("Grup.htm")});
  }
}

}  // namespace tirva
