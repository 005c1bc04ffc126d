// The SQL function ledra_holds(text, part, width): 1 when `text`, cut to
// `width` characters as a record buffer holds it, contains `part` exactly
// (bytes, case kept). It lets the store pick the records of a text search,
// so a scan over a large file reads only its hits into buffers.
#pragma once

struct sqlite3;

namespace ledra {

inline constexpr const char* kHoldsFunctionName = "ledra_holds";

// Registers ledra_holds on a connection; returns the SQLite result code.
int registerHoldsFunction(sqlite3* db);

}  // namespace ledra
