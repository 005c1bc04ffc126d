// Group membership as stored: each contact's CON:KODE_GRUP (0 = none). The
// group windows change it only through these, each change set in one batch
// on CONTACT, so a crash in the middle leaves the old membership whole.
// CONTACT and GRUP_KONTAK must be open.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ledra/record_errors.h"

namespace tirva {

// The CON:NO of the contacts of group `code`, in CON:IKODE_GRUP order.
std::vector<std::int64_t> membersOf(std::int64_t code);

// (CON:NO, new group code) pairs applied in order in one batch; contacts
// deleted meanwhile are skipped. On any failure the batch is rolled back:
// the stored membership stays exactly as it was.
using GroupChanges = std::vector<std::pair<std::int64_t, std::int64_t>>;
ledra::Status changeGroups(const GroupChanges& changes);

// Deletes group `code`: its members are released first (one batch), then the
// group record is deleted; when that fails the members are put back, so the
// group and its members stay as they were. A crash between the two steps
// leaves an empty group, never contacts holding a code a new group could
// take.
ledra::Status deleteGroup(std::int64_t code);

}  // namespace tirva
