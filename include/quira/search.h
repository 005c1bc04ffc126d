// The SMS search of the search module quira: MENCARI_DATA_SMS, the window
// "Mencari Data SMS", and the scan it runs.
//
// The scan copies every stored SMS whose text contains the search text
// (exact, case-sensitive substring) into the temporary record file
// HASIL_PENCARIAN, whose disk name is GLO:HASIL_PENCARIAN. The folders are
// read in one fixed order, each in file order: Inbox, Outbox, Draft, Trash,
// Sent Item; a message that sits in two folders is found twice. UI thread
// (the thread of the record files' access objects).
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "ledra/layout.h"
#include "ledra/record_errors.h"

namespace quira {

// MENCARI_DATA_SMS: opens the window and returns when it is closed. The
// result file is removed when the window closes.
void MENCARI_DATA_SMS();

// The folders a search may cover, in the order of a search.
inline constexpr std::array<ledra::FileId, 5> kSearchOrder = {
    ledra::FileId::INBOX, ledra::FileId::OUTBOX, ledra::FileId::DRAFT, ledra::FileId::TRASH,
    ledra::FileId::SENT_ITEM};

// Which folders to search: one flag per entry of kSearchOrder.
using SearchFolders = std::array<bool, kSearchOrder.size()>;

// Empties HASIL_PENCARIAN and fills it, in one batch, with one record per
// hit: date, time, phone number, service centre (Inbox and Trash only;
// empty for the others) and text. `text` is searched as given (the window
// trims it first); an empty text finds nothing. HASIL_PENCARIAN and the
// chosen folders must be open. `hits` is the number of records written.
// A folder whose reading fails before its end stops the search with that
// failure; the hits found so far stay in the file.
ledra::Status searchMessages(std::string_view text, const SearchFolders& folders, long& hits);

}  // namespace quira
