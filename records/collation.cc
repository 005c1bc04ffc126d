/*
 * Implements the key order and the fold. fold maps one code point and decode reads one UTF-8
 * character. foldForMatch and compareNoCase apply both to whole texts. registerCollation installs
 * compareNoCase (through collate) as a SQLite collation and foldForMatch as an SQL function.
 * Because both share fold, a LIKE on a folded column matches letters the way key comparison orders
 * them.
 */
#include "collation.h"

#include <sqlite3.h>

#include <algorithm>

#include "text/utf8.h"

namespace ledra {
namespace {

// Base letters of U+00C0..U+00FF and U+0100..U+017F, lower case; '*' keeps the
// character itself (multiplication and division signs).
constexpr char kLatin1[] = "aaaaaaaceeeeiiiidnooooo*ouuuuyts" "aaaaaaaceeeeiiiidnooooo*ouuuuyty";
constexpr char kLatinA[] =
    "aaaaaacccccccc" "dddd" "eeeeeeeeee" "gggggggg" "hhhh" "iiiiiiiiii" "ii" "jj" "kkk"
    "llllllllll" "nnnnnnn" "nn" "oooooo" "oo" "rrrrrr" "ssssssss" "tttttt" "uuuuuuuuuuuu"
    "ww" "yyy" "zzzzzz" "s";
// Each table must cover exactly its block, 64 and 128 characters, plus the terminating null.
static_assert(sizeof(kLatin1) == 65 && sizeof(kLatinA) == 129);

char32_t fold(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
  if (c >= 0xC0 && c <= 0xFF) {
    char b = kLatin1[c - 0xC0];
    // Both thorns fold to lower-case thorn instead of to the table's letter.
    if (c == 0xDE || c == 0xFE) return 0xFE;  // thorn keeps its own place
    return b == '*' ? c : static_cast<char32_t>(b);
  }
  if (c >= 0x100 && c <= 0x17F) return static_cast<char32_t>(kLatinA[c - 0x100]);
  return c;
}

// Decodes one character at i (invalid bytes count as themselves).
char32_t decode(std::string_view s, std::size_t& i) {
  const unsigned char b = static_cast<unsigned char>(s[i]);
  std::size_t n = text::utf8SequenceLength(s, i);
  // A length of 0 or 1 (ASCII or a byte that starts no valid sequence) yields the byte's own value
  // and advances by one.
  if (n <= 1) {
    ++i;
    return b;
  }
  // Masks the lead byte's payload bits, then adds six bits per continuation byte: C3 A9 gives
  // (0x03 << 6) | 0x29 = 0xE9.
  char32_t c = n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
  for (std::size_t k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  i += n;
  return c;
}

// SQLite passes explicit lengths; the user-data pointer is unused.
int collate(void*, int la, const void* pa, int lb, const void* pb) {
  return compareNoCase({static_cast<const char*>(pa), static_cast<std::size_t>(la)},
                       {static_cast<const char*>(pb), static_cast<std::size_t>(lb)});
}

bool continuationByte(std::string_view s, std::size_t k) {
  return k < s.size() && (static_cast<unsigned char>(s[k]) & 0xC0) == 0x80;
}

// The length of the bytes `a` and `b` share at their start, cut back to the
// start of a character in both: equal bytes fold alike, so the comparison
// can begin there. A non-continuation byte never sits inside a character.
std::size_t commonStart(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  std::size_t k = 0;
  while (k < n && a[k] == b[k]) ++k;
  while (k > 0 && (continuationByte(a, k) || continuationByte(b, k))) --k;
  return k;
}

std::string_view withoutTrailingBlanks(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

void foldFunction(sqlite3_context* context, int argc, sqlite3_value** argv) {
  // SQL NULL folds to NULL, so a NULL column never matches LIKE.
  if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
    sqlite3_result_null(context);
    return;
  }
  const auto* text = sqlite3_value_text(argv[0]);
  const int bytes = sqlite3_value_bytes(argv[0]);
  const std::string folded = foldForMatch({reinterpret_cast<const char*>(text), static_cast<std::size_t>(bytes)});
  // SQLITE_TRANSIENT makes SQLite copy the text before `folded` goes out of scope.
  sqlite3_result_text(context, folded.data(), static_cast<int>(folded.size()), SQLITE_TRANSIENT);
}

}  // namespace

std::string foldForMatch(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      out += static_cast<char>(b >= 'A' && b <= 'Z' ? b + 32 : b);
      ++i;
      continue;
    }
    const std::size_t start = i;
    const char32_t c = decode(s, i);
    // A non-ASCII byte decoded alone is copied raw instead of being re-encoded, which would turn
    // one byte into two.
    if (i - start == 1) {
      out += s[start];  // an invalid byte stays as it is
    } else {
      text::appendUtf8(out, fold(c));
    }
  }
  return out;
}

int compareNoCase(std::string_view a, std::string_view b) {
  a = withoutTrailingBlanks(a);
  b = withoutTrailingBlanks(b);
  // The shared prefix has the same length in both texts, so both indexes start there.
  std::size_t i = commonStart(a, b), j = i;
  while (i < a.size() && j < b.size()) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[j]);
    char32_t cx, cy;
    // When both bytes are ASCII, they are lower-cased without decoding; otherwise both sides
    // decode one full character.
    if ((x | y) < 0x80) {
      cx = (x >= 'A' && x <= 'Z') ? x + 32 : x;
      cy = (y >= 'A' && y <= 'Z') ? y + 32 : y;
      ++i;
      ++j;
    } else {
      cx = fold(decode(a, i));
      cy = fold(decode(b, j));
    }
    if (cx != cy) return cx < cy ? -1 : 1;
  }
  // After an equal run, the longer text sorts after: "ab" follows "a", while "a " equals "a"
  // because blanks were trimmed.
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

int registerCollation(sqlite3* db) {
  // If the collation fails, the fold function is not registered either, and its code is returned.
  const int rc = sqlite3_create_collation_v2(db, kCollationName, SQLITE_UTF8, nullptr, collate, nullptr);
  if (rc != SQLITE_OK) return rc;
  // SQLITE_DETERMINISTIC lets SQLite use ledra_fold in index expressions and factor out repeated
  // calls.
  return sqlite3_create_function_v2(db, kFoldFunctionName, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                    foldFunction, nullptr, nullptr, nullptr);
}

}  // namespace ledra
