/*
 * Implements ReadCursor as two halves: a position (order, key, Start/Value/After with key values
 * and rowid) and a walk (a live statement, or a note of where a walk ran out). read() asks
 * nextMove which move applies, remakes the statement through restart and build when needed, and
 * steps it with step, which copies each row into the buffer through loadRow. Statements live in
 * slots_, one per order, direction and variant, and are only rebound on reuse. attach must come
 * before any read. db_->generation, raised by writes, marks a walk as stale.
 */
#include "store_cursor.h"

#include <sqlite3.h>

namespace ledra {
namespace {

Status notAvailable() { return Status::Error(kRecordNotAvailable, errorText(kRecordNotAvailable)); }

}  // namespace

ReadCursor::ReadCursor(const FileDecl& decl, RecordBuffer& buffer)
    : d_(decl), buf_(buffer), slots_(static_cast<int>((decl.keys.size() + 1) * 2 * kVariants)) {}

void ReadCursor::attach(Database& db) {
  db_ = &db;
  // moved() raises posSerial_, so a walk that ran out before the attach no longer counts as the
  // same place.
  moved();
  mode_ = Mode::Natural;
  pos_ = Pos::Start;
  lastRead_ = 0;
}

void ReadCursor::detach() {
  live_ = nullptr;
  walk_ = Walk::None;
  // The statements were prepared on db_->db, so they are finalized while that connection still
  // exists.
  slots_.finalizeAll();
  db_ = nullptr;
}

void ReadCursor::moved() {
  ++posSerial_;
  stop();
  walk_ = Walk::None;
}

void ReadCursor::toStart() {
  moved();
  mode_ = Mode::Natural;
  pos_ = Pos::Start;
}

void ReadCursor::toKeyStart(int key) {
  moved();
  mode_ = Mode::Keyed;
  key_ = key;
  pos_ = Pos::Start;
}

void ReadCursor::toKeyValue(int key) {
  toKeyStart(key);
  pos_ = Pos::Value;
  // Runs after toKeyStart has set key_; the values are copied now, so later edits of the buffer do
  // not move the position.
  keyValuesFromBuffer();
}

void ReadCursor::stop() {
  if (walk_ != Walk::Live) return;
  // Resetting releases the statement's hold on the file; it stays in its slot for the next walk.
  sqlite3_reset(live_);
  live_ = nullptr;
  walk_ = Walk::None;
}

void ReadCursor::emptied() {
  // The order (mode_ and key_) is kept; only the position returns to the start.
  lastRead_ = 0;
  pos_ = Pos::Start;
}

// The turning rules of the table at the top of the header, row by row.
ReadCursor::Move ReadCursor::nextMove(bool forward) const {
  const bool sameWay = walkForward_ == forward;
  const bool noWriteSince = walkGeneration_ == db_->generation;
  switch (walk_) {
    case Walk::Live:
      return sameWay && noWriteSince ? Move::Continue : Move::Restart;
    case Walk::Exhausted:
      // A position was set or a record read since the walk ran out, so its end no longer says
      // anything.
      if (walkSerial_ != posSerial_) return Move::Restart;
      if (sameWay) return noWriteSince ? Move::Refuse : Move::Restart;
      // Only a position after a record can turn round; from Start or Value the opposite direction
      // simply starts afresh.
      return pos_ == Pos::After ? Move::TurnRound : Move::Restart;
    case Walk::None:
      break;
  }
  return Move::Restart;
}

Status ReadCursor::read(bool forward) {
  switch (nextMove(forward)) {
    case Move::Continue:
      break;
    case Move::Refuse:
      return notAvailable();
    case Move::TurnRound:
      // Example: forward ran out after rowid 10 in storage order; turning backward sets posRowid_
      // to 11, so "rowid < 11" yields rowid 10 again.
      posRowid_ += forward ? -1 : 1;
      [[fallthrough]];
    case Move::Restart:
      if (Status s = restart(forward); !s.ok()) return s;
      break;
  }
  return step(forward);
}

Status ReadCursor::restart(bool forward) {
  stop();
  // Only a keyed position after a record needs the EqualKeys part; Start and Value ignore part,
  // and storage order uses kLaterKeys.
  part_ = (mode_ == Mode::Keyed && pos_ == Pos::After) ? Part::EqualKeys : Part::LaterKeys;
  live_ = build(forward, part_);
  if (!live_) {
    walk_ = Walk::None;
    return prepareError();
  }
  walk_ = Walk::Live;
  walkForward_ = forward;
  walkGeneration_ = db_->generation;
  return Status::Ok();
}

Status ReadCursor::step(bool forward) {
  for (;;) {
    const int rc = sqlite3_step(live_);
    if (rc == SQLITE_ROW) {
      loadRow();
      return Status::Ok();
    }
    // Same walk, second part: direction and generation stay as restart set them.
    if (rc == SQLITE_DONE && part_ == Part::EqualKeys) {
      sqlite3_reset(live_);
      part_ = Part::LaterKeys;
      live_ = build(forward, part_);
      if (!live_) {
        walk_ = Walk::None;
        return prepareError();
      }
      continue;
    }
    // Both ending and failing clear lastRead_; only running out records the walk as Exhausted, so
    // an error leaves Walk::None and the next read restarts.
    Status s = rc == SQLITE_DONE ? notAvailable() : sqliteStatus(db_->db, rc);
    stop();
    lastRead_ = 0;
    if (rc == SQLITE_DONE) {
      walk_ = Walk::Exhausted;
      walkForward_ = forward;
      walkGeneration_ = db_->generation;
      walkSerial_ = posSerial_;
    }
    return s;
  }
}

void ReadCursor::loadRow() {
  posRowid_ = sqlite3_column_int64(live_, 0);
  lastRead_ = posRowid_;
  loadRecord(live_, 1, buf_);
  pos_ = Pos::After;
  ++posSerial_;
  if (mode_ == Mode::Keyed) keyValuesFromBuffer();
}

void ReadCursor::keyValuesFromBuffer() {
  posValues_.clear();
  for (const KeyComponent& c : d_.keys[key_].components) posValues_.push_back(fieldValue(buf_, c.field));
}

template <typename MakeSql>
sqlite3_stmt* ReadCursor::slot(bool forward, Variant v, MakeSql makeSql) {
  const int order = mode_ == Mode::Natural ? 0 : key_ + 1;
  // Example: key 1, forward, kEqualKeys gives order 2 and id (2 * 2 + 1) * 4 + 2 = 22.
  const int id = (order * 2 + (forward ? 1 : 0)) * kVariants + v;
  return slots_.get(db_->db, id, [&] { return "SELECT " + rowColumns(d_) + " FROM " + quoteIdentifier(d_.table) + makeSql(); });
}

// The statement that goes on from the position in `forward` direction.
sqlite3_stmt* ReadCursor::build(bool forward, Part part) {
  // From the start no condition is needed, only the order.
  if (pos_ == Pos::Start) return slot(forward, kFromStart, [&] { return orderBy(forward); });
  sqlite3_stmt* st = nullptr;
  if (mode_ == Mode::Natural) {
    st = slot(forward, kLaterKeys,
              [&] { return (forward ? " WHERE rowid > ?" : " WHERE rowid < ?") + orderBy(forward); });
    if (st) sqlite3_bind_int64(st, 1, posRowid_);
    return st;
  }
  // "Later in key order" is ">" for an ascending key, "<" for a descending one.
  const bool greater = forward != keyDescending();
  if (pos_ == Pos::Value) {
    // Forward: at or after the value; backward: strictly before it.
    const char* op = forward ? (greater ? " >= " : " <= ") : (greater ? " > " : " < ");
    st = slot(forward, kFromValue, [&] { return " WHERE " + keyTuple() + op + params() + orderBy(forward); });
    if (st) bindValues(st, 1, posValues_);
    return st;
  }
  if (part == Part::EqualKeys) {
    st = slot(forward, kEqualKeys, [&] {
      return " WHERE " + keyTuple() + " = " + params() + (forward ? " AND rowid > ? ORDER BY rowid" : " AND rowid < ? ORDER BY rowid DESC");
    });
    if (st) {
      bindValues(st, 1, posValues_);
      // The key values take parameters 1..n and the rowid takes n + 1.
      sqlite3_bind_int64(st, static_cast<int>(posValues_.size()) + 1, posRowid_);
    }
    return st;
  }
  st = slot(forward, kLaterKeys,
            [&] { return " WHERE " + keyTuple() + (greater ? " > " : " < ") + params() + orderBy(forward); });
  if (st) bindValues(st, 1, posValues_);
  return st;
}

// Key order: every component in its direction, then rowid; the storage
// order is the rowid alone. `forward` false gives the reverse order.
std::string ReadCursor::orderBy(bool forward) const {
  if (mode_ == Mode::Natural) return orderByClause(d_, std::vector<KeyComponent>{}, !forward);
  return orderByClause(d_, d_.keys[key_].components, !forward);
}

std::string ReadCursor::keyTuple() const {
  std::string s = "(";
  const auto& comps = d_.keys[key_].components;
  // orderExpr is also what indexSql puts in the index, so the row-value comparison follows the
  // index's order.
  for (std::size_t i = 0; i < comps.size(); ++i) s += (i ? ", " : "") + orderExpr(d_.fields[comps[i].field]);
  return s + ")";
}

std::string ReadCursor::params() const {
  std::string s = "(";
  for (std::size_t i = 0; i < d_.keys[key_].components.size(); ++i) s += i ? ", ?" : "?";
  return s + ")";
}

// Every component of a key runs the same way (checked by the tests of the
// declarations), so one row-value comparison expresses "after in key order".
bool ReadCursor::keyDescending() const { return d_.keys[key_].components.front().descending; }

Status ReadCursor::prepareError() const { return sqliteStatus(db_->db, sqlite3_errcode(db_->db)); }

}  // namespace ledra
