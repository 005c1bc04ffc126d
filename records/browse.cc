// Ordered, paged reads for list windows, through the connection of the
// access object that holds the file open (see ledra/browse.h).
//
// Pages are read with LIMIT/OFFSET in the chosen order. With an order that
// follows a key (the lists' default orders) SQLite walks the key's index and
// the cost of a page grows only with its offset; with another order SQLite
// sorts, keeping just offset+limit rows. Either way nothing holds more than a
// page in memory, and no statement outlives a call, so the access object's
// own reads and writes are never blocked by a browse.
#include "ledra/browse.h"

#include <sqlite3.h>

#include <algorithm>
#include <mutex>

#include "collation.h"
#include "driver.h"
#include "sql.h"
#include "text_holds.h"

namespace ledra {

struct BrowseConnection {
  OpenConnection open;
};

namespace {

// LIKE pattern for a literal text: %, _ and the escape character itself are
// escaped, so user input never acts as a wildcard.
std::string likeLiteral(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '%' || c == '_' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// The column folded as the key order folds letters (not only ASCII, as LIKE
// would), for matching a folded text inside it.
std::string foldedColumn(const FieldDecl& f) {
  return std::string(kFoldFunctionName) + "(" + quoteIdentifier(f.column) + ")";
}

// Runs a "SELECT count(*) ..." statement; `n` is set only when it answers.
Status countOf(sqlite3* db, const std::string& sql, const std::vector<SqlValue>& params, long& n) {
  Statement st(db, sql);
  if (!st.ok()) return st.error();
  bindValues(st.get(), 1, params);
  if (sqlite3_step(st.get()) != SQLITE_ROW) return st.error();
  n = static_cast<long>(sqlite3_column_int64(st.get(), 0));
  return Status::Ok();
}

// The access object's connection; opens the file physically when it is
// counted open but not yet opened (lazy open).
Status connectFile(FileManager& file, BrowseConnection& c) {
  if (file.file().kind != StorageKind::RecordStore) return Status::Error(kNotSupported, errorText(kNotSupported));
  if (file.opened() <= 0) return Status::Error(kFileNotOpen, errorText(kFileNotOpen));
  if (!file.physicallyOpen() && file.useFile() != 0) return Status::Error(kFileNotOpen, errorText(kFileNotOpen));
  if (!findOpenConnection(file.fileName(), c.open)) return Status::Error(kFileNotOpen, errorText(kFileNotOpen));
  return Status::Ok();
}

// " WHERE ..." for the filter (and an extra condition), with its parameters.
std::string whereClause(const FileDecl& d, const BrowseFilter& filter, const std::string& extra,
                        std::vector<SqlValue>& params) {
  std::vector<std::string> parts;
  if (filter.field >= 0 && filter.field < static_cast<int>(d.fields.size()) && !filter.text.empty()) {
    parts.push_back(foldedColumn(d.fields[filter.field]) + " LIKE ? ESCAPE '\\'");
    const std::string lit = likeLiteral(foldForMatch(filter.text));
    params.emplace_back(filter.match == BrowseFilter::Match::Contains ? "%" + lit + "%" : lit + "%");
  }
  if (!extra.empty()) parts.push_back(extra);
  std::string s;
  for (std::size_t i = 0; i < parts.size(); ++i) s += (i ? " AND (" : " WHERE (") + parts[i] + ")";
  return s;
}

}  // namespace

Browse::Browse(FileManager& file) : file_(&file) {}

Status Browse::connect(BrowseConnection& c) const { return connectFile(*file_, c); }

Status Browse::count(long& rows) const { return countRows(-1, rows); }

Status Browse::countUpTo(long limit, long& rows) const { return countRows(std::max(limit, 0L), rows); }

// A plain count(*) lets SQLite count a b-tree without reading its rows; a
// limited count reads at most `limit` rows. `limit` < 0: no limit.
Status Browse::countRows(long limit, long& rows) const {
  rows = 0;
  BrowseConnection c;
  Status s = connect(c);
  if (!s.ok()) return s;
  const FileDecl& d = file_->file();
  std::vector<SqlValue> params;
  const std::string from = quoteIdentifier(d.table) + whereClause(d, filter_, "", params);
  std::string sql = "SELECT count(*) FROM " + from;
  if (limit >= 0) {
    sql = "SELECT count(*) FROM (SELECT 1 FROM " + from + " LIMIT ?)";
    params.emplace_back(static_cast<std::int64_t>(limit));
  }
  std::lock_guard<std::recursive_mutex> g(*c.open.mutex);
  return countOf(c.open.db, sql, params, rows);
}

Status Browse::page(long first, int limit, int maxChars, std::vector<BrowseRow>& out, long total) const {
  out.clear();
  if (first < 0 || limit <= 0) return Status::Ok();
  BrowseConnection c;
  Status s = connect(c);
  if (!s.ok()) return s;
  const FileDecl& d = file_->file();
  // OFFSET walks the rows it skips: past the middle, skip from the end.
  const bool reversed = total > 0 && first > total / 2 && first < total;
  long offset = first;
  if (reversed) {
    const long end = std::min(total, first + limit);
    limit = static_cast<int>(end - first);
    offset = total - end;
  }
  std::vector<SqlValue> params;
  std::string sql = "SELECT " + rowColumns(d, maxChars) + " FROM " + quoteIdentifier(d.table) +
                    whereClause(d, filter_, "", params) + orderByClause(d, order_, reversed) + " LIMIT ? OFFSET ?";
  params.emplace_back(static_cast<std::int64_t>(limit));
  params.emplace_back(static_cast<std::int64_t>(offset));
  std::lock_guard<std::recursive_mutex> g(*c.open.mutex);
  Statement st(c.open.db, sql);
  if (!st.ok()) return st.error();
  bindValues(st.get(), 1, params);
  int rc;
  while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
    BrowseRow row{sqlite3_column_int64(st.get(), 0), RecordBuffer(d)};
    loadRecord(st.get(), 1, row.record);
    out.push_back(std::move(row));
  }
  if (rc != SQLITE_DONE) return st.error();
  if (reversed) std::reverse(out.begin(), out.end());
  return Status::Ok();
}

Status Browse::record(std::int64_t rowid, RecordBuffer& out) const {
  BrowseConnection c;
  Status s = connect(c);
  if (!s.ok()) return s;
  const FileDecl& d = file_->file();
  std::lock_guard<std::recursive_mutex> g(*c.open.mutex);
  Statement st(c.open.db, "SELECT " + rowColumns(d) + " FROM " + quoteIdentifier(d.table) + " WHERE rowid = ?");
  if (!st.ok()) return st.error();
  sqlite3_bind_int64(st.get(), 1, rowid);
  const int rc = sqlite3_step(st.get());
  if (rc == SQLITE_DONE) return Status::Error(kRecordNotAvailable, errorText(kRecordNotAvailable));
  if (rc != SQLITE_ROW) return st.error();
  loadRecord(st.get(), 1, out);
  return Status::Ok();
}

Status Browse::rowOf(std::int64_t rowid, long& row) const {
  row = -1;
  BrowseConnection c;
  Status s = connect(c);
  if (!s.ok()) return s;
  const FileDecl& d = file_->file();
  std::lock_guard<std::recursive_mutex> g(*c.open.mutex);

  // Is it listed at all (it exists and passes the filter)?
  std::vector<SqlValue> params;
  std::string sql = "SELECT " + rowColumns(d) + " FROM " + quoteIdentifier(d.table) +
                    whereClause(d, filter_, "rowid = ?", params);
  params.emplace_back(rowid);
  RecordBuffer values(d);
  {
    Statement st(c.open.db, sql);
    if (!st.ok()) return st.error();
    bindValues(st.get(), 1, params);
    const int rc = sqlite3_step(st.get());
    if (rc == SQLITE_DONE) return Status::Ok();
    if (rc != SQLITE_ROW) return st.error();
    loadRecord(st.get(), 1, values);
  }

  // Count the rows before it: (t1 before v1) OR (t1 = v1 AND t2 before v2)
  // ... OR (all equal AND rowid < r).
  std::vector<SqlValue> before;
  std::string cond, equal;
  for (const BrowseTerm& t : order_) {
    const std::string e = orderExpr(d.fields[t.field]);
    cond += (cond.empty() ? "(" : " OR (") + equal + e + (t.descending ? " > ?" : " < ?") + ")";
    for (const BrowseTerm& p : order_) {
      if (&p == &t) break;
      before.push_back(fieldValue(values, p.field));
    }
    before.push_back(fieldValue(values, t.field));
    equal += e + " = ? AND ";
  }
  cond += (cond.empty() ? "(" : " OR (") + equal + "rowid < ?)";
  for (const BrowseTerm& p : order_) before.push_back(fieldValue(values, p.field));
  before.emplace_back(rowid);

  std::vector<SqlValue> all;
  sql = "SELECT count(*) FROM " + quoteIdentifier(d.table) + whereClause(d, filter_, cond, all);
  all.insert(all.end(), before.begin(), before.end());
  return countOf(c.open.db, sql, all, row);
}

Status Browse::firstStartingWith(int field, std::string_view text, std::int64_t& rowid) const {
  rowid = 0;
  BrowseConnection c;
  Status s = connect(c);
  if (!s.ok()) return s;
  const FileDecl& d = file_->file();
  if (field < 0 || field >= static_cast<int>(d.fields.size()))
    return Status::Error(kNotSupported, errorText(kNotSupported));
  std::vector<SqlValue> params;
  std::string sql = "SELECT rowid FROM " + quoteIdentifier(d.table) +
                    whereClause(d, filter_, foldedColumn(d.fields[field]) + " LIKE ? ESCAPE '\\'", params) +
                    orderByClause(d, order_) + " LIMIT 1";
  params.emplace_back(likeLiteral(foldForMatch(text)) + "%");
  std::lock_guard<std::recursive_mutex> g(*c.open.mutex);
  Statement st(c.open.db, sql);
  if (!st.ok()) return st.error();
  bindValues(st.get(), 1, params);
  const int rc = sqlite3_step(st.get());
  if (rc == SQLITE_ROW) rowid = sqlite3_column_int64(st.get(), 0);
  else if (rc != SQLITE_DONE) return st.error();
  return Status::Ok();
}

Status Browse::eachHolding(int field, std::string_view text,
                           const std::function<Status(const RecordBuffer&)>& visit) const {
  BrowseConnection c;
  Status s = connect(c);
  if (!s.ok()) return s;
  const FileDecl& d = file_->file();
  if (field < 0 || field >= static_cast<int>(d.fields.size()) || !d.fields[field].isText())
    return Status::Error(kNotSupported, errorText(kNotSupported));
  std::vector<SqlValue> params;
  const std::string holds = std::string(kHoldsFunctionName) + "(" + quoteIdentifier(d.fields[field].column) + ", ?, ?)";
  const std::string sql = "SELECT " + rowColumns(d) + " FROM " + quoteIdentifier(d.table) +
                          whereClause(d, filter_, holds, params) + " ORDER BY rowid";
  params.emplace_back(std::string(text));
  params.emplace_back(static_cast<std::int64_t>(d.fields[field].maxChars));
  std::lock_guard<std::recursive_mutex> g(*c.open.mutex);
  Statement st(c.open.db, sql);
  if (!st.ok()) return st.error();
  bindValues(st.get(), 1, params);
  RecordBuffer record(d);
  int rc;
  while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
    loadRecord(st.get(), 1, record);
    s = visit(record);
    if (!s.ok()) return s;
  }
  return rc == SQLITE_DONE ? Status::Ok() : st.error();
}

Status lookupTexts(FileManager& file, int match, const std::vector<std::string>& values, int result,
                   std::vector<std::string>& out) {
  out.assign(values.size(), std::string());
  BrowseConnection c;
  Status s = connectFile(file, c);
  if (!s.ok()) return s;
  const FileDecl& d = file.file();
  if (match < 0 || result < 0 || match >= static_cast<int>(d.fields.size()) ||
      result >= static_cast<int>(d.fields.size()))
    return Status::Error(kNotSupported, errorText(kNotSupported));
  // Compared under the key collation so the match key's index serves it; one
  // statement for all values.
  const std::string sql = "SELECT " + quoteIdentifier(d.fields[result].column) + " FROM " + quoteIdentifier(d.table) + " WHERE " +
                          orderExpr(d.fields[match]) + " = ? ORDER BY rowid LIMIT 1";
  std::lock_guard<std::recursive_mutex> g(*c.open.mutex);
  Statement st(c.open.db, sql);
  if (!st.ok()) return st.error();
  for (std::size_t i = 0; i < values.size(); ++i) {
    sqlite3_reset(st.get());
    sqlite3_bind_text(st.get(), 1, values[i].data(), static_cast<int>(values[i].size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(st.get());
    if (rc == SQLITE_ROW) {
      const unsigned char* t = sqlite3_column_text(st.get(), 0);
      if (t) out[i].assign(reinterpret_cast<const char*>(t), static_cast<std::size_t>(sqlite3_column_bytes(st.get(), 0)));
    } else if (rc != SQLITE_DONE) {
      return st.error();
    }
  }
  return Status::Ok();
}

Status lookupText(FileManager& file, int match, std::string_view value, int result, std::string& out) {
  std::vector<std::string> found;
  Status s = lookupTexts(file, match, {std::string(value)}, result, found);
  out = found.empty() ? std::string() : found.front();
  return s;
}

}  // namespace ledra
