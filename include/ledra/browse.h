// An ordered, paged, read-only query over a record-store file that an access
// object of this process holds open: the rows of a list window.
//
// A browse reads through the connection the access object opened (the same
// SQLite connection, the same file lock), so it sees every write the process
// made, including those of a batch not yet flushed. It never writes and
// keeps no statement between calls, so it never holds the file against the
// access object's own operations.
//
// Order: the terms given (fields of the file, each ascending or descending;
// text fields compare with the store's LEDRA_NOCASE collation, as keys do),
// then the rowid ascending, so equal values come in storage order and every
// row has one place. A filter keeps the rows whose field contains (or starts
// with) a text, ASCII letters compared without case.
//
// Every call needs the file counted open (FileManager::open()); it opens it
// physically when the access object has not yet (lazy open). A file that is
// not open gives kFileNotOpen; CSV and line files give kNotSupported.
// UI thread (the thread of the access object).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ledra/access.h"
#include "ledra/layout.h"
#include "ledra/record_buffer.h"
#include "ledra/record_errors.h"

namespace ledra {

struct BrowseTerm {
  int field;  // index into the file's fields
  bool descending = false;
};

struct BrowseFilter {
  enum class Match { Contains, StartsWith };
  int field = -1;  // -1: no filter
  std::string text;
  Match match = Match::Contains;
};

// One row of a page: its rowid and the record, texts cut to the page's
// character limit.
struct BrowseRow {
  std::int64_t rowid = 0;
  RecordBuffer record;
};

class Browse {
 public:
  explicit Browse(FileManager& file);

  FileManager& file() const { return *file_; }

  void setOrder(std::vector<BrowseTerm> terms) { order_ = std::move(terms); }
  const std::vector<BrowseTerm>& order() const { return order_; }
  void setFilter(BrowseFilter filter) { filter_ = std::move(filter); }
  const BrowseFilter& filter() const { return filter_; }

  // The number of rows (with the filter).
  Status count(long& rows) const;
  // The same, counting no further than `limit`: the cost of a count up to
  // `limit` rows, however large the file.
  Status countUpTo(long limit, long& rows) const;
  // Up to `limit` rows from row `first` (0-based) in order; texts cut to
  // `maxChars` characters (0: whole). `out` is replaced. Given the row count
  // `total` (from count()), a page in the second half is read from the end
  // in the reverse order, so the last page costs what the first does.
  Status page(long first, int limit, int maxChars, std::vector<BrowseRow>& out, long total = -1) const;
  // The full record with `rowid` into `out` (a buffer of this file's
  // layout); kRecordNotAvailable when it is gone.
  Status record(std::int64_t rowid, RecordBuffer& out) const;
  // The 0-based row of `rowid` in order (with the filter); -1 when it is not
  // listed.
  Status rowOf(std::int64_t rowid, long& row) const;
  // The rowid of the first row in order whose `field` starts with `text`
  // (ASCII letters without case); 0 when none.
  Status firstStartingWith(int field, std::string_view text, std::int64_t& rowid) const;
  // Calls `visit` with every record, in storage order and with the filter,
  // whose text field `field` contains `text` exactly (bytes, case kept; the
  // field cut to its width, as a record buffer holds it). The store picks
  // the records, so only the hits are read. Stops at the first status of
  // `visit` that is not Ok and returns it. `visit` must not write this file.
  Status eachHolding(int field, std::string_view text,
                     const std::function<Status(const RecordBuffer&)>& visit) const;

 private:
  Status connect(struct BrowseConnection& c) const;
  Status countRows(long limit, long& rows) const;

  FileManager* file_;
  std::vector<BrowseTerm> order_;
  BrowseFilter filter_;
};

// The text of field `result` of the first record (in storage order) of the
// open file `file` whose field `match` equals `value` (text fields under
// LEDRA_NOCASE); empty when there is none. For lookups such as the contact
// name of a number.
Status lookupText(FileManager& file, int match, std::string_view value, int result, std::string& out);
// The same for many values at once: out[i] for values[i].
Status lookupTexts(FileManager& file, int match, const std::vector<std::string>& values, int result,
                   std::vector<std::string>& out);

}  // namespace ledra
