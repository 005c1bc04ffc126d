// InboxDB: the window "Database SMS" over the record file DBSMS, newest
// first, with the sender's contact name and the full text of the selected
// SMS.
//
// Its two locators: a date typed on the " Tanggal" tab (day-month-year, as
// "25-03-2010") and confirmed with Tab or Enter selects the first SMS of
// that date, or of the next older date when that day has none; digits typed
// on the "Handphone" tab narrow the list to the numbers containing them.
// " &Delete" asks and removes the selected SMS from DBSMS. " &Reply",
// " &Forward" and " &Send SMS" hand a text and a number to the composer
// through `compose` (reply: the sender's number; forward: the text and the
// sender's number; send: neither).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <QString>

namespace tirva {

// Opens the composer with a prefilled text and number and sends what the
// user chose to send; the main window provides it.
using ComposeHandler = std::function<void(const std::string& text, const std::string& number)>;

void InboxDB(const ComposeHandler& compose);

// A date as typed into the date locator: day, month and year separated by
// "-", "/" or "." (a two-digit year is 20yy); nullopt when it is no date.
std::optional<std::int32_t> typedDate(const QString& text);

}  // namespace tirva
