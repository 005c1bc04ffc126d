/*
 * Builds and drives one folder tab from a Folder row. The constructor lays out the list, an
 * optional read-only text box, the command buttons and the count label. open() attaches a
 * RecordListModel and, for message folders, keeps the text box in step with the current record.
 * refresh() rereads list, count and text together.
 */
#include "folder_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/record_list_model.h"
#include "framework/record_list_view.h"
#include "ledra/access.h"
#include "ledra/module.h"
#include "message_fields.h"

namespace tirva {

FolderPage::FolderPage(const Folder& folder, const std::vector<framework::Command>& commands, QWidget* parent)
    : QWidget(parent), folder_(folder) {
  setObjectName(folder.page);
  auto* box = new QVBoxLayout(this);
  list_ = new framework::RecordListView(this);
  list_->setObjectName(folder.list);
  // A screen reader names each list and count after its folder.
  list_->setAccessibleName(QString::fromUtf8(folder.title));
  // Stretch 3 against the text box's 1 gives the list three quarters of the height.
  box->addWidget(list_, 3);
  if (folder.text) {
    text_ = new QPlainTextEdit(this);
    text_->setObjectName(folder.text);
    text_->setReadOnly(true);
    box->addWidget(text_, 1);
  }
  auto* row = new QHBoxLayout;
  for (const framework::Command& c : commands) row->addWidget(framework::commandButton(this, c));
  // The stretch pushes the count label to the right end of the button row.
  row->addStretch(1);
  count_ = new QLabel(this);
  count_->setObjectName(folder.count);
  count_->setAccessibleDescription(QStringLiteral("Jumlah ") + QString::fromUtf8(folder.title));
  row->addWidget(count_);
  box->addLayout(row);
}

QString FolderPage::countText() const { return count_->text(); }

void FolderPage::open() {
  model_ = new framework::RecordListModel(folder_.file, folder_.columns(), this);
  model_->setDefaultOrder(QString::fromUtf8(folder_.order));
  list_->setRecordModel(model_);
  // The remembered sort is loaded only when an INI object exists; otherwise the default order
  // stays.
  if (ledra::iniObject()) list_->rememberSort(ledra::iniObject(), QStringLiteral("Window_Utama"), folder_.sortNumber);
  if (text_) {
    connect(list_, &framework::RecordListView::currentRecordChanged, this, [this] { showText(); });
    // Called once directly, so the text box matches the row that is current right after the model
    // is set.
    showText();
  }
}

void FolderPage::close() {
  delete model_;  // the view lets go of a deleted model
  model_ = nullptr;
}

std::optional<ledra::RecordBuffer> FolderPage::highlighted() const {
  // The buffer is built from the folder's file declaration so currentRecord can fill the whole
  // record.
  ledra::RecordBuffer record(ledra::declaration(folder_.file));
  if (!list_->currentRecord(record)) return std::nullopt;
  return record;
}

void FolderPage::refresh() {
  list_->refresh();
  updateCount();
  showText();
}

void FolderPage::updateCount() {
  long n = 0;
  // A failed count shows 0.
  if (!ledra::access(folder_.file).count(n).ok()) n = 0;
  count_->setText(QString::number(n));
}

void FolderPage::showText() {
  if (!text_) return;
  const std::optional<ledra::RecordBuffer> record = highlighted();
  if (!record) {
    text_->clear();
    return;
  }
  // Only message folders reach this line, since text_ exists only for them.
  text_->setPlainText(QString::fromStdString(record->text(messageFields(folder_.file).text)));
}

}  // namespace tirva
