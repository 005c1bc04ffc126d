/*
 * Merges the rows of the open CONTACT_CSV file into CONTACT inside one ContactImportBatch. Each
 * row's number is cut to its stored form and looked up. An unknown number adds a contact; a known
 * one is replaced or skipped depending on `existing`. Every contact written gets groupCode. A read
 * or write failure, or a stop from the progress callback, rolls the whole batch back; otherwise
 * the batch is committed.
 */
#include "import_kontak_csv.h"

#include <string_view>

#include "import_kontak_batch.h"
#include "ledra/access.h"
#include "ledra/field_names.h"
#include "ledra/module.h"
#include "text/utf8.h"

namespace tirva {
namespace {

using ledra::FileId;
using ledra::Status;
namespace CONCSV = ledra::CONCSV;

// With 600 rows, the callback runs after rows 256 and 512 and once more with 600 after the loop.
constexpr long kProgressEvery = 256;

// The number of a CSV row as the contact stores it: its first 15
// characters without trailing blanks (fixed-width fields end in blanks).
std::string rowNumber(const std::string& noHp) {
  // A 17-character value keeps its first 15 characters, and a short value padded with blanks loses
  // the blanks, so the lookup and the stored contact use the same text.
  std::string_view n = text::cutToChars(noHp, 15);
  while (!n.empty() && n.back() == ' ') n.remove_suffix(1);
  return std::string(n);
}

}  // namespace

ContactImportOutcome importContactsFromCsv(char existing, std::int32_t groupCode, const ImportProgress& progress) {
  ContactImportOutcome out;
  ledra::FileManager& csv = ledra::access(FileId::CONTACT_CSV);
  if (Status s = csv.positionStart(); !s.ok()) {
    out.status = s;
    return out;
  }
  ContactImportBatch batch;
  if (Status s = batch.begin(); !s.ok()) {
    out.status = s;
    return out;
  }
  const ledra::RecordBuffer& row = csv.buffer();
  Status failure;
  long done = 0;
  for (;;) {
    const Status read = csv.next();
    // Reaching the end of the file is the normal end of the loop, not a failure.
    if (read.code == ledra::kRecordNotAvailable) break;
    if (!read.ok()) {
      failure = read;
      break;
    }
    const std::string number = rowNumber(row.textRef(CONCSV::NO_HP));
    Status written;
    if (!batch.findByNumber(number)) {
      written = batch.add(row.textRef(CONCSV::NAMA), row.textRef(CONCSV::ALAMAT), number, groupCode);
      if (written.ok()) ++out.counts.added;
    } else if (existing != kSkipExisting) {
      written = batch.replaceFound(row.textRef(CONCSV::NAMA), row.textRef(CONCSV::ALAMAT), groupCode);
      if (written.ok()) ++out.counts.replaced;
    } else {
      // A skipped row leaves written default-constructed, which counts as ok here, so the loop
      // goes on.
      ++out.counts.skipped;
    }
    if (!written.ok()) {
      failure = written;
      break;
    }
    ++done;
    // Returning false from the callback stops the loop, and the batch is then rolled back below.
    if (progress && done % kProgressEvery == 0 && !progress(done)) {
      out.stopped = true;
      break;
    }
  }
  if (!failure.ok() || out.stopped) {
    const Status undone = batch.rollBack();
    // A failure's status wins over the rollback's. A stop with no failure reports the rollback's
    // status.
    out.status = !failure.ok() ? failure : undone;
    return out;
  }
  // The last call reports the final row count. Its return value is ignored, so a stop requested at
  // this point no longer cancels the commit.
  if (progress) progress(done);
  // The counts are filled even when the commit fails, so callers must check status before showing
  // them.
  out.status = batch.commit();
  return out;
}

std::string importCountsText(const ContactImportCounts& counts) {
  return "Kontak baru: " + std::to_string(counts.added) + ", diganti: " + std::to_string(counts.replaced) +
         ", dilewati: " + std::to_string(counts.skipped) + ".";
}

}  // namespace tirva
