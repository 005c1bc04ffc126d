// A loadable SQLite extension that gives other programs - the sqlite3
// command line above all - the collation LEDRA_NOCASE of the record files.
// Without it SQLite cannot use or check the files' text keys: count(*),
// PRAGMA integrity_check, VACUUM INTO, sorting by a text key and any write
// to a table with such a key fail with "no such collation sequence".
//
//   sqlite3 data/contact.dat
//   sqlite> .load build/lib/libledra_nocase
//
// SQLite finds the entry point from the file name: sqlite3_ledranocase_init.
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

#include "../collation.h"

namespace {

int collate(void*, int la, const void* pa, int lb, const void* pb) {
  return ledra::compareNoCase({static_cast<const char*>(pa), static_cast<std::size_t>(la)},
                              {static_cast<const char*>(pb), static_cast<std::size_t>(lb)});
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int sqlite3_ledranocase_init(sqlite3* db, char** errorMessage,
                                                                               const sqlite3_api_routines* api) {
  SQLITE_EXTENSION_INIT2(api);
  (void)errorMessage;
  return sqlite3_create_collation_v2(db, ledra::kCollationName, SQLITE_UTF8, nullptr, collate, nullptr);
}
