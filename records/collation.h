// The text order of keys: letters compare without regard to case, and the
// accented Latin letters of Latin-1 and Latin Extended-A fold onto their base
// letter, so "émile" sorts with "Emile". Other characters compare by code
// point. Trailing blanks do not count (field texts are blank-padded, and
// files written by other tools may keep them): "+628111 " equals
// "+628111". Plain ASCII takes a byte loop without decoding.
#pragma once

#include <string>
#include <string_view>

struct sqlite3;

namespace ledra {

inline constexpr const char* kCollationName = "LEDRA_NOCASE";

// <0, 0, >0 like strcmp under the key order.
int compareNoCase(std::string_view a, std::string_view b);
// `s` with every character folded as the key order folds it (lower case,
// accented Latin letters on their base letter), for matching parts of texts
// the way keys compare them.
std::string foldForMatch(std::string_view s);

// The SQL function that folds a text as foldForMatch does: ledra_fold(x).
inline constexpr const char* kFoldFunctionName = "ledra_fold";

// Registers the collation and the fold function on a connection; returns
// the SQLite result code.
int registerCollation(sqlite3* db);

}  // namespace ledra
