// TP-DCS, the data coding scheme (TS 23.038 section 4), in every group:
//
//   00xx xxxx  general: bit 5 compressed, bit 4 class present, bits 3-2
//   01xx xxxx  alphabet (00 GSM 7-bit, 01 8-bit, 10 UCS2, 11 reserved =
//              7-bit), bits 1-0 class; 01xx is the same with auto-deletion
//   1100/1101  message waiting indication, GSM 7-bit
//   1110       message waiting indication, UCS2
//   1111 xxxx  bit 2 alphabet (0 GSM 7-bit, 1 8-bit), bits 1-0 class
//   10xx xxxx  reserved: read as GSM 7-bit
//
// Class 0 is a flash message (shown at once, not stored).
#pragma once

#include <cstdint>

#include "pdu_codec.h"

namespace pdu::dcs {

struct Coding {
  Alphabet alphabet = Alphabet::Gsm7;
  int messageClass = -1;    // -1 none, else 0..3
  bool compressed = false;  // compressed text is handed over as 8-bit data
};

Coding interpret(std::uint8_t dcs);

// The general-group octet for an alphabet, with class 0 when flash.
std::uint8_t make(Alphabet alphabet, bool flash);

}  // namespace pdu::dcs
