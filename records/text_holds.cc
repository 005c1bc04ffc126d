/*
 * Implements the ledra_holds SQL function. Text and part are read as UTF-8 byte views, the text is
 * cut to `width` characters when `width` is zero or more, and the answer is 1 when part is empty
 * or occurs byte for byte.
 */
#include "text_holds.h"

#include <sqlite3.h>

#include <cstring>
#include <string_view>

#include "text/utf8.h"

namespace ledra {
namespace {

std::string_view textOf(sqlite3_value* v) {
  const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
  // SQL NULL gives an empty view. The byte count is taken after sqlite3_value_text, so it measures
  // the UTF-8 form.
  return t ? std::string_view(t, static_cast<std::size_t>(sqlite3_value_bytes(v))) : std::string_view();
}

void holds(sqlite3_context* ctx, int, sqlite3_value** argv) {
  std::string_view text = textOf(argv[0]);
  const std::string_view part = textOf(argv[1]);
  const sqlite3_int64 width = sqlite3_value_int64(argv[2]);
  if (width >= 0) text = text::cutToChars(text, static_cast<std::size_t>(width));
  const bool found = part.empty() || ::memmem(text.data(), text.size(), part.data(), part.size()) != nullptr;
  sqlite3_result_int(ctx, found ? 1 : 0);
}

}  // namespace

int registerHoldsFunction(sqlite3* db) {
  return sqlite3_create_function_v2(db, kHoldsFunctionName, 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, holds,
                                    nullptr, nullptr, nullptr);
}

}  // namespace ledra
