// The Draft folder's records as the composer writes them and the sending
// routine removes them.
//
// A draft for one recipient holds its number in DRF:NO_HANDPHONE; a draft
// for several holds "Multi" there and one DRAFT_MULTI record per recipient
// (DRFMUL:ID = DRF:ID, DRFMUL:NO from 1), numbers only. A draft is always
// stored in plain text.
//
// A draft's DRAFT_MULTI records are written before its DRAFT record and
// removed after it, each batch in one transaction, and any records already
// under the draft's number are removed first: a number freed by a deleted
// draft and taken again by a new one (draft numbers follow the last record
// in storage order) never inherits someone else's recipients.
//
// The caller keeps DRAFT and DRAFT_MULTI open. Qt-free.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ledra/record_errors.h"

namespace tirva {

inline constexpr const char* kMultiDraft = "Multi";  // DRF:NO_HANDPHONE of a draft for several

struct DraftWrite {
  ledra::Status status;
  std::int32_t id = 0;  // DRF:ID written
};

// Writes `text` for `numbers` (at least one) as draft `id`, rewriting it in
// place when it exists, or as a new draft when `id` is 0.
DraftWrite saveDraft(std::int32_t id, const std::string& text, const std::vector<std::string>& numbers);

// Removes draft `id` and its recipients. A draft that is gone already is
// not an error.
ledra::Status deleteDraft(std::int32_t id);

}  // namespace tirva
