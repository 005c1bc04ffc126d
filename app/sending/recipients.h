// Recipients of a message as the composer and the Draft tab's send gather
// them: the contact behind a number, the members of a group, the numbers of
// a multi-recipient draft.
//
// Each function reads through the calling thread's access object of its
// file (CONTACT, GRUP_KONTAK, DRAFT_MULTI), which the caller keeps open.
// Qt-free.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "outgoing_message.h"

namespace tirva {

// An entry for `number` (kept as given): name and address of the contact
// found through CON:INO_HANDPHONE whose trimmed number equals the trimmed
// `number`, else empty ones. Group empty.
Recipient entryForNumber(const std::string& number);
// The contact whose number equals `number` exactly after trimming, if any.
std::optional<Recipient> contactWithNumber(const std::string& number);

// The contact CON:NO = `no` as an entry (number, name, address), if it exists.
std::optional<Recipient> contactEntry(std::int32_t no);

// The members of group `code` in CON:IKODE_GRUP order, each with number,
// name, address and the group's name (empty when the code has no record in
// GRUP_KONTAK).
std::vector<Recipient> groupMembers(std::int32_t code);

// The numbers of the multi-recipient draft `draftId`, in DRFMUL:IID order.
std::vector<std::string> draftNumbers(std::int32_t draftId);

}  // namespace tirva
