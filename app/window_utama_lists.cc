// The main window's folder lists: columns, orders, remembered sorts, red
// inbox rows, count prompts, the text box of the highlighted message, and
// what a tab change refreshes.
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>

#include "framework/clipboard.h"
#include "framework/record_list_model.h"
#include "framework/record_list_view.h"
#include "ledra/module.h"
#include "delivery_reports.h"
#include "quira/detil_sms.h"
#include "window_utama.h"

namespace tirva {
namespace {

using framework::Column;
using framework::Format;
using framework::Lookup;

Column column(const char* title, std::string field, Format format, int width, bool hidden = false) {
  return Column{QString::fromUtf8(title), std::move(field), format, width, hidden, std::nullopt};
}

// The columns every message folder starts with, over the fields of the file
// whose prefix is `p`, then `more`. `dated`: how the folder shows its dates.
// "Kontak" is the name of the contact whose number is the message's number.
std::vector<Column> messageColumns(const std::string& p, Format dated, std::vector<Column> more = {}) {
  std::vector<Column> columns = {
      column("Index", p + ":ID", Format::Number, 6),
      column("Tanggal", p + ":TANGGAL", dated, 10),
      column("Jam", p + ":JAM", Format::Time, 8),
      column("No. Handphone", p + ":NO_HANDPHONE", Format::Text, 15),
      Column{QStringLiteral("Kontak"), p + ":NO_HANDPHONE", Format::Text, 20, false,
             Lookup{ledra::FileId::CONTACT_ALIAS, "CONALIAS:NO_HANDPHONE", "CONALIAS:NAMA"}},
      column("Pesan", p + ":TEXT", Format::Text, 40),
  };
  for (Column& c : more) columns.push_back(std::move(c));
  return columns;
}

// Sent Item's "Status": the delivery of the message from LAPORAN_KIRIM
// ("Terkirim", "Menunggu", "Gagal"; empty when no report was asked for).
// Out of sight while reports are not asked for, so the folder looks as it
// always did.
Column deliveryColumn() {
  return Column{QStringLiteral("Status"), "SITEM:ID", Format::Text, 10, !deliveryReportsWanted(),
                Lookup{ledra::FileId::LAPORAN_KIRIM, "LAPKIR:ID_SENT", "LAPKIR:STATUS_SMS"}};
}

struct ListSpec {
  Tab tab;
  std::vector<Column> columns;
  const char* order;
  const char* textField;  // shown in the tab's text box
};

std::vector<ListSpec> listSpecs() {
  return {
      {Tab::Contact,
       {column("Nama", "CON:NAMA", Format::Text, 30), column("No. Handphone", "CON:NO_HANDPHONE", Format::Text, 15),
        Column{QStringLiteral("Grup"), "CON:KODE_GRUP", Format::Text, 30, false,
               Lookup{ledra::FileId::GRUP_KONTAK, "GRPKONT:KODE_GRUP", "GRPKONT:NAMA_GRUP"}},
        column("Alamat", "CON:ALAMAT", Format::Text, 40), column("tipe", "CON:KODE_GRUP", Format::Number, 0, true),
        column("no", "CON:NO", Format::Number, 0, true)},
       "CON:INAMA",
       nullptr},
      {Tab::Inbox,
       messageColumns("INB", Format::DateYMD,
                      {column("SMSC", "INB:SMSC", Format::Text, 15), column("td", "INB:TD", Format::Number, 0, true)}),
       "-INB:ID",
       "INB:TEXT"},
      {Tab::SentItem,
       messageColumns("SITEM", Format::DateYMD,
                      {column("Referensi", "SITEM:MSG_REFERENCE", Format::Text, 0, true), deliveryColumn()}),
       "SITEM:ITANGGAL_JAM",
       "SITEM:TEXT"},
      {Tab::Draft, messageColumns("DRF", Format::DateDMY), "DRF:ITANGGAL_JAM", "DRF:TEXT"},
      {Tab::Trash, messageColumns("TRSH", Format::DateDMY), "TRSH:ITANGGAL_JAM", "TRSH:TEXT"},
      {Tab::Outbox, messageColumns("OUTB", Format::DateDMY), "OUTB:ITANGGAL_JAM", "OUTB:TEXT"},
  };
}

// The highlighted message of a folder list in DETIL_SMS; a sent message
// whose delivery report was asked for with its status and the report's time.
void showMessage(framework::RecordListView* view, ledra::FileId file) {
  ledra::RecordBuffer r(ledra::declaration(file));
  if (!view->currentRecord(r)) return;
  const std::string p = r.declaration().prefix;
  QString delivery;
  if (file == ledra::FileId::SENT_ITEM) {
    const Delivery d = deliveryOf(static_cast<std::int32_t>(r.number(ledra::SITEM::ID)));
    if (!d.status.empty())
      delivery = (QString::fromStdString(d.status) + QLatin1Char(' ') +
                  (d.date ? quira::detailDateTime(d.date, d.time) : QString()))
                     .trimmed();
  }
  quira::DETIL_SMS(r.date(r.field(p + ":TANGGAL")), r.time(r.field(p + ":JAM")), r.text(p + ":NO_HANDPHONE"),
                   r.text(p + ":TEXT"), delivery);
}

// The number of a list in the sort memory ("SortHeader_<n>" of the section
// "Window_Utama" in "Tirva.INI"): its tab's position, from 1.
int controlNumber(Tab tab) { return static_cast<int>(tab) + 1; }


}  // namespace

void WindowUtama::buildLists() {
  for (ListSpec& spec : listSpecs()) {
    const int i = static_cast<int>(spec.tab);
    auto* model = new framework::RecordListModel(folderFile(spec.tab), std::move(spec.columns), this);
    model->setDefaultOrder(QString::fromUtf8(spec.order));
    models_[i] = model;
    framework::RecordListView* view = lists_[i];
    view->setRecordModel(model);
    if (ledra::iniObject()) view->rememberSort(ledra::iniObject(), QStringLiteral("Window_Utama"), controlNumber(spec.tab));
    if (spec.textField) {
      const Tab tab = spec.tab;
      connect(view, &framework::RecordListView::currentRecordChanged, this, [this, tab] { showCurrentText(tab); });
      showCurrentText(tab);
    }
  }
  // Inbox messages marked in their TD field are drawn in red.
  models_[static_cast<int>(Tab::Inbox)]->setRowColour(
      [](const ledra::RecordBuffer& r) -> std::optional<QColor> {
        if (r.number(ledra::INB::TD) == 1) return QColor(Qt::red);
        return std::nullopt;
      });

  connect(lists_[static_cast<int>(Tab::Contact)], &QAbstractItemView::doubleClicked, this, [this] { editContact(); });
  // A double click on a message shows it whole (a draft opens for editing).
  for (Tab tab : {Tab::Inbox, Tab::SentItem, Tab::Trash, Tab::Outbox}) {
    framework::RecordListView* view = lists_[static_cast<int>(tab)];
    connect(view, &QAbstractItemView::doubleClicked, this, [view, tab] { showMessage(view, folderFile(tab)); });
  }
  // Double-click or Enter in the draft list edits the draft.
  connect(lists_[static_cast<int>(Tab::Draft)], &QAbstractItemView::activated, this, [this] { editDraft(); });

  // The inbox's right-click menu, only on a message.
  framework::RecordListView* inbox = lists_[static_cast<int>(Tab::Inbox)];
  inbox->setContextMenuPolicy(Qt::CustomContextMenu);
  auto* popup = new QMenu(this);
  popup->setObjectName("POPUP_INBOX");
  QAction* copyNumber = popup->addAction(QStringLiteral("Copy Nomor Handphone"));
  copyNumber->setObjectName("Copy_No_Handphone");
  QAction* reply = popup->addAction(QStringLiteral("Balas(Reply) SMS"));
  reply->setObjectName("Reply_SMS");
  connect(reply, &QAction::triggered, this, [this] { replyInbox(); });
  QAction* forward = popup->addAction(QStringLiteral("Teruskan(Forward) SMS"));
  forward->setObjectName("Forward_SMS");
  connect(forward, &QAction::triggered, this, [this] { forwardInbox(); });
  connect(copyNumber, &QAction::triggered, this, [this] {
    framework::RecordListView* view = lists_[static_cast<int>(Tab::Inbox)];
    ledra::RecordBuffer record(ledra::declaration(ledra::FileId::INBOX));
    if (view->currentRow() >= 0 && view->recordModel()->recordAt(view->currentRow(), record).ok())
      framework::setClipboardText(QString::fromStdString(record.text(ledra::INB::NO_HANDPHONE)));
  });
  connect(inbox, &QWidget::customContextMenuRequested, this, [this, inbox, popup](const QPoint& at) {
    const QModelIndex index = inbox->indexAt(at);
    if (!index.isValid()) return;
    inbox->selectRow(index.row());
    popup->popup(inbox->viewport()->mapToGlobal(at));
  });
}

void WindowUtama::updateCount(Tab tab) {
  if (tab == Tab::Terminal) return;
  long n = 0;
  if (!ledra::access(folderFile(tab)).count(n).ok()) n = 0;
  counts_[static_cast<int>(tab)]->setText(QString::number(n));
}

void WindowUtama::refreshFolder(Tab tab) {
  if (tab == Tab::Terminal) return;
  lists_[static_cast<int>(tab)]->refresh();
  updateCount(tab);
  showCurrentText(tab);
}

void WindowUtama::showCurrentText(Tab tab) {
  QPlainTextEdit* box = texts_[static_cast<int>(tab)];
  if (!box) return;
  framework::RecordListView* view = lists_[static_cast<int>(tab)];
  const ledra::FileDecl& decl = ledra::declaration(folderFile(tab));
  ledra::RecordBuffer record(decl);
  const int row = view->currentRow();
  if (row < 0 || !view->recordModel()->recordAt(row, record).ok()) {
    box->clear();
    return;
  }
  box->setPlainText(QString::fromStdString(record.text(record.field(decl.prefix + ":TEXT"))));
}

void WindowUtama::tabChanged(int index) {
  const Tab tab = static_cast<Tab>(index);
  if (tab == Tab::Terminal) {
    // Typing AT commands by hand: the idle probe would interleave its own.
    stopTimer();
    return;
  }
  refreshFolder(tab);
  if (opened_) startTimer();
}

void WindowUtama::showFolder(Tab tab) {
  sheet_->setCurrentIndex(static_cast<int>(tab));
  if (tab != Tab::Terminal) lists_[static_cast<int>(tab)]->setFocus();
}

}  // namespace tirva
