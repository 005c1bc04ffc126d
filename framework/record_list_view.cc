#include "framework/record_list_view.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

#include "framework/sort_memory.h"
#include "ledra/layout.h"

namespace framework {

RecordListView::RecordListView(QWidget* parent) : QTableView(parent) {
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Tab leaves the list for the next control, as in every other control; a
  // table would move between its cells and keep the keyboard in it.
  setTabKeyNavigation(false);
  setWordWrap(false);
  setSortingEnabled(false);  // header clicks are handled here, not by QTableView
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  horizontalHeader()->setSectionsClickable(true);
  horizontalHeader()->setSortIndicatorShown(true);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setStretchLastSection(false);
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &RecordListView::onHeaderClicked);
}

void RecordListView::setRecordModel(RecordListModel* model) {
  model_ = model;
  setModel(model);
  applyColumns();
  connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current, const QModelIndex&) {
            emit currentRecordChanged(current.isValid() && model_ ? model_->rowidAt(current.row()) : 0);
          });
  connect(model, &RecordListModel::orderChanged, this, [this]() {
    if (!model_) return;
    const int column = model_->sortColumn();
    if (column >= 0) horizontalHeader()->setSortIndicator(column, model_->sortOrder());
    else horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  });
  // Listing the rest of a large file keeps the place in the list.
  connect(model, &RecordListModel::aboutToListAll, this, [this] {
    keptRow_ = currentRow();
    keptScroll_ = verticalScrollBar()->value();
  });
  connect(model, &RecordListModel::listedAll, this, [this] {
    if (keptRow_ >= 0) setCurrent(keptRow_, false);
    verticalScrollBar()->setValue(keptScroll_);
  });
  emit model->orderChanged();
  if (model->rowCount() > 0) selectRow(0);
}

bool RecordListView::currentRecord(ledra::RecordBuffer& out) const {
  const int row = currentRow();
  return row >= 0 && model_ && model_->recordAt(row, out).ok();
}

void RecordListView::applyColumns() {
  if (!model_) return;
  const int charWidth = fontMetrics().horizontalAdvance(QLatin1Char('0'));
  const auto& columns = model_->columns();
  for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
    // Hidden columns have zero width; they still sort and hold values.
    setColumnHidden(i, columns[i].hidden);
    if (!columns[i].hidden) {
      const int title = fontMetrics().horizontalAdvance(columns[i].title) + 24;  // room for the sort arrow
      setColumnWidth(i, std::max(title, charWidth * columns[i].widthChars + 8));
    }
  }
}

void RecordListView::rememberSort(ledra::IniFile* ini, const QString& section, int controlNumber) {
  ini_ = ini;
  section_ = section;
  controlNumber_ = controlNumber;
  if (!ini_ || !model_) return;
  const auto terms = loadSort(*ini_, section_, controlNumber_, ledra::declaration(model_->file()));
  if (terms.empty()) return;
  model_->setOrder(terms);
  if (model_->rowCount() > 0) selectRow(0);
}

void RecordListView::onHeaderClicked(int column) {
  if (!model_) return;
  // The same header again reverses the order; another header starts ascending.
  Qt::SortOrder order = Qt::AscendingOrder;
  if (model_->sortColumn() == column && model_->sortOrder() == Qt::AscendingOrder) order = Qt::DescendingOrder;
  const std::int64_t current = currentRowid();
  model_->sort(column, order);
  if (!selectRowid(current) && model_->rowCount() > 0) selectRow(0);
  if (ini_) (void)saveSort(*ini_, section_, controlNumber_, model_->order());
}

int RecordListView::currentRow() const {
  const QModelIndex i = currentIndex();
  return i.isValid() ? i.row() : -1;
}

std::int64_t RecordListView::currentRowid() const {
  const int row = currentRow();
  return row >= 0 && model_ ? model_->rowidAt(row) : 0;
}

bool RecordListView::selectRow(int row) {
  if (!model_ || !model_->isListed(row)) return false;
  setCurrent(row, true);
  return true;
}

void RecordListView::setCurrent(int row, bool scroll) {
  int column = 0;
  while (column < model_->columnCount() - 1 && isColumnHidden(column)) ++column;
  const QModelIndex i = model_->index(row, column);
  setCurrentIndex(i);
  selectionModel()->select(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  if (scroll) scrollTo(i);
}

bool RecordListView::selectRowid(std::int64_t rowid) {
  if (!model_ || rowid <= 0) return false;
  return selectRow(model_->rowOf(rowid));
}

// The first rows of a large file are painted first; the rest are listed
// right after, so the scroll bar soon spans the whole file.
void RecordListView::paintEvent(QPaintEvent* event) {
  QTableView::paintEvent(event);
  if (!model_ || listAllPosted_ || model_->listsAll()) return;
  listAllPosted_ = true;
  QTimer::singleShot(0, this, [this] {
    listAllPosted_ = false;
    if (model_) model_->listAll();
  });
}

// Keys that move towards the end (Ctrl+End, Page Down, Down) see every row.
void RecordListView::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (model_ && (key == Qt::Key_End || key == Qt::Key_PageDown || key == Qt::Key_Down)) model_->listAll();
  QTableView::keyPressEvent(event);
}

void RecordListView::refresh() {
  if (!model_) return;
  const std::int64_t rowid = currentRowid();
  const int row = currentRow();
  model_->refresh();
  if (selectRowid(rowid) || selectRow(std::max(row, 0))) return;
  const int count = model_->rowCount();
  if (count > 0) selectRow(count - 1);
}

}  // namespace framework
