/*
 * Writes a draft's DRAFT_MULTI recipient records and then its DRAFT record, and removes them in
 * the reverse order. Both paths first clear the draft's old recipients through removeRecipients
 * inside a DRAFT_MULTI batch.
 */
#include "drafts.h"

#include "clock_now.h"
#include "ledra/module.h"
#include "ledra/numbering.h"

namespace tirva {
namespace {

using ledra::FileId;
namespace DRF = ledra::DRF;
namespace DRFMUL = ledra::DRFMUL;

// Removes every DRAFT_MULTI record of draft `id` (inside the caller's batch).
ledra::Status removeRecipients(std::int32_t id) {
  ledra::FileManager& multi = ledra::access(FileId::DRAFT_MULTI);
  // Repositions after each removal until next() gives another ID or nothing; a failed positioning,
  // unlike an absent record, is returned as an error.
  for (;;) {
    multi.buffer().blank();
    multi.buffer().setNumber(DRFMUL::ID, id);
    if (ledra::Status s = multi.positionKeyValue(DRFMUL::IID); !s.ok()) return s;
    if (!multi.next().ok() || multi.buffer().number(DRFMUL::ID) != id) return ledra::Status::Ok();
    if (ledra::Status s = multi.remove(); !s.ok()) return s;
  }
}

ledra::Status writeRecipients(std::int32_t id, const std::vector<std::string>& numbers) {
  ledra::FileManager& multi = ledra::access(FileId::DRAFT_MULTI);
  if (ledra::Status s = multi.beginBatch(); !s.ok()) return s;
  ledra::Status s = removeRecipients(id);
  // Recipients go to DRAFT_MULTI only for two or more numbers, numbered from 1: {"0811", "0812"}
  // gives NO 1 and 2, while one number leaves none.
  for (std::size_t i = 0; s.ok() && numbers.size() > 1 && i < numbers.size(); ++i) {
    multi.buffer().blank();
    multi.buffer().setNumber(DRFMUL::ID, id);
    multi.buffer().setNumber(DRFMUL::NO, static_cast<std::int64_t>(i + 1));
    multi.buffer().setText(DRFMUL::NO_HANDPHONE, numbers[i]);
    s = multi.add();
  }
  // The batch is flushed on every path; a failed step's status wins over the flush's.
  const ledra::Status flushed = multi.flush();
  return s.ok() ? flushed : s;
}

}  // namespace

DraftWrite saveDraft(std::int32_t id, const std::string& text, const std::vector<std::string>& numbers) {
  ledra::FileManager& drafts = ledra::access(FileId::DRAFT);
  bool rewrite = false;
  if (id != 0) {
    // An ID that is 0 or no longer found gets a fresh number, so the ID passed in is then not
    // kept.
    rewrite = ledra::fetch(drafts, DRF::PRIMARYKEY, DRF::ID, id).ok();
  }
  if (!rewrite) {
    const std::optional<std::int64_t> next = ledra::nextStorageNumber(drafts, DRF::ID);
    if (!next) return {ledra::Status::Error(ledra::kRecordNotAvailable, "DRAFT tidak dapat dibaca"), 0};
    id = static_cast<std::int32_t>(*next);
  }
  // On failure the DRAFT record is left untouched and the chosen ID still returned.
  if (ledra::Status s = writeRecipients(id, numbers); !s.ok()) return {s, id};

  const DateTimeNumbers now = clockNow();
  ledra::RecordBuffer& r = drafts.buffer();
  // A rewrite keeps the record fetch left in the DRAFT buffer, since writeRecipients used
  // DRAFT_MULTI's, so change() updates it in place.
  if (!rewrite) {
    r.blank();
    r.setNumber(DRF::ID, id);
  }
  r.setDate(DRF::TANGGAL, now.date);
  r.setTime(DRF::JAM, now.time);
  r.setText(DRF::NO_HANDPHONE, numbers.size() == 1 ? numbers.front() : std::string(kMultiDraft));
  r.setText(DRF::TEXT, text);
  r.setNumber(DRF::TD, 0);
  return {rewrite ? drafts.change() : drafts.add(), id};
}

ledra::Status deleteDraft(std::int32_t id) {
  ledra::FileManager& drafts = ledra::access(FileId::DRAFT);
  if (ledra::fetch(drafts, DRF::PRIMARYKEY, DRF::ID, id).ok()) {
    if (ledra::Status s = drafts.remove(); !s.ok()) return s;
  }
  ledra::FileManager& multi = ledra::access(FileId::DRAFT_MULTI);
  if (ledra::Status s = multi.beginBatch(); !s.ok()) return s;
  const ledra::Status removed = removeRecipients(id);
  const ledra::Status flushed = multi.flush();
  return removed.ok() ? flushed : removed;
}

}  // namespace tirva
