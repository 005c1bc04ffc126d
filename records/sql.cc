/*
 * Links records to SQLite. It builds the column list for reading whole records, moves field values
 * between a RecordBuffer and statement parameters or result columns, and turns SQLite result codes
 * into record errors. Values and columns follow the declaration's field order, so each parameter
 * or column number is `first` plus the field index. Statement finalizes one statement when it goes
 * out of scope, while StatementSlots keeps persistent statements, each prepared on first use,
 * until finalizeAll.
 */
#include "sql.h"

#include <sqlite3.h>

namespace ledra {

std::string rowColumns(const FileDecl& d, int maxChars) {
  // The rowid comes first, so a reader of this list loads the fields from column 1.
  std::string s = "rowid";
  for (const FieldDecl& f : d.fields) {
    s += ", ";
    if (f.isText() && maxChars > 0)
      s += "substr(" + quoteIdentifier(f.column) + ", 1, " + std::to_string(maxChars) + ")";
    else
      s += quoteIdentifier(f.column);
  }
  return s;
}

SqlValue fieldValue(const RecordBuffer& record, int field) {
  if (record.declaration().fields[static_cast<std::size_t>(field)].isText()) return record.textRef(Field{field});
  return record.number(Field{field});
}

void bindValues(sqlite3_stmt* st, int first, const std::vector<SqlValue>& values) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    const int n = first + static_cast<int>(i);
    if (const auto* v = std::get_if<std::int64_t>(&values[i])) {
      sqlite3_bind_int64(st, n, *v);
    } else {
      const std::string& t = std::get<std::string>(values[i]);
      // SQLITE_TRANSIENT makes SQLite copy the text, so `values` need not outlive the bind.
      sqlite3_bind_text(st, n, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
    }
  }
}

void loadRecord(sqlite3_stmt* st, int first, RecordBuffer& out) {
  const FileDecl& d = out.declaration();
  for (std::size_t i = 0; i < d.fields.size(); ++i) {
    const int col = first + static_cast<int>(i);
    const Field f{static_cast<int>(i)};
    if (d.fields[i].isText()) {
      const unsigned char* t = sqlite3_column_text(st, col);
      // A NULL column reads as empty text; the length comes from sqlite3_column_bytes, called
      // after sqlite3_column_text.
      out.setText(f, t ? std::string_view(reinterpret_cast<const char*>(t),
                                          static_cast<std::size_t>(sqlite3_column_bytes(st, col)))
                       : std::string_view());
    } else {
      // A NULL number reads as 0, and setNumber then applies the field's type limits.
      out.setNumber(f, sqlite3_column_int64(st, col));
    }
  }
}

int exec(sqlite3* db, const std::string& sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr); }

Status sqliteStatus(sqlite3* db, int rc) {
  // Without a connection, `rc` serves as the extended code and its generic text as the message.
  const int ext = db ? sqlite3_extended_errcode(db) : rc;
  std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  // Masking to the low byte turns an extended code into its primary one, for example
  // SQLITE_BUSY_SNAPSHOT into SQLITE_BUSY.
  switch (rc & 0xFF) {
    case SQLITE_CORRUPT:
      return {kKeyRebuildNeeded, errorText(kKeyRebuildNeeded), ext, msg};
    case SQLITE_READONLY:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return {kAccessDenied, errorText(kAccessDenied), ext, msg};
    default:
      return Status::Store(ext, msg);
  }
}

Statement::Statement(sqlite3* db, const std::string& sql) : db_(db) {
  // A failed prepare makes ok() false and leaves st_ null, which the destructor's finalize
  // accepts.
  rc_ = sqlite3_prepare_v2(db, sql.c_str(), -1, &st_, nullptr);
}

Statement::~Statement() { sqlite3_finalize(st_); }

Status Statement::error() const { return Status::Store(sqlite3_extended_errcode(db_), sqlite3_errmsg(db_)); }

void StatementSlots::finalizeAll() {
  for (sqlite3_stmt*& st : slots_) {
    sqlite3_finalize(st);
    // Nulling the slot makes the next get prepare it again and keeps the destructor's second pass
    // from finalizing twice.
    st = nullptr;
  }
}

sqlite3_stmt* StatementSlots::prepare(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* st = nullptr;
  // A failed prepare returns nullptr and leaves the error on the connection for the caller.
  if (sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK) return nullptr;
  return st;
}

}  // namespace ledra
