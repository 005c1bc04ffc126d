// delimo text layer: turning a CSV file's bytes into the UTF-8 text the
// parser reads, and a written line back into the file's encoding.
//
// The encoding is decided once per file, from all of its data:
// - UTF-16 ("Unicode text" exports of spreadsheets) is told by its
//   byte-order mark, or without one by the zero bytes ASCII text has in
//   every other place; it is converted to UTF-8 (an unpaired surrogate
//   becomes U+FFFD);
// - the data ends at the first Ctrl-Z (26; in UTF-16 the unit 0x001A);
//   bytes after it are not read;
// - a leading UTF-8 byte-order mark is skipped;
// - data that is valid UTF-8 is UTF-8; data that is not is Windows-1252
//   (what spreadsheets on Windows write), converted to UTF-8. A file that
//   starts with a byte-order mark declares itself UTF-8, so its invalid bytes
//   become U+FFFD instead of turning the whole file into Windows-1252.
// The decoded text is always valid UTF-8, so the parser can count characters
// by lead bytes and never splits one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace delimo {

enum class TextEncoding { Utf8, Windows1252, Utf16Le, Utf16Be };

struct DecodedCsv {
  std::string text;                           // valid UTF-8, no BOM, no Ctrl-Z
  TextEncoding encoding = TextEncoding::Utf8;  // how lines added later are written
  std::size_t dataEnd = 0;                    // byte offset of the Ctrl-Z, else the size
  bool byteOrderMark = false;                 // the file starts with one
};

// Decodes a whole file's bytes (taken by value: valid UTF-8 is moved, not copied).
DecodedCsv decodeCsv(std::string raw);

// True when s is entirely well-formed UTF-8 (fast on ASCII runs).
bool isValidUtf8Fast(std::string_view s);

// UTF-8 to Windows-1252: characters the code page lacks become '?', invalid
// bytes too. Used for lines added to a file that is read as Windows-1252, so
// the file stays in one encoding.
std::string utf8ToWindows1252(std::string_view s);

// UTF-16 code units (little- or big-endian) as UTF-8; a lone final byte is
// ignored.
std::string utf16ToUtf8(std::string_view bytes, bool bigEndian);

// The bytes to write for a UTF-8 line in the given encoding.
std::string encodeForFile(std::string_view utf8Line, TextEncoding encoding);

}  // namespace delimo
