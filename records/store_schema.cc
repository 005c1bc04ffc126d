/*
 * Builds and checks the SQL layout of a record file: one table whose columns are the declared
 * fields, one index per key, and a ledra_meta table holding format, table name, owner salt and
 * owner hash. schemaSql gives the creation script, configureConnection prepares each connection,
 * checkOurs and then checkKeys test an opened file against its declaration, and rebuildKeysOn
 * makes the indexes again. indexSql serves both creation and comparison, so a key counts as
 * unaltered only when the stored SQL text matches exactly.
 */
#include "store_schema.h"

#include <sqlite3.h>

#include <map>

#include "ledra/store.h"
#include "owner_password.h"
#include "sql.h"
#include "text_holds.h"

namespace ledra {
namespace {

std::string columnType(const FieldDecl& f) { return f.isText() ? "TEXT" : "INTEGER"; }

// The expected SQL of each index: compared with sqlite_master to find
// missing or altered keys.
std::string indexSql(const FileDecl& d, const KeyDecl& k) {
  // The text must be built identically every time: checkKeys compares it character by character
  // with the CREATE statement SQLite keeps in sqlite_master.
  std::string s = std::string("CREATE ") + (k.unique ? "UNIQUE " : "") + "INDEX " + quoteIdentifier(k.indexName) +
                  " ON " + quoteIdentifier(d.table) + "(";
  for (std::size_t i = 0; i < k.components.size(); ++i) {
    if (i) s += ", ";
    s += orderExpr(d.fields[k.components[i].field]);
    if (k.components[i].descending) s += " DESC";
  }
  return s + ")";
}

std::string tableSql(const FileDecl& d) {
  std::string s = "CREATE TABLE " + quoteIdentifier(d.table) + "(";
  for (std::size_t i = 0; i < d.fields.size(); ++i) {
    if (i) s += ", ";
    // Every column is NOT NULL with a default, so a record always has a value in each field: ''
    // for text, 0 for numbers.
    s += quoteIdentifier(d.fields[i].column) + " " + columnType(d.fields[i]) + " NOT NULL DEFAULT " +
         (d.fields[i].isText() ? "''" : "0");
  }
  return s + ")";
}

std::string keysSql(const FileDecl& d) {
  std::string s;
  for (const KeyDecl& k : d.keys) s += indexSql(d, k) + ";";
  return s;
}

Status notOurs() {
  return Status::Store(kStoreNotOurs, "The file is a SQLite database but not a record file of this program");
}

Status otherLayout(std::string why) {
  return {kInvalidDeclaration, errorText(kInvalidDeclaration), kStoreNotOurs, std::move(why)};
}

}  // namespace

std::string schemaSql(const FileDecl& d, const std::string& salt) {
  // The whole script runs as one transaction, so the meta rows and the table appear together or
  // not at all.
  std::string sql = "BEGIN IMMEDIATE;"
                    "CREATE TABLE ledra_meta(name TEXT PRIMARY KEY, value TEXT NOT NULL);" +
                    tableSql(d) + ";" + keysSql(d);
  // %Q quotes and escapes each value, so a quote in the table name or salt cannot end the string.
  char* q = sqlite3_mprintf(
      "INSERT INTO ledra_meta VALUES('format', %Q), ('table', %Q), ('owner_salt', %Q), ('owner_hash', %Q);"
      "COMMIT;",
      kStoreFormat, d.table.c_str(), salt.c_str(), ownerHash(ownerPassword(), salt).c_str());
  sql += q;
  sqlite3_free(q);
  return sql;
}

void configureConnection(sqlite3* db) {
  registerCollation(db);
  registerHoldsFunction(db);
  // Another connection's lock is waited on for up to 5000 ms before SQLITE_BUSY is returned.
  sqlite3_busy_timeout(db, 5000);
  sqlite3_extended_result_codes(db, 1);
  // secure_delete overwrites deleted content in the file, so removed records do not linger in
  // freed pages.
  exec(db, "PRAGMA synchronous=FULL; PRAGMA secure_delete=ON");
}

Status checkOurs(sqlite3* db, const FileDecl& d) {
  std::map<std::string, std::string> meta;
  {
    // The first read of the schema tells whether this is a database at all.
    Statement st(db, "SELECT name, value FROM ledra_meta");
    if (!st.ok()) {
      const int rc = sqlite3_errcode(db);
      // The first read of a file that is not SQLite fails with NOTADB or CORRUPT.
      if (rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT)
        return Status::Store(sqlite3_extended_errcode(db),
                             "The file is not a record file of this program (not a SQLite database)");
      // A SQLite database without ledra_meta fails to prepare with SQLITE_ERROR ("no such table"):
      // a database, but not ours.
      if (rc == SQLITE_ERROR) return notOurs();
      return sqliteStatus(db, rc);
    }
    while (sqlite3_step(st.get()) == SQLITE_ROW) {
      const unsigned char* name = sqlite3_column_text(st.get(), 0);
      const unsigned char* value = sqlite3_column_text(st.get(), 1);
      if (name) meta[reinterpret_cast<const char*>(name)] = value ? reinterpret_cast<const char*>(value) : "";
    }
  }
  // All four meta rows must be present.
  for (const char* name : {"format", "table", "owner_salt", "owner_hash"})
    if (!meta.count(name)) return notOurs();
  if (meta["format"] != kStoreFormat) return notOurs();
  if (meta["table"] != d.table) return otherLayout("The file holds table " + meta["table"] + ", not " + d.table);
  // The current owner password, hashed with the file's own salt, must reproduce the stored hash.
  if (ownerHash(ownerPassword(), meta["owner_salt"]) != meta["owner_hash"])
    return Status::Store(kStoreWrongOwner, "The file was created under another owner password");

  // The columns must be the declared fields, in order.
  Statement st(db, "PRAGMA table_info(" + quoteIdentifier(d.table) + ")");
  if (!st.ok()) return sqliteStatus(db, SQLITE_ERROR);
  std::size_t n = 0;
  bool same = true;
  while (sqlite3_step(st.get()) == SQLITE_ROW) {
    const char* name = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 1));
    // Counting goes on past a mismatch, so extra columns also show: three fields declared, four
    // columns found gives n = 4 and a mismatch.
    if (n >= d.fields.size() || !name || d.fields[n].column != name) same = false;
    ++n;
  }
  if (!same || n != d.fields.size())
    return otherLayout("The record layout of the file differs from the declaration of " + d.label);
  return Status::Ok();
}

Status checkKeys(sqlite3* db, const FileDecl& d) {
  // Indexes SQLite makes for constraints have NULL sql and are left out; only declared-style
  // indexes are compared.
  Statement st(db, "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ? AND sql IS NOT NULL");
  if (!st.ok()) return sqliteStatus(db, SQLITE_ERROR);
  sqlite3_bind_text(st.get(), 1, d.table.c_str(), -1, SQLITE_TRANSIENT);
  std::map<std::string, std::string> found;
  int rc;
  while ((rc = sqlite3_step(st.get())) == SQLITE_ROW)
    found[reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0))] =
        reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 1));
  if (rc != SQLITE_DONE) return sqliteStatus(db, rc);
  for (const KeyDecl& k : d.keys) {
    auto it = found.find(k.indexName);
    // Only declared keys are looked up; an index in the file that no key declares is ignored.
    if (it == found.end() || it->second != indexSql(d, k))
      return {kKeyRebuildNeeded, errorText(kKeyRebuildNeeded), 0, "Key " + k.name + " is missing or altered"};
  }
  return Status::Ok();
}

// When the damaged index pages cannot even be freed, the keys are taken out
// of the schema (their spoilt pages stay behind in the file, unused) and
// made again from the records. A repair never runs VACUUM: it would
// renumber the rowids of records behind deleted ones, and open access
// objects hold positions by rowid.
Status rebuildKeysOn(sqlite3* db, const FileDecl& d) {
  const std::string create = keysSql(d);
  std::string sql = "BEGIN IMMEDIATE;";
  for (const KeyDecl& k : d.keys) sql += "DROP INDEX IF EXISTS " + quoteIdentifier(k.indexName) + ";";
  // First attempt: drop and create every key in one transaction.
  int rc = exec(db, sql + create + "COMMIT;");
  if (rc == SQLITE_OK) return Status::Ok();
  exec(db, "ROLLBACK");
  // Making the keys again changes the schema's version, so other
  // connections reread it and never use the old pages either.
  char* q = sqlite3_mprintf(
      "BEGIN IMMEDIATE;"
      "PRAGMA writable_schema=ON;"
      "DELETE FROM sqlite_master WHERE type = 'index' AND tbl_name = %Q AND sql IS NOT NULL;"
      "PRAGMA writable_schema=RESET;",
      d.table.c_str());
  // Second attempt: the index entries are deleted from sqlite_master directly and the keys created
  // afresh, all in one transaction.
  rc = exec(db, q + create + "COMMIT;");
  sqlite3_free(q);
  if (rc != SQLITE_OK) {
    Status s = sqliteStatus(db, rc);
    exec(db, "ROLLBACK");
    // Writable schema is switched off again even when the second attempt failed.
    exec(db, "PRAGMA writable_schema=RESET");
    return Status::Store(s.fileCode, s.fileText);
  }
  return Status::Ok();
}

}  // namespace ledra
