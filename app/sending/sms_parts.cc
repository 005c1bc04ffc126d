/*
 * Counts the SMS a UTF-8 text costs by choosing GSM 7-bit or UCS-2 and splitting it with the
 * component's code, then formats that count for the composer.
 */
#include "sms_parts.h"

#include "split.h"
#include "text/utf8.h"

namespace tirva {

SmsParts smsParts(std::string_view utf8) {
  const std::u32string text = text::toUtf32(utf8);
  const bool gsm7 = pdu::split::fitsGsm7(text);
  const pdu::Alphabet alphabet = gsm7 ? pdu::Alphabet::Gsm7 : pdu::Alphabet::Ucs2;
  const std::size_t single = gsm7 ? 160 : 70;
  const std::size_t perPart = gsm7 ? 153 : 67;
  // The count is the length of the split list, and unicode is true whenever the text does not fit
  // GSM 7-bit.
  return {static_cast<int>(pdu::split::parts(text, alphabet, single, perPart).size()), !gsm7};
}

std::string smsPartsText(const SmsParts& parts) {
  return std::to_string(parts.parts) + " SMS" + (parts.unicode ? " (Unicode)" : "");
}

}  // namespace tirva
