// The main window's folder lists: their models opened (folder_page.h), red
// inbox rows, what opening a row does, the inbox's pop-up, and what a tab
// change refreshes.
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>

#include "framework/clipboard.h"
#include "framework/record_list_model.h"
#include "framework/record_list_view.h"
#include "framework/row_opener.h"
#include "ledra/module.h"
#include "delivery_reports.h"
#include "folder_page.h"
#include "message_fields.h"
#include "quira/detil_sms.h"
#include "window_utama.h"

namespace tirva {
namespace {

// The highlighted message of a folder list in DETIL_SMS; a sent message
// whose delivery report was asked for with its status and the report's time.
void showMessage(const FolderPage& page) {
  const std::optional<ledra::RecordBuffer> shown = page.highlighted();
  if (!shown) return;
  const ledra::RecordBuffer& r = *shown;
  const MessageFields& m = messageFields(page.folder().file);
  QString delivery;
  if (page.tab() == Tab::SentItem) {
    const Delivery d = deliveryOf(static_cast<std::int32_t>(r.number(ledra::SITEM::ID)));
    if (!d.status.empty())
      delivery = (QString::fromStdString(d.status) + QLatin1Char(' ') +
                  (d.date ? quira::detailDateTime(d.date, d.time) : QString()))
                     .trimmed();
  }
  quira::DETIL_SMS(r.date(m.tanggal), r.time(m.jam), r.text(m.noHandphone), r.text(m.text), delivery);
}

}  // namespace

void WindowUtama::buildLists() {
  for (FolderPage* page : pages_) page->open();
  // Inbox messages marked in their TD field are drawn in red.
  model(Tab::Inbox)->setRowColour(
      [](const ledra::RecordBuffer& r) -> std::optional<QColor> {
        if (r.number(ledra::INB::TD) == 1) return QColor(Qt::red);
        return std::nullopt;
      });

  // A double click or Enter on a row: a contact opens in its form, a
  // message shows whole, a draft opens for editing.
  framework::onRowOpened(list(Tab::Contact), [this] { editContact(); });
  for (Tab tab : {Tab::Inbox, Tab::SentItem, Tab::Trash, Tab::Outbox}) {
    const FolderPage* shown = page(tab);
    framework::onRowOpened(shown->list(), [shown] { showMessage(*shown); });
  }
  framework::onRowOpened(list(Tab::Draft), [this] { editDraft(); });

  // The inbox's right-click menu, only on a message.
  framework::RecordListView* inbox = list(Tab::Inbox);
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
    if (const auto record = selectedRecord(Tab::Inbox))
      framework::setClipboardText(QString::fromStdString(record->text(ledra::INB::NO_HANDPHONE)));
  });
  connect(inbox, &QWidget::customContextMenuRequested, this, [this, inbox, popup](const QPoint& at) {
    const QModelIndex index = inbox->indexAt(at);
    if (!index.isValid()) return;
    inbox->selectRow(index.row());
    popup->popup(inbox->viewport()->mapToGlobal(at));
  });
}

void WindowUtama::refreshFolder(Tab tab) {
  if (FolderPage* p = page(tab)) p->refresh();
}

void WindowUtama::tabChanged(int index) {
  const auto* shown = qobject_cast<FolderPage*>(sheet_->widget(index));
  if (!shown) {
    // Typing AT commands by hand: the idle probe would interleave its own.
    stopTimer();
    return;
  }
  refreshFolder(shown->tab());
  if (opened_) startTimer();
}

void WindowUtama::showFolder(Tab tab) {
  FolderPage* shown = page(tab);
  sheet_->setCurrentWidget(shown ? static_cast<QWidget*>(shown) : terminal_);
  if (shown) shown->list()->setFocus();
}

}  // namespace tirva
