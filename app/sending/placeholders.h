// ReplacePlaceholders: the personal placeholders of a message filled for one
// recipient, in this order: "#NAMA#" by the name, "#ALAMAT#" by the address,
// "#NOHP#" by the number, each value trimmed. A value is never searched
// again for its own placeholder (a name holding "#NAMA#" stays as it is),
// but a later step does replace what an earlier one inserted (a name holding
// "#NOHP#" gets the number). The result is cut to 1600 characters, never
// inside a character. Qt-free.
#pragma once

#include <string>
#include <string_view>

#include "outgoing_message.h"

namespace tirva {

std::string ReplacePlaceholders(std::string_view text, const Recipient& entry);

inline constexpr std::size_t kSmsChars = 1600;  // a message's text, the folders' TEXT fields

}  // namespace tirva
