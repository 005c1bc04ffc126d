// The read position of one declaration on its record-store file, and the
// statement that walks the file from it.
//
// A position is where the next read starts: the start of an order (the
// storage order, or a key's), a key value nothing was read at yet, or after
// the record last read (its key values and rowid). A read continues a live
// statement that walks the order (the key's index, the rowid breaking ties);
// when it cannot, the statement is made again from the position with range
// conditions, never OFFSET, so a read costs the same anywhere in the file.
//
// Turning rules of read(forward), by the walk in progress:
//
//   walk       when                                move       what it does
//   ---------  ----------------------------------  ---------  -----------------------------------
//   Live       same direction, no write since      Continue   steps the live statement
//   Live       turned round, or a write since      Restart    makes it again from the position
//   Exhausted  same place and direction, no        Refuse     kRecordNotAvailable, no query
//              write since
//   Exhausted  same place, turned round, after     TurnRound  steps the position back over the
//              a record                                       record last read, then Restart:
//                                                             that record is read again, as
//                                                             after stepping past it
//   Exhausted  otherwise                           Restart
//   None       -                                   Restart
//
// "Same place": no position was set and no record read since the walk ran
// out. A keyed walk made again after a record runs in two parts: the records
// with the same key values and a later rowid (EqualKeys), then the later key
// values (LaterKeys); running out of EqualKeys moves on to LaterKeys,
// running out of LaterKeys exhausts the walk. A failed step ends the walk
// (None).
#pragma once

#include <cstdint>
#include <vector>

#include "ledra/layout.h"
#include "ledra/record_buffer.h"
#include "ledra/record_errors.h"
#include "sql.h"
#include "store_connections.h"

namespace ledra {

class ReadCursor {
 public:
  ReadCursor(const FileDecl& decl, RecordBuffer& buffer);

  // A newly opened file: storage order, at the start, nothing read.
  void attach(Database& db);
  // The file closes: the statements go.
  void detach();

  // The start of the storage order.
  void toStart();
  // The start of key `key` (a valid key of the file).
  void toKeyStart(int key);
  // The buffer's values of key `key`: the next read forward gives the first
  // record at or after them, backward the last before them.
  void toKeyValue(int key);
  // Reads the next record in `forward` (or backward) direction into the
  // buffer; kRecordNotAvailable past the end (start).
  Status read(bool forward);

  // Drops the live statement, before a write or a commit (which it could
  // hold up); the position stays.
  void stop();
  // The rowid of the record last read, 0 when none (a change or delete
  // needs one).
  std::int64_t lastRead() const { return lastRead_; }
  void forgetLastRead() { lastRead_ = 0; }
  // The file was emptied: at the start, nothing read.
  void emptied();

 private:
  enum class Mode { Natural, Keyed };
  enum class Pos { Start, Value, After };
  enum class Walk { None, Live, Exhausted };
  enum class Move { Continue, Restart, Refuse, TurnRound };
  enum class Part { EqualKeys, LaterKeys };
  // The four statements of every order and direction.
  enum Variant { kFromStart, kFromValue, kEqualKeys, kLaterKeys, kVariants };

  Move nextMove(bool forward) const;
  Status restart(bool forward);
  Status step(bool forward);
  sqlite3_stmt* build(bool forward, Part part);
  template <typename MakeSql>
  sqlite3_stmt* slot(bool forward, Variant v, MakeSql makeSql);
  void loadRow();
  void keyValuesFromBuffer();
  void moved();

  std::string orderBy(bool forward) const;
  std::string keyTuple() const;
  std::string params() const;
  bool keyDescending() const;
  Status prepareError() const;

  const FileDecl& d_;
  RecordBuffer& buf_;
  Database* db_ = nullptr;
  StatementSlots slots_;

  // The position.
  Mode mode_ = Mode::Natural;
  int key_ = 0;
  Pos pos_ = Pos::Start;
  std::vector<SqlValue> posValues_;  // with Keyed and Value or After
  std::int64_t posRowid_ = 0;        // with After
  long posSerial_ = 0;               // moves with every position set and record read
  std::int64_t lastRead_ = 0;

  // The walk.
  Walk walk_ = Walk::None;
  sqlite3_stmt* live_ = nullptr;  // with Live
  Part part_ = Part::LaterKeys;   // with Live
  bool walkForward_ = true;
  long walkGeneration_ = 0;  // the file's writes when it began (Live) or ran out (Exhausted)
  long walkSerial_ = -1;     // with Exhausted: the position it ran out from
};

}  // namespace ledra
