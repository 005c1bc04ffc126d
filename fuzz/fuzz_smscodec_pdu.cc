// Fuzzes the PDU codec: the decoders on arbitrary hex text and on arbitrary
// octets, and encode -> decode round trips of arbitrary text and data. The first input
// byte picks the mode; the decoders must answer "message or reason" and
// never read out of bounds, and a round trip must give the text back.
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>
#include <cstdlib>
#include <string>
#include <string_view>

#include "hex.h"
#include "pdu_codec.h"
#include "text/utf8.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

void decodeAll(std::string_view hex) {
  std::string error;
  if (const auto d = pdu::decodeDeliver(hex, &error)) {
    check(text::isValidUtf8(d->ud.text) && text::isValidUtf8(d->originator.text));
    check(!pdu::formatRfc(d->serviceCentreTime).empty());
  } else {
    check(!error.empty());
  }
  error.clear();
  if (const auto s = pdu::decodeSubmit(hex, &error)) check(text::isValidUtf8(s->ud.text));
  else check(!error.empty());
  (void)pdu::peekType(hex);
}

template <typename Decode>
void roundTrip(const std::vector<pdu::Pdu>& pdus, const std::string& expected, Decode decode) {
  std::string joined;
  for (const auto& p : pdus) {
    check(p.tpduLength > 0 && static_cast<std::size_t>(p.tpduLength) * 2 < p.hex.size());
    const auto m = decode(p.hex);
    check(m.has_value());
    joined += m->ud.text;
  }
  check(joined == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint8_t mode = data[0] % 4;
  const std::uint8_t flags = data[1];
  const std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
  switch (mode) {
    case 0:
      decodeAll(rest);
      break;
    case 1:
      decodeAll(pdu::toHex({data + 2, size - 2}));
      break;
    case 2: {
      const std::span<const std::uint8_t> bytes(data + 2, size - 2);
      pdu::SubmitOptions so;
      so.sixteenBitReference = flags & 2;
      std::vector<std::uint8_t> joined;
      for (const auto& p : pdu::encodeSubmitData("0812", bytes, so)) {
        const auto s = pdu::decodeSubmit(p.hex);
        check(s.has_value() && s->ud.alphabet == pdu::Alphabet::Data8);
        joined.insert(joined.end(), s->ud.data.begin(), s->ud.data.end());
      }
      check(joined.size() == bytes.size() && std::equal(joined.begin(), joined.end(), bytes.begin()));
      break;
    }
    default: {
      // Invalid UTF-8 bytes become U+FFFD on the way in.
      const std::string expected = text::toUtf8(text::toUtf32(rest));
      pdu::SubmitOptions so;
      so.flash = flags & 1;
      so.sixteenBitReference = flags & 2;
      so.concatReference = flags;
      if (flags & 4) so.relativeValidity = std::nullopt;
      if (flags & 8) so.smsc = "+6281100000";
      const auto submits = pdu::encodeSubmit("+6281234567", rest, so);
      check(!submits.empty());
      roundTrip(submits, expected, [](const std::string& h) { return pdu::decodeSubmit(h); });

      pdu::DeliverOptions dopt;
      dopt.flash = flags & 1;
      dopt.sixteenBitReference = flags & 2;
      dopt.forceUcs2 = flags & 16;
      const auto delivers = pdu::encodeDeliver((flags & 32) ? "Bank" : "0812", rest, dopt);
      check(!delivers.empty());
      roundTrip(delivers, expected, [](const std::string& h) { return pdu::decodeDeliver(h); });
      break;
    }
  }
  return 0;
}
