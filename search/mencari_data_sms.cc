// MENCARI_DATA_SMS: the window "Mencari Data SMS". The user types a piece
// of text, ticks the folders and presses " &Cari"; the hits are listed from
// the result file HASIL_PENCARIAN, newest first, and a double click (or
// Enter) on a hit opens it in DETIL_SMS.
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "framework/commands.h"
#include "framework/error_display.h"
#include "framework/message.h"
#include "framework/open_files.h"
#include "framework/procedure.h"
#include "framework/record_list_model.h"
#include "framework/record_list_view.h"
#include "framework/row_opener.h"
#include "framework/tab_keys.h"
#include "framework/wait_cursor.h"
#include "ledra/globals.h"
#include "ledra/system_helpers.h"
#include "ledra/temporary_record_file.h"
#include "ledra/module.h"
#include "quira/detil_sms.h"
#include "quira/search.h"

namespace quira {
namespace {

using framework::Column;
using framework::Format;
using ledra::FileId;
namespace HSLPENC = ledra::HSLPENC;

// The search entry accepts at most this many characters.
constexpr int kSearchTextChars = 40;

// Columns of the result list. The Kontak column shows no stored field: it takes the hit's number
// and shows CONALIAS:NAMA from the CONTACT_ALIAS record whose CONALIAS:NO_HANDPHONE matches it.
// The smsc column is carried but hidden and has no width.
std::vector<Column> resultColumns() {
  return {
      {.title = QStringLiteral("Tanggal"), .field = "HSLPENC:TANGGAL", .format = Format::DateDMY, .widthChars = 10},
      {.title = QStringLiteral("Jam"), .field = "HSLPENC:JAM", .format = Format::TimeH, .widthChars = 8},
      {.title = QStringLiteral("No. Handphone"), .field = "HSLPENC:NO_HANDPHONE", .widthChars = 15},
      {.title = QStringLiteral("Kontak"),
       .field = "HSLPENC:NO_HANDPHONE",
       .widthChars = 30,
       .lookup = framework::Lookup{FileId::CONTACT_ALIAS, "CONALIAS:NO_HANDPHONE", "CONALIAS:NAMA"}},
      {.title = QStringLiteral("Pesan"), .field = "HSLPENC:TEXT", .widthChars = 50},
      {.title = QStringLiteral("smsc"), .field = "HSLPENC:SMSC", .widthChars = 0, .hidden = true},
  };
}

class SearchWindow : public QDialog {
 public:
  SearchWindow() {
    setObjectName("MENCARI_DATA_SMS");
    setWindowTitle(QStringLiteral("Mencari Data SMS"));

    auto* group = new QGroupBox(QStringLiteral(" Data yang dicari : "), this);
    text_ = new QLineEdit(group);
    text_->setObjectName("LOC:DATA_DICARI");
    text_->setMaxLength(kSearchTextChars);
    text_->setToolTip(QStringLiteral("teks dalam pesan"));
    // The group's title names the entry for a screen reader.
    text_->setAccessibleName(QStringLiteral("Data yang dicari"));
    auto* row = new QHBoxLayout(group);
    row->addWidget(text_, 1);
    const auto cari =
        framework::addButtons(row, this, {{"CARI", QStringLiteral(" &Cari"), QStringLiteral("Mencari data"),
                                           [this] { search(); }}});
    // Enter in the entry runs the same search as the button.
    connect(text_, &QLineEdit::returnPressed, this, [this] { search(); });

    // Shown in this order; searched in the order of kSearchOrder.
    struct Box {
      const char* name;
      const char* text;
      FileId folder;
    };
    const Box boxes[] = {{"LOC:INBOX", " Inbox", FileId::INBOX},
                         {"LOC:SENT_ITEM", " Sent Item", FileId::SENT_ITEM},
                         {"LOC:DRAFT", " Draft", FileId::DRAFT},
                         {"LOC:OUTBOX", " Outbox", FileId::OUTBOX},
                         {"LOC:TRASH", " Trash", FileId::TRASH}};
    auto* ticks = new QHBoxLayout;
    for (const Box& b : boxes) {
      auto* box = new QCheckBox(QString::fromUtf8(b.text), this);
      box->setObjectName(b.name);
      // Each tick box is stored at its folder's position in kSearchOrder, not at its screen
      // position, so slot i in search() is the folder that searchMessages visits i-th. Each of the
      // five folders must appear in kSearchOrder, or its slot stays null.
      for (std::size_t i = 0; i < kSearchOrder.size(); ++i)
        if (kSearchOrder[i] == b.folder) boxes_[i] = box;
      ticks->addWidget(box);
    }
    ticks->addStretch(1);

    // The list reads HASIL_PENCARIAN through the ITANGGAL_JAM key.
    model_ = new framework::RecordListModel(FileId::HASIL_PENCARIAN, resultColumns(), this);
    model_->setDefaultOrder(QStringLiteral("HSLPENC:ITANGGAL_JAM"));
    list_ = new framework::RecordListView(this);
    list_->setObjectName("LIST");
    list_->setRecordModel(model_);
    auto* sheet = new QTabWidget(this);
    framework::addTabKeys(sheet);
    sheet->setObjectName("SHEET");
    auto* page = new QWidget(sheet);
    auto* pageBox = new QVBoxLayout(page);
    auto* hint = new QLabel(QStringLiteral("Klik 2x pada pesan untuk melihat informasi lebih detil"), page);
    hint->setObjectName("PROMPT");
    // The hint is the list's buddy and also its accessible description, so a screen reader
    // announces the double-click instruction with the list.
    hint->setBuddy(list_);
    list_->setAccessibleName(QStringLiteral("Hasil Pencarian"));
    list_->setAccessibleDescription(hint->text());
    pageBox->addWidget(hint);
    pageBox->addWidget(list_, 1);
    sheet->addTab(page, QStringLiteral(" Hasil Pencarian "));
    // A double click or Enter on a row opens that hit in the detail window.
    framework::onRowOpened(list_, [this] { showDetail(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(ticks);
    layout->addWidget(sheet, 1);
    resize(760, 480);
    setTabOrder(text_, cari[0]);
    // After the button, the tab chain visits kSearchOrder slots 0, 4, 2, 1 and 3, then the list.
    setTabOrder(cari[0], boxes_[0]);
    QWidget* previous = boxes_[0];
    for (QCheckBox* box : {boxes_[4], boxes_[2], boxes_[1], boxes_[3]}) {
      setTabOrder(previous, box);
      previous = box;
    }
    setTabOrder(previous, list_);
    text_->setFocus();
  }

 private:
  void search() {
    // Blanks around the text are dropped. Blank input only prompts and keeps focus in the entry,
    // leaving the previous hits listed.
    const QString wanted = text_->text().trimmed();
    if (wanted.isEmpty()) {
      framework::inform(QStringLiteral("Inputkan data yang dicari."));
      text_->setFocus();
      return;
    }
    SearchFolders folders{};
    // folders[i] is taken from the box in slot i, which matches kSearchOrder[i].
    for (std::size_t i = 0; i < folders.size(); ++i) folders[i] = boxes_[i]->isChecked();
    ledra::Status s;
    {
      // The wait cursor covers both the scan and the refresh, and ends before any warning is
      // shown.
      framework::WaitCursor wait;
      long hits = 0;
      s = searchMessages(wanted.toStdString(), folders, hits);
      list_->refresh();
    }
    // The list was refreshed even on failure, so it shows whatever hits were added before the
    // error.
    if (!s.ok()) framework::warnStoreError(s);
    // The first hit is selected when there is one, so Enter on the list opens it directly.
    if (model_->rowCount() > 0) list_->selectRow(0);
    list_->setFocus();
  }

  void showDetail() {
    // A buffer laid out as HASIL_PENCARIAN receives the selected row. Nothing happens when no row
    // is current.
    ledra::RecordBuffer hit(ledra::declaration(FileId::HASIL_PENCARIAN));
    if (!list_->currentRecord(hit)) return;
    DETIL_SMS(hit.date(HSLPENC::TANGGAL), hit.time(HSLPENC::JAM), hit.text(HSLPENC::NO_HANDPHONE),
              hit.text(HSLPENC::TEXT));
  }

  QLineEdit* text_;
  // One tick box per folder of kSearchOrder, indexed by search position.
  std::array<QCheckBox*, kSearchOrder.size()> boxes_{};
  framework::RecordListModel* model_;
  framework::RecordListView* list_;
};

}  // namespace

void MENCARI_DATA_SMS() {
  // The result file for the length of the window ("Qz" and a number up to
  // 10000 in the temporary folder): named, opened with the folders,
  // emptied; closed and removed afterwards.
  const ledra::TemporaryRecordFile result(ledra::glo::HASIL_PENCARIAN, ledra::GETTEMPPATH(), "Qz", 10000);
  // `files` is destroyed before `result`, so the files opened here go out of scope before the
  // temporary file is removed from disk. If any of the six fails to open, no window is shown.
  framework::OpenFiles files({FileId::DRAFT, FileId::HASIL_PENCARIAN, FileId::INBOX, FileId::OUTBOX,
                              FileId::SENT_ITEM, FileId::TRASH});
  if (!files.ok()) return;  // reported by the record layer
  // The number is random, so a file left under the same name may still hold records. Emptying it
  // first means the list starts with none.
  const ledra::Status emptied = ledra::access(FileId::HASIL_PENCARIAN).empty();
  if (!emptied.ok()) {
    framework::warnStoreError(emptied);
    return;
  }
  // The window runs modally while the result file exists and the folders are open.
  SearchWindow window;
  framework::runModal(window, QStringLiteral("MENCARI_DATA_SMS"),
                      {.caption = {}, .helpTopic = QStringLiteral("Pencarian.htm")});
}

}  // namespace quira
