// The small SQL helper of the record store and the browse queries: quoted
// names, a column as the keys compare it, statements, bound values and
// records read from a row, and the record error of a SQLite result.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "collation.h"
#include "ledra/layout.h"
#include "ledra/record_buffer.h"
#include "ledra/record_errors.h"

struct sqlite3;
struct sqlite3_stmt;

namespace ledra {

// "NAME" - table and column names come from the declarations; a double
// quote inside one is doubled all the same.
inline std::string quoteIdentifier(const std::string& ident) {
  std::string out = "\"";
  for (char c : ident) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

// The column of `f` as keys and list orders compare it: texts under the
// collation of the keys, so that a query can use their indexes.
inline std::string orderExpr(const FieldDecl& f) {
  std::string e = quoteIdentifier(f.column);
  if (f.isText()) e += std::string(" COLLATE ") + kCollationName;
  return e;
}

// "rowid, "A", "B", ..." - the rowid and every field in order, for reading
// whole records; texts cut to `maxChars` characters when it is above 0.
std::string rowColumns(const FileDecl& d, int maxChars = 0);

// " ORDER BY" the terms (anything with .field and .descending: a key's
// components, a list's order), each in its direction, then the rowid so
// that every row has one place; `reversed` runs the same order backwards.
template <typename Terms>
std::string orderByClause(const FileDecl& d, const Terms& terms, bool reversed = false) {
  std::string s = " ORDER BY ";
  for (const auto& t : terms) s += orderExpr(d.fields[t.field]) + (t.descending != reversed ? " DESC, " : ", ");
  return s + (reversed ? "rowid DESC" : "rowid");
}

// A value bound to a "?" of a statement: a number or a text field's value.
using SqlValue = std::variant<std::int64_t, std::string>;

// The value of field `field` of `record`.
SqlValue fieldValue(const RecordBuffer& record, int field);
// Binds `values` to the parameters `first`, first + 1, ... (texts copied).
void bindValues(sqlite3_stmt* st, int first, const std::vector<SqlValue>& values);
// Fills `out` from the statement's columns `first`, first + 1, ... in the
// order of its fields.
void loadRecord(sqlite3_stmt* st, int first, RecordBuffer& out);

// Runs SQL without results; the SQLite result code.
int exec(sqlite3* db, const std::string& sql);

// The record error of SQLite result `rc` on `db`: damaged pages ask for a
// key rebuild, a read-only or busy file is access denied, the rest is a
// store error with SQLite's code and text.
Status sqliteStatus(sqlite3* db, int rc);

// A prepared statement finalized when it goes.
class Statement {
 public:
  Statement(sqlite3* db, const std::string& sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  bool ok() const { return rc_ == 0; }
  sqlite3_stmt* get() const { return st_; }
  // SQLite's code and text of the last failure on the connection.
  Status error() const;

 private:
  sqlite3* db_;
  sqlite3_stmt* st_ = nullptr;
  int rc_;
};

// Statements kept prepared for the life of an open file, in numbered slots.
class StatementSlots {
 public:
  explicit StatementSlots(int count) : slots_(static_cast<std::size_t>(count), nullptr) {}
  ~StatementSlots() { finalizeAll(); }
  StatementSlots(const StatementSlots&) = delete;
  StatementSlots& operator=(const StatementSlots&) = delete;

  // The statement in slot `id`, prepared from makeSql() on first use;
  // nullptr when it does not prepare (the error is on `db`).
  template <typename MakeSql>
  sqlite3_stmt* get(sqlite3* db, int id, MakeSql makeSql) {
    sqlite3_stmt*& st = slots_[static_cast<std::size_t>(id)];
    if (!st) st = prepare(db, makeSql());
    return st;
  }
  void finalizeAll();

 private:
  static sqlite3_stmt* prepare(sqlite3* db, const std::string& sql);
  std::vector<sqlite3_stmt*> slots_;
};

}  // namespace ledra
