// The text order of keys: letters compare without regard to case, and the
// accented Latin letters of Latin-1 and Latin Extended-A fold onto their base
// letter, so "émile" sorts with "Emile". Other characters compare by code
// point. Plain ASCII takes a byte loop without decoding.
#pragma once

#include <string_view>

struct sqlite3;

namespace ledra {

inline constexpr const char* kCollationName = "LEDRA_NOCASE";

// <0, 0, >0 like strcmp under the key order.
int compareNoCase(std::string_view a, std::string_view b);
// Registers the collation on a connection; returns the SQLite result code.
int registerCollation(sqlite3* db);

}  // namespace ledra
