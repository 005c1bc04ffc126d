// SQL text shared by the record store and the browse queries: a quoted
// identifier, and a column as the keys compare it.
#pragma once

#include <string>

#include "collation.h"
#include "ledra/layout.h"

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

}  // namespace ledra
