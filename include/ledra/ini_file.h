// The INI object: a settings file of sections and keys ("Tirva.INI",
// "ledra.INI", ...) for window positions and list state.
//
// Format, as Windows INI files: "[Section]" lines, "key=value" lines, and
// comment lines starting with ";" (or "#"). Section and key names compare
// without regard to letter case (ASCII and accented Latin letters); blanks
// around names and values are not part of them. The first occurrence of a
// section or key counts. Keys before the first section belong to the
// section "". The file is UTF-8 (a leading byte-order mark is skipped; a
// file that is not UTF-8 is read as Windows-1252); LF or CR LF line ends.
//
// Every call reads the file afresh, so two objects (or processes) on one
// file see each other's writes. A missing or unreadable file reads as empty.
// A change rewrites the whole file durably - a temporary file in the same
// folder, synced, then renamed over the old one - keeping comments, blank
// lines, order and the spelling of existing names. A new file is created
// readable by its owner only; a rewritten one keeps its permissions.
// Changes by several processes are serialised by an flock on the file's
// folder, so two changes made at the same moment both survive.
//
// Not thread-safe; the program uses its INI objects from the UI thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ledra/record_errors.h"

namespace ledra {

class IniFile {
 public:
  explicit IniFile(std::string path) : path_(std::move(path)) {}

  const std::string& path() const { return path_; }

  // The value of `key` in `section`, or `defaultValue` when either is
  // missing.
  std::string get(std::string_view section, std::string_view key, std::string_view defaultValue = {}) const;
  std::optional<std::string> tryGet(std::string_view section, std::string_view key) const;
  // A whole number, or `defaultValue` when the entry is missing or is not one.
  long getLong(std::string_view section, std::string_view key, long defaultValue) const;

  // Sets `key` in `section`, adding the key (at the end of its section) or
  // the section (at the end of the file) when missing. Names must not be
  // empty (the section may be) and no text may hold a line break; a section
  // name may not hold "]" and a key may not hold "=" or start with ";",
  // "#" or "[". Such calls change nothing and return code 90 with EINVAL.
  // A failed write leaves the old file in place (code 90 with the errno).
  Status set(std::string_view section, std::string_view key, std::string_view value);
  Status setLong(std::string_view section, std::string_view key, long value);
  // Removes a key (every occurrence) or a whole section with its keys and
  // the comments inside it. Removing what is not there succeeds.
  Status remove(std::string_view section, std::string_view key);
  Status removeSection(std::string_view section);

  // Section names in file order (first spelling of each), and the keys of
  // one section.
  std::vector<std::string> sections() const;
  std::vector<std::string> keys(std::string_view section) const;

 private:
  std::string path_;
};

}  // namespace ledra
