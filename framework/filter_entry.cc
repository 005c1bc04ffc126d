#include "framework/filter_entry.h"

#include <QKeyEvent>

namespace framework {

FilterEntry::FilterEntry(RecordListView* list, std::string field, Mode mode, QWidget* parent)
    : QLineEdit(parent), list_(list), field_(std::move(field)), mode_(mode) {
  connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (!onAccept_) apply(text);
  });
}

void FilterEntry::keyPressEvent(QKeyEvent* event) {
  if (onAccept_ && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
    apply(text());
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void FilterEntry::focusOutEvent(QFocusEvent* event) {
  if (onAccept_) apply(text());
  QLineEdit::focusOutEvent(event);
}

void FilterEntry::apply(const QString& typed) {
  if (!list_ || !list_->recordModel()) return;
  const QString text = significant_ > 0 ? typed.left(significant_) : typed;
  RecordListModel* model = list_->recordModel();
  if (mode_ == Mode::Narrow) {
    // The first match is highlighted: finding where the previous record went
    // would cost two more passes over a large file for every filter.
    model->setFilter(field_, text);
    if (model->rowCount() > 0) list_->selectRow(0);
    return;
  }
  if (text.isEmpty()) return;
  const int row = model->locate(field_, text);
  if (row >= 0) list_->selectRow(row);
}

}  // namespace framework
