/*
 * Maps a TP-DCS octet to an alphabet, a message class and a compression flag, and builds the
 * general-group octet that the encoders write. Groups that interpret does not match keep Coding's
 * defaults: GSM 7-bit with no class.
 */
#include "dcs.h"

namespace pdu::dcs {

Coding interpret(std::uint8_t dcs) {
  Coding c;
  const unsigned group = dcs >> 4;
  if (group <= 0x7) {  // general data coding, with or without auto-deletion
    c.compressed = (dcs & 0x20) != 0;
    switch ((dcs >> 2) & 0x3) {
      case 1: c.alphabet = Alphabet::Data8; break;
      case 2: c.alphabet = Alphabet::Ucs2; break;
      default: c.alphabet = Alphabet::Gsm7; break;
    }
    if (dcs & 0x10) c.messageClass = dcs & 0x3;
    // Compressed text is not decoded here, so it is reported as 8-bit data whatever bits 3-2 say.
    if (c.compressed) c.alphabet = Alphabet::Data8;
  } else if (group == 0xE) {
    c.alphabet = Alphabet::Ucs2;
  } else if (group == 0xF) {
    c.alphabet = (dcs & 0x04) ? Alphabet::Data8 : Alphabet::Gsm7;
    c.messageClass = dcs & 0x3;
  }
  return c;
}

std::uint8_t make(Alphabet alphabet, bool flash) {
  std::uint8_t v = 0x00;
  if (alphabet == Alphabet::Data8) v = 0x04;
  if (alphabet == Alphabet::Ucs2) v = 0x08;
  // Bit 4 marks the class as present and bits 1-0 stay 00, so flash UCS2 gives 0x18.
  return flash ? static_cast<std::uint8_t>(v | 0x10) : v;
}

}  // namespace pdu::dcs
