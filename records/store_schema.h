// The schema of a record-store file, and the checks and repairs on it.
//
// One SQLite database per disk file:
//
//   table               holds
//   ------------------  ------------------------------------------------------
//   <TABLE>             the records: one column per field in declaration
//                       order, TEXT or INTEGER, NOT NULL with '' or 0 as
//                       default; the rowid is the record's storage position
//   one index per key   named after the key; text columns under the
//                       LEDRA_NOCASE collation, DESC for descending parts
//   ledra_meta          name/value pairs: "format" (kStoreFormat), "table"
//                       (the table's name), "owner_salt" and "owner_hash"
//                       (the keyed hash of the owner password the file was
//                       made under, never the password)
//
// The table is named after the label of the file's first declaration.
#pragma once

#include <string>

#include "ledra/layout.h"
#include "ledra/record_errors.h"

struct sqlite3;

namespace ledra {

inline constexpr const char* kStoreFormat = "tirva-ledra 1";

// The SQL that makes the whole schema of `d` in a new, empty database,
// stamped with `salt` and the hash of the current owner password under it,
// as one transaction.
std::string schemaSql(const FileDecl& d, const std::string& salt);

// Sets up a new connection: the key collation, waits on busy files, full
// sync on commit, and deleted texts overwritten rather than left in free
// pages (emptied means gone).
void configureConnection(sqlite3* db);

// Whether the database is a record file of ours for `d`: the format mark,
// the table, the owner password and the columns. Not a database at all, a
// database of something else, another owner and another layout each give
// their own status.
Status checkOurs(sqlite3* db, const FileDecl& d);

// Whether every key of `d` is there as declared (kKeyRebuildNeeded if not).
Status checkKeys(sqlite3* db, const FileDecl& d);

// Drops and makes again every key of `d` on `db`, never renumbering records.
Status rebuildKeysOn(sqlite3* db, const FileDecl& d);

}  // namespace ledra
