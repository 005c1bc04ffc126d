// Plain-text line files: the driver behind LOG_PROGRAM (LOG:BARIS, 255
// characters, opened read/write shared) and EXPORT_TEXT (EXPTXT:BARIS, 2000
// characters, exclusive).
//
// One record is one line of UTF-8 text ended by LF (CR LF is accepted when
// reading; a last line without LF is a record too). A record is a
// fixed-width text field: what is written is cut to the width in characters
// (never inside a character) and otherwise written exactly; what is read is
// cut the same way and loses its trailing blanks. A line that is not valid UTF-8 (written by
// another tool) is read as Windows-1252. A record holding a line break is
// written as it is and reads back as two records.
//
// Sharing between processes is an flock() on the open file: exclusive opens
// take LOCK_EX, shared ones LOCK_SH, both without waiting (access denied
// when held elsewhere). Appends go through O_APPEND with one write() per
// line (per batch at flush), so lines appended by two processes sharing a
// log never interleave. Outside a batch each append is on disk when the call
// returns; inside one the lines are kept until flush().
//
// Every operation returns a Status: code 0 on success, else 2 file not
// found, 3 path not found, 5 access denied (locked elsewhere, no permission,
// or an operation the open mode does not allow), 33 no record there (end or
// start of file), 37 not open, 63 emptying needs an exclusive open, 90 a
// system failure (fileCode = errno, fileText = its description).
//
// Not thread-safe: one object per thread, like every record file object.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ledra/record_errors.h"

namespace ledra {

class LineFile {
 public:
  // Open modes: access in the low bits, sharing in the high bits.
  static constexpr int kReadOnly = 0x00;
  static constexpr int kWriteOnly = 0x01;
  static constexpr int kReadWrite = 0x02;
  static constexpr int kDenyAll = 0x10;
  static constexpr int kDenyWrite = 0x20;
  static constexpr int kDenyRead = 0x30;
  static constexpr int kDenyNone = 0x40;
  static constexpr int kShared = kReadWrite | kDenyNone;    // 0x42, LOG_PROGRAM
  static constexpr int kExclusive = kReadWrite | kDenyAll;  // 0x12, EXPORT_TEXT

  // `widthChars`: the record's width in characters (255, 2000).
  explicit LineFile(std::size_t widthChars);
  ~LineFile();  // closes, writing a pending batch
  LineFile(const LineFile&) = delete;
  LineFile& operator=(const LineFile&) = delete;

  // Creates `path` empty, owner-only (0600), when it does not exist; an
  // existing file is left as it is. 3 when the folder is missing.
  static Status create(const std::string& path);

  // Opens an existing file; 2 when it is missing. Any deny bit takes the
  // file exclusively; deny-none (or no sharing bits) shares it. Positioned
  // at the start.
  Status open(const std::string& path, int openMode);
  // create() then open().
  Status openOrCreate(const std::string& path, int openMode);
  // Writes a pending batch, then closes; 37 when not open.
  Status close();
  bool isOpen() const { return fd_ >= 0; }
  const std::string& path() const { return path_; }
  std::size_t width() const { return width_; }
  bool exclusive() const { return exclusive_; }

  // Position at the start: the next forward read returns the first record,
  // a backward read the last.
  Status setStart();
  // Reads the next (previous) record into `line`; 33 when there is none,
  // and the position stays where it was.
  Status next(std::string& line);
  Status previous(std::string& line);

  // Appends `line` as a new last record. The position does not move.
  Status append(std::string_view line);
  // Number of records.
  Status count(std::uint64_t& records);
  // Removes every record; needs an exclusive open (63 otherwise).
  Status empty();

  // Appends after beginBatch() are kept in memory until flush(), which
  // writes them with one write() and syncs them to disk. Reads, counts and
  // close() see (write) pending lines first.
  Status beginBatch();
  Status flush();

 private:
  Status requireOpen() const;
  // Checks the file is open for reading, writes out what a batch holds so
  // that reads see it, and gives the file's size.
  Status prepareRead(std::uint64_t& size);
  Status writePending(bool sync);
  Status writeAll(std::string_view bytes);
  Status readRecord(std::uint64_t begin, std::uint64_t contentEnd, std::string& line);
  std::string recordText(std::string_view line) const;
  Status fileSize(std::uint64_t& size) const;

  std::size_t width_;
  int fd_ = -1;
  int access_ = kReadWrite;
  bool exclusive_ = false;
  std::string path_;
  // Position: after setStart() neither a current record nor its bounds.
  bool atStart_ = true;
  std::uint64_t curBegin_ = 0, curEnd_ = 0;  // current record, with its LF
  bool inBatch_ = false;
  std::string pending_;
};

}  // namespace ledra
