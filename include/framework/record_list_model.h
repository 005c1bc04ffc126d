// A list over one record file that reads its rows on demand.
//
// The model shows the records of an open record-store file (the window opens
// it through its access object, ledra::access(id).open(), before building the
// model, and closes it after the model is gone) in an order, with a column
// table. rowCount() is the number of records (with the filter); rows are read
// in pages of kPageRows through ledra::Browse and kept in a small cache of at
// most kCachedPages pages, so a list over 100,000 records costs a few pages of
// memory. Long texts are cut to kDisplayChars characters in the cache;
// recordAt() reads the full record.
//
// A column shows one field of the file ("INB:TANGGAL") in a format, or a
// lookup: the value of a field of another record file whose match field
// equals this record's field (the "Kontak" of a message is CONTACT_ALIAS's
// NAMA where its NO_HANDPHONE equals the message's number; empty when there
// is none; looked up once per number and page). A lookup column sorts by its
// own field (the number), since the looked-up name lives in another file.
//
// Order: setDefaultOrder() takes a key name ("CON:INAMA",
// "SITEM:ITANGGAL_JAM") or an order text as the sort memory writes it
// ("-INB:ID"); the rowid breaks ties. Text fields order without regard to
// letter case (the store's LEDRA_NOCASE collation). sort() on a column puts
// that column first; a second sort() on the same column with the other order
// reverses it (the view does this on header clicks).
//
// A large file is listed in two steps: the view is first told of its first
// kListedAtOnce rows, and of the rest (a count of the file) by listAll(),
// which RecordListView calls right after its first paint and before moving
// to the end. A list over a million records thus opens with one page read
// and without a million rows in the view; rowCount() is the number of rows
// listed so far.
//
// After the window changes the file it calls refresh() (RecordListView's
// refresh keeps the current record selected). Errors of the store come back
// as empty cells; lastError() tells what failed. UI thread only.
#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/formats.h"
#include "ledra/layout.h"
#include "ledra/record_buffer.h"
#include "ledra/record_errors.h"

namespace ledra {
class Browse;
}

namespace framework {

struct Lookup {
  ledra::FileId file;        // CONTACT_ALIAS
  std::string matchField;    // "CONALIAS:NO_HANDPHONE": compared with the column's own field
  std::string resultField;   // "CONALIAS:NAMA": shown
};

struct Column {
  QString title;                 // "Tanggal"
  std::string field;             // "INB:TANGGAL" (for a lookup: the own field matched)
  Format format = Format::Text;
  int widthChars = 10;           // display width in characters
  bool hidden = false;           // zero width
  std::optional<Lookup> lookup;  // shows the looked-up value instead
};

// One term of an order: a field of the file and its direction.
struct SortTerm {
  std::string field;  // "CON:NAMA"
  bool descending = false;
  bool operator==(const SortTerm&) const = default;
};

class RecordListModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  static constexpr int kPageRows = 32;
  static constexpr int kCachedPages = 128;
  static constexpr int kDisplayChars = 200;
  static constexpr int kListedAtOnce = 1000;
  static constexpr int kFilterProbeRows = 256;

  // `file` must be a record-store declaration; columns name its fields.
  // Unknown field names are a program error (std::invalid_argument).
  RecordListModel(ledra::FileId file, std::vector<Column> columns, QObject* parent = nullptr);
  ~RecordListModel() override;

  ledra::FileId file() const { return file_; }
  const std::vector<Column>& columns() const { return columns_; }

  // The order used when no header sort is chosen (also after clearSort()).
  void setDefaultOrder(const QString& keyOrOrder);
  // The current order as terms (the default order's terms when no sort).
  std::vector<SortTerm> order() const { return order_; }
  // Sets the order directly (sort memory); unknown field names are dropped;
  // an empty list restores the default order.
  void setOrder(std::vector<SortTerm> terms);
  // Header sort: column first, in `order`.
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
  // The column the order starts with and its direction; -1 when the order
  // does not start with a column's field.
  int sortColumn() const;
  Qt::SortOrder sortOrder() const;

  // Only records whose `field` contains `text` (letter case ignored for
  // ASCII letters); an empty text removes the filter.
  void setFilter(const std::string& field, const QString& text);
  // The first row (in the current order) whose `field` starts with `text`
  // (letter case ignored for ASCII letters); -1 when none.
  int locate(const std::string& field, const QString& text);

  // Rows whose colour differs from the default (inbox: INB:TD = 1 in red).
  // The hook sees the cached record (texts cut to kDisplayChars).
  using RowColour = std::function<std::optional<QColor>(const ledra::RecordBuffer&)>;
  void setRowColour(RowColour hook);

  // Rereads the count and drops the cache (a model reset).
  void refresh();

  // Lists every row of a large file (rows inserted after the first
  // kListedAtOnce); nothing when all are listed. listsAll() asks without
  // counting.
  void listAll();
  bool listsAll() const;
  // Whether `row` is a row of the list, listing every row first when it
  // lies beyond those listed so far.
  bool isListed(int row);

  // The rowid of a row (0 when out of range) and the row of a rowid in the
  // current order and filter (-1 when the record is gone). A row beyond
  // those listed so far lists them all first, here and in cachedRecord().
  std::int64_t rowidAt(int row);
  int rowOf(std::int64_t rowid);
  // The full record of a row into `out` (a buffer of this file's layout).
  [[nodiscard]] ledra::Status recordAt(int row, ledra::RecordBuffer& out);
  // The cached record of a row (texts cut to kDisplayChars); nullptr when
  // the row cannot be read.
  const ledra::RecordBuffer* cachedRecord(int row);

  const ledra::Status& lastError() const { return lastError_; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 signals:
  // After the order changed through sort() or setOrder().
  void orderChanged();
  // Around listAll()'s model reset: the rows listed before are the same rows
  // in the same places.
  void aboutToListAll();
  void listedAll();

 private:
  struct Page;
  const Page* page(int pageIndex) const;
  QString lookupText(int column, const ledra::RecordBuffer& record, const Page& page) const;
  void reload();
  long listed() const;
  long total() const;

  ledra::FileId file_;
  std::vector<Column> columns_;
  std::vector<int> fieldOf_;  // field index per column
  std::vector<SortTerm> defaultOrder_, order_;
  int sortColumn_ = -1;  // the column last sorted by header
  std::unique_ptr<ledra::Browse> browse_;
  RowColour rowColour_;
  mutable long count_ = -1;   // all rows; -1: not counted since the last reload
  mutable long listed_ = -1;  // rows the view was told of; -1: none since the last reload
  bool filtered_ = false;
  mutable std::vector<std::unique_ptr<Page>> cache_;  // most recently used last
  mutable ledra::Status lastError_;
  std::vector<ledra::FileId> openedLookups_;
};

}  // namespace framework
