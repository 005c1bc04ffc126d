/*
 * Works out the next record number of a file and looks up one record by key, all through a
 * FileManager's single record buffer. The two number functions read one record at a chosen
 * position, add one to its number field, and then restore the buffer so the caller's record
 * survives. fetch positions on the key value already in the buffer, reads forward and checks every
 * key component; on any miss or error the buffer goes back to what the caller asked for.
 */
#include "ledra/numbering.h"

#include "text/ascii.h"

namespace ledra {
namespace {

// Runs `read` and puts the caller's buffer back afterwards.
template <typename Read>
std::optional<std::int64_t> keepingBuffer(FileManager& file, Read read) {
  // The copy is needed because positioning and reading overwrite the buffer.
  const RecordBuffer saved = file.buffer();
  const std::optional<std::int64_t> n = read();
  file.buffer() = saved;
  return n;
}

// The number after `last`: a read that found nothing means an empty file.
std::optional<std::int64_t> after(const Status& read, const RecordBuffer& record, Field field) {
  // For example, a last number of 41 gives 42; a read that finds no record starts the numbering at
  // 1; any other error gives no number.
  if (read.ok()) return record.number(field) + 1;
  if (read.code == kRecordNotAvailable) return 1;
  return std::nullopt;
}

bool sameText(const std::string& a, const std::string& b, bool ignoreCase) {
  if (!ignoreCase) return a == b;
  // The case-blind compare also trims both sides, so " ab" matches "AB"; the exact compare does
  // not trim.
  return text::equalsNoCase(text::trim(a), text::trim(b));
}

}  // namespace

std::optional<std::int64_t> nextHighestNumber(FileManager& file, Key descendingKey, Field numberField) {
  return keepingBuffer(file, [&]() -> std::optional<std::int64_t> {
    Status s = file.positionKeyStart(descendingKey);
    if (!s.ok()) return std::nullopt;
    // On a descending key, the first record read holds the highest number.
    s = file.next();
    return after(s, file.buffer(), numberField);
  });
}

std::optional<std::int64_t> nextStorageNumber(FileManager& file, Field numberField) {
  return keepingBuffer(file, [&]() -> std::optional<std::int64_t> {
    Status s = file.positionStart();
    if (!s.ok()) return std::nullopt;
    s = file.previous();
    return after(s, file.buffer(), numberField);
  });
}

Status addAndFlush(FileManager& file) {
  const Status added = file.add();
  const Status flushed = file.flush();
  // The flush runs even after a failed add, and the add's failure is the one reported.
  return added.ok() ? flushed : added;
}

Status fetch(FileManager& file, Key key) {
  const RecordBuffer wanted = file.buffer();
  const KeyDecl& decl = file.file().keys.at(key.index);
  Status s = file.positionKeyValue(key);
  // The read may land on a record with other key values, so each component is compared below.
  if (s.ok()) s = file.next();
  if (!s.ok()) {
    file.buffer() = wanted;
    return s;
  }
  for (const KeyComponent& c : decl.components) {
    const Field f{c.field};
    const bool same = file.file().fields.at(c.field).isText()
                          ? sameText(file.buffer().textRef(f), wanted.textRef(f), decl.ignoreCase)
                          : file.buffer().number(f) == wanted.number(f);
    if (!same) {
      file.buffer() = wanted;
      return Status::Error(kRecordNotAvailable, errorText(kRecordNotAvailable));
    }
  }
  return Status::Ok();
}

Status fetch(FileManager& file, Key key, Field field, std::int64_t value) {
  // Blanking first leaves `field` as the only set value of the wanted record.
  file.buffer().blank();
  file.buffer().setNumber(field, value);
  return fetch(file, key);
}

}  // namespace ledra
