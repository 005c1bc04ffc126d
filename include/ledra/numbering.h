// New record numbers, computed by the program, never by the store.
//
// Contacts and groups take the highest number in use plus 1 (read through a
// key that starts with the number field in descending order, such as
// CON:PRIMARYKEY or GRPKONT:IKODE_GRUP); the SMS folders take the number of
// the last record in storage order plus 1, so a message added after older
// ones were deleted still follows the newest. An empty file gives 1.
//
// Both read the file through its access object, which must be open; the
// record buffer and the position are restored, so a caller may fill the
// buffer before asking. nullopt: the file could not be read (the caller
// adds nothing rather than reuse a number).
#pragma once

#include <cstdint>
#include <optional>

#include "ledra/access.h"

namespace ledra {

// Highest `numberField` + 1 through `descendingKey`.
std::optional<std::int64_t> nextHighestNumber(FileManager& file, Key descendingKey, Field numberField);
// `numberField` of the last record in storage order + 1.
std::optional<std::int64_t> nextStorageNumber(FileManager& file, Field numberField);

// Adds the record in the buffer and flushes the file, so the record is on
// disk when the call returns; the first failure of the two.
[[nodiscard]] Status addAndFlush(FileManager& file);

// Reads the record whose `key` fields equal those in the file's buffer into
// the buffer (texts compared without letter case for keys that ignore it).
// Status code kRecordNotAvailable when there is none; the buffer then holds
// what was searched for.
[[nodiscard]] Status fetch(FileManager& file, Key key);

// The same for a key on one number field: blanks the buffer, sets `field`
// to `value` and fetches through `key` (CON:PRIMARYKEY by CON:NO,
// GRPKONT:IKODE_GRUP by GRPKONT:KODE_GRUP, ...).
[[nodiscard]] Status fetch(FileManager& file, Key key, Field field, std::int64_t value);

}  // namespace ledra
