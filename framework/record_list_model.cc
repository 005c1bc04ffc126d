// The record list: pages of rows read through ledra::Browse, a bounded cache
// of them, and per-page lookups for columns such as "Kontak".
#include "framework/record_list_model.h"

#include <QBrush>
#include <algorithm>
#include <map>
#include <stdexcept>

#include "framework/sort_memory.h"
#include "ledra/browse.h"
#include "ledra/module.h"

namespace framework {

struct RecordListModel::Page {
  int index = 0;
  std::vector<ledra::BrowseRow> rows;
  // (column, own value) -> looked-up text; one lookup per value and page.
  mutable std::map<std::pair<int, std::string>, QString> lookups;
};

namespace {

int fieldIndexOrThrow(const ledra::FileDecl& d, const std::string& name) {
  const int i = d.fieldIndex(name);
  if (i < 0) throw std::invalid_argument("no field " + name + " in " + d.label);
  return i;
}

}  // namespace

RecordListModel::RecordListModel(ledra::FileId file, std::vector<Column> columns, QObject* parent)
    : QAbstractTableModel(parent), file_(file), columns_(std::move(columns)) {
  const ledra::FileDecl& d = ledra::declaration(file_);
  for (const Column& c : columns_) {
    fieldOf_.push_back(fieldIndexOrThrow(d, c.field));
    if (c.lookup) {
      const ledra::FileDecl& other = ledra::declaration(c.lookup->file);
      fieldIndexOrThrow(other, c.lookup->matchField);
      fieldIndexOrThrow(other, c.lookup->resultField);
      // The lookup file is counted open for the model's life, so the lookup
      // works even when the window did not open it.
      if (std::find(openedLookups_.begin(), openedLookups_.end(), c.lookup->file) == openedLookups_.end()) {
        if (ledra::access(c.lookup->file).open() == 0) openedLookups_.push_back(c.lookup->file);
      }
    }
  }
  browse_ = std::make_unique<ledra::Browse>(ledra::access(file_));
  reload();
}

RecordListModel::~RecordListModel() {
  for (ledra::FileId f : openedLookups_) ledra::access(f).close();
}

void RecordListModel::setDefaultOrder(const QString& keyOrOrder) {
  const ledra::FileDecl& d = ledra::declaration(file_);
  std::vector<SortTerm> terms;
  const int key = d.keyIndex(keyOrOrder.toStdString());
  if (key >= 0) {
    for (const ledra::KeyComponent& c : d.keys[key].components) terms.push_back({d.fields[c.field].name, c.descending});
  } else {
    terms = parseSortText(keyOrOrder.toStdString(), d);
  }
  defaultOrder_ = terms;
  setOrder({});
}

void RecordListModel::setOrder(std::vector<SortTerm> terms) {
  const ledra::FileDecl& d = ledra::declaration(file_);
  std::vector<SortTerm> valid;
  for (const SortTerm& t : terms)
    if (d.fieldIndex(t.field) >= 0) valid.push_back({d.fields[d.fieldIndex(t.field)].name, t.descending});
  order_ = valid.empty() ? defaultOrder_ : valid;
  std::vector<ledra::BrowseTerm> browseTerms;
  for (const SortTerm& t : order_) browseTerms.push_back({d.fieldIndex(t.field), t.descending});
  browse_->setOrder(std::move(browseTerms));
  reload();
  emit orderChanged();
}

void RecordListModel::sort(int column, Qt::SortOrder order) {
  if (column < 0 || column >= static_cast<int>(columns_.size())) return;
  // A lookup column sorts by its own field: the looked-up text lives in
  // another file.
  sortColumn_ = column;
  setOrder({{columns_[column].field, order == Qt::DescendingOrder}});
}

int RecordListModel::sortColumn() const {
  if (order_.empty()) return -1;
  const ledra::FileDecl& d = ledra::declaration(file_);
  const int field = d.fieldIndex(order_.front().field);
  if (sortColumn_ >= 0 && sortColumn_ < static_cast<int>(columns_.size()) && fieldOf_[sortColumn_] == field)
    return sortColumn_;
  for (std::size_t i = 0; i < columns_.size(); ++i)
    if (fieldOf_[i] == field && !columns_[i].lookup) return static_cast<int>(i);
  return -1;
}

Qt::SortOrder RecordListModel::sortOrder() const {
  return !order_.empty() && order_.front().descending ? Qt::DescendingOrder : Qt::AscendingOrder;
}

void RecordListModel::setFilter(const std::string& field, const QString& text) {
  const ledra::FileDecl& d = ledra::declaration(file_);
  ledra::BrowseFilter f;
  if (!text.isEmpty()) {
    f.field = fieldIndexOrThrow(d, field);
    f.text = text.toStdString();
    f.match = ledra::BrowseFilter::Match::Contains;
  }
  filtered_ = f.field >= 0;
  browse_->setFilter(std::move(f));
  reload();
}

int RecordListModel::locate(const std::string& field, const QString& text) {
  const ledra::FileDecl& d = ledra::declaration(file_);
  std::int64_t rowid = 0;
  lastError_ = browse_->firstStartingWith(fieldIndexOrThrow(d, field), text.toStdString(), rowid);
  if (!lastError_.ok() || rowid == 0) return -1;
  return rowOf(rowid);
}

void RecordListModel::setRowColour(RowColour hook) {
  rowColour_ = std::move(hook);
  if (listed() > 0) emit dataChanged(index(0, 0), index(static_cast<int>(listed()) - 1, columnCount() - 1));
}

void RecordListModel::refresh() { reload(); }

// The count is read when first asked for, so setting up a list (columns,
// default order, remembered sort) counts the file once.
void RecordListModel::reload() {
  beginResetModel();
  cache_.clear();
  count_ = -1;
  listed_ = -1;
  endResetModel();
}

long RecordListModel::listed() const {
  if (listed_ >= 0) return listed_;
  if (count_ < 0 && filtered_) {
    // A filter typed to find something usually matches a few hundred rows
    // at most: reading up to kFilterProbeRows of them tells the count, one
    // pass over the file instead of two, and fills the first pages.
    std::vector<ledra::BrowseRow> rows;
    if (browse_->page(0, kFilterProbeRows, kDisplayChars, rows, 0).ok() &&
        static_cast<int>(rows.size()) < kFilterProbeRows) {
      count_ = static_cast<long>(rows.size());
      cache_.clear();
      static_assert(kFilterProbeRows / kPageRows <= kCachedPages, "the probe's pages fit in the cache");
      for (std::size_t at = 0; at < rows.size(); at += kPageRows) {
        auto p = std::make_unique<Page>();
        p->index = static_cast<int>(at / kPageRows);
        const auto end = rows.begin() + static_cast<std::ptrdiff_t>(std::min(rows.size(), at + kPageRows));
        p->rows.assign(std::make_move_iterator(rows.begin() + static_cast<std::ptrdiff_t>(at)),
                       std::make_move_iterator(end));
        cache_.push_back(std::move(p));
      }
    }
  }
  if (count_ >= 0) return listed_ = count_;
  // Counting stops one row past kListedAtOnce: a file that size is listed
  // whole, a larger one in two steps.
  long n = 0;
  lastError_ = browse_->countUpTo(kListedAtOnce + 1, n);
  if (!lastError_.ok()) n = 0;
  if (n <= kListedAtOnce) count_ = n;
  return listed_ = std::min<long>(n, kListedAtOnce);
}

long RecordListModel::total() const {
  if (count_ < 0) {
    long n = 0;
    lastError_ = browse_->count(n);
    count_ = lastError_.ok() ? n : 0;
  }
  return count_;
}

bool RecordListModel::listsAll() const { return listed() == count_; }

// One reset rather than a row insertion: a view takes a million new rows
// far faster as a reset. The rows listed before keep their places, and the
// view puts its current row and scroll position back (listedAll()).
void RecordListModel::listAll() {
  const long told = listed();
  const long all = total();
  if (all == told) return;
  emit aboutToListAll();
  beginResetModel();
  listed_ = all;
  endResetModel();
  emit listedAll();
}

bool RecordListModel::isListed(int row) {
  if (row < 0) return false;
  if (row >= listed()) listAll();
  return row < listed();
}

const RecordListModel::Page* RecordListModel::page(int pageIndex) const {
  for (auto it = cache_.begin(); it != cache_.end(); ++it) {
    if ((*it)->index == pageIndex) {
      if (it + 1 != cache_.end()) std::rotate(it, it + 1, cache_.end());  // most recently used last
      return cache_.back().get();
    }
  }
  auto p = std::make_unique<Page>();
  p->index = pageIndex;
  ledra::Status s = browse_->page(static_cast<long>(pageIndex) * kPageRows, kPageRows, kDisplayChars, p->rows, count_);
  if (!s.ok()) {
    lastError_ = s;
    return nullptr;
  }
  if (static_cast<int>(cache_.size()) >= kCachedPages) cache_.erase(cache_.begin());
  cache_.push_back(std::move(p));
  return cache_.back().get();
}

const ledra::RecordBuffer* RecordListModel::cachedRecord(int row) {
  if (!isListed(row)) return nullptr;
  const Page* p = page(row / kPageRows);
  const int at = row % kPageRows;
  if (!p || at >= static_cast<int>(p->rows.size())) return nullptr;
  return &p->rows[at].record;
}

std::int64_t RecordListModel::rowidAt(int row) {
  if (!isListed(row)) return 0;
  const Page* p = page(row / kPageRows);
  const int at = row % kPageRows;
  if (!p || at >= static_cast<int>(p->rows.size())) return 0;
  return p->rows[at].rowid;
}

int RecordListModel::rowOf(std::int64_t rowid) {
  if (rowid <= 0) return -1;
  long row = -1;
  lastError_ = browse_->rowOf(rowid, row);
  return lastError_.ok() ? static_cast<int>(row) : -1;
}

ledra::Status RecordListModel::recordAt(int row, ledra::RecordBuffer& out) {
  const std::int64_t rowid = rowidAt(row);
  if (rowid == 0) return ledra::Status::Error(ledra::kRecordNotAvailable, ledra::errorText(ledra::kRecordNotAvailable));
  return browse_->record(rowid, out);
}

// A lookup column's texts are found for the whole page at the first miss:
// one statement for the page's distinct values.
QString RecordListModel::lookupText(int column, const ledra::RecordBuffer& record, const Page& page) const {
  const Column& c = columns_[column];
  const ledra::Field own{fieldOf_[column]};
  auto it = page.lookups.find({column, record.text(own)});
  if (it != page.lookups.end()) return it->second;
  std::vector<std::string> values;
  for (const ledra::BrowseRow& r : page.rows) {
    std::string v = r.record.text(own);
    if (!v.empty() && !page.lookups.count({column, v})) {
      page.lookups.emplace(std::make_pair(column, v), QString());
      values.push_back(std::move(v));
    }
  }
  page.lookups.emplace(std::make_pair(column, record.text(own)), QString());  // empty stays empty
  const ledra::FileDecl& other = ledra::declaration(c.lookup->file);
  std::vector<std::string> found;
  ledra::Status s = ledra::lookupTexts(ledra::access(c.lookup->file), other.fieldIndex(c.lookup->matchField), values,
                                       other.fieldIndex(c.lookup->resultField), found);
  if (!s.ok()) lastError_ = s;
  for (std::size_t i = 0; i < values.size() && i < found.size(); ++i)
    page.lookups[{column, values[i]}] = QString::fromStdString(found[i]);
  return page.lookups[{column, record.text(own)}];
}

int RecordListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : static_cast<int>(listed()); }

int RecordListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant RecordListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= listed() || index.column() >= static_cast<int>(columns_.size())) return {};
  if (role != Qt::DisplayRole && role != Qt::ForegroundRole && role != Qt::TextAlignmentRole &&
      role != Qt::ToolTipRole)
    return {};
  const Column& c = columns_[index.column()];
  if (role == Qt::TextAlignmentRole)
    return c.format == Format::Number ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
  const Page* p = page(index.row() / kPageRows);
  const int at = index.row() % kPageRows;
  if (!p || at >= static_cast<int>(p->rows.size())) return {};
  const ledra::RecordBuffer& record = p->rows[at].record;
  if (role == Qt::ForegroundRole) {
    if (!rowColour_) return {};
    const auto colour = rowColour_(record);
    return colour ? QVariant(QBrush(*colour)) : QVariant();
  }
  QString text;
  if (c.lookup) {
    text = lookupText(index.column(), record, *p);
  } else {
    const ledra::Field f{fieldOf_[index.column()]};
    if (record.declaration().fields[f.index].isText()) text = QString::fromStdString(record.textRef(f));
    else text = formatNumber(record.number(f), c.format);
  }
  if (role == Qt::ToolTipRole) return text.size() > c.widthChars ? QVariant(text) : QVariant();
  // One line per row: the line breaks of an SMS show as blanks.
  text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  return text;
}

QVariant RecordListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
      section >= static_cast<int>(columns_.size()))
    return {};
  return columns_[section].title;
}

}  // namespace framework
