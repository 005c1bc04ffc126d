#include "framework/filter_entry.h"

namespace framework {

FilterEntry::FilterEntry(RecordListView* list, std::string field, Mode mode, QWidget* parent)
    : QLineEdit(parent), list_(list), field_(std::move(field)), mode_(mode) {
  connect(this, &QLineEdit::textChanged, this, &FilterEntry::apply);
}

void FilterEntry::apply(const QString& text) {
  if (!list_ || !list_->recordModel()) return;
  RecordListModel* model = list_->recordModel();
  if (mode_ == Mode::Narrow) {
    const std::int64_t current = list_->currentRowid();
    model->setFilter(field_, text);
    if (!list_->selectRowid(current) && model->rowCount() > 0) list_->selectRow(0);
    return;
  }
  if (text.isEmpty()) return;
  const int row = model->locate(field_, text);
  if (row >= 0) list_->selectRow(row);
}

}  // namespace framework
