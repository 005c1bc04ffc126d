// DETIL_SMS: the read-only window "Detil SMS" that shows one SMS in full,
// opened by a double click on a message row (the main window's SMS lists,
// the search results, the SMS of one contact).
#pragma once

#include <QString>
#include <cstdint>
#include <string>

namespace quira {

// Shows the SMS and returns when the window closes. `date` and `time` are
// the runtime's DATE and TIME numbers (ledra/dates.h). The contact name is
// the CON:NAMA of the first contact, in CON:INO_HANDPHONE order, whose
// number equals `phoneNumber` (blanks around both ignored); empty when
// none. Nothing is written. `delivery` (a sent message whose delivery report
// was asked for: "Terkirim 13-12-2026 11:40:06") adds the line "Status".
void DETIL_SMS(std::int32_t date, std::int32_t time, const std::string& phoneNumber, const std::string& message,
               const QString& delivery = {});

// The window's texts: "25-03-2010 9:30:05" (the hour not padded; a zero
// date or time leaves its part out) and "1,600 Karakter" (the count with a
// comma between groups of three digits).
QString detailDateTime(std::int32_t date, std::int32_t time);
QString characterCountText(long long characters);

}  // namespace quira
