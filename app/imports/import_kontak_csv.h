// The import loop of Import_Kontak: every record of the open CONTACT_CSV
// merged into CONTACT, the mobile number being the match key.
//
// For each record, first to last (a heading line included): the number (its
// first 15 characters, trailing blanks dropped) is looked up through
// CON:INO_HANDPHONE and matches when the contact found there has the same
// number after trimming blanks. No match: a new contact with CON:NO = the
// highest + 1, name (30), address (40), number (15) and the chosen group.
// Match with "G": that contact's name, address and group are replaced (no
// group chosen takes it out of its group). Match with "L": skipped. The
// number is stored as given: the "+62" rule of the contact form does not
// apply here.
//
// One batch (import_kontak_batch.h): all writes wait in one bulk write on
// CONTACT, flushed once at the end. When a read or a write fails, or the
// progress callback asks to stop, every change is undone before the bulk
// write ends, so CONTACT is left as it was; the outcome says why.
//
// The caller has opened CONTACT and CONTACT_CSV (GLO:CONTACT_CSV naming the
// file) through their access objects. Qt-free; UI thread of the caller.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "ledra/record_errors.h"

namespace tirva {

inline constexpr char kReplaceExisting = 'G';  // " Ganti data kontak dari CSV"
inline constexpr char kSkipExisting = 'L';     // " Lewati saja, tidak perlu diganti"

struct ContactImportCounts {
  long added = 0;
  long replaced = 0;
  long skipped = 0;
  long rows() const { return added + replaced + skipped; }
};

struct ContactImportOutcome {
  ledra::Status status;        // ok, or what failed (then nothing was kept)
  bool stopped = false;        // the progress callback asked to stop (nothing kept)
  ContactImportCounts counts;  // what was done (before an undo: what would have been)
};

// Called after every few records with the records done so far; returning
// false stops the import (nothing is kept).
using ImportProgress = std::function<bool(long rowsDone)>;

// `existing` is kReplaceExisting or kSkipExisting; `groupCode` 0 = no group.
ContactImportOutcome importContactsFromCsv(char existing, std::int32_t groupCode,
                                           const ImportProgress& progress = {});

// "Kontak baru: 3, diganti: 1, dilewati: 2." for the closing message.
std::string importCountsText(const ContactImportCounts& counts);

}  // namespace tirva
