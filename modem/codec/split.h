// Cutting a long text into the parts of a concatenated SMS.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "pdu_codec.h"

namespace pdu::split {

// Whether every character has a GSM 7-bit septet (default or extension table).
bool fitsGsm7(std::u32string_view text);

// Size of `cp` in the units the alphabet counts: septets for GSM 7-bit (2 for
// an extension character), UTF-16 units for UCS2, octets for 8-bit.
int unitCost(Alphabet alphabet, char32_t cp);

// The text as one part when it fits `single` units, else as parts of at most
// `perPart` units each. A cut never falls inside a character (so never
// between ESC and its septet, nor inside a surrogate pair) nor between the
// two regional-indicator characters of a flag. An empty text is one empty
// part. REQUIRES: perPart >= 4.
std::vector<std::u32string> parts(std::u32string_view text, Alphabet alphabet, std::size_t single,
                                  std::size_t perPart);

}  // namespace pdu::split
