/*
 * Cuts text into concatenated-SMS parts by counting each character's units in the chosen alphabet.
 * parts() first totals the whole text against the single-message limit, then fills parts up to
 * perPart units. It moves a cut back one character when it would split a regional-indicator flag.
 */
#include "split.h"

#include "gsm7.h"
#include "ucs2.h"

namespace pdu::split {
namespace {

// The 26 regional-indicator letters; two in a row form one flag.
bool isRegionalIndicator(char32_t cp) { return cp >= 0x1F1E6 && cp <= 0x1F1FF; }

}  // namespace

// A cost of zero means the character has no septet. An empty text fits.
bool fitsGsm7(std::u32string_view text) {
  for (char32_t cp : text)
    if (gsm7::septetCost(cp) == 0) return false;
  return true;
}

int unitCost(Alphabet alphabet, char32_t cp) {
  switch (alphabet) {
    case Alphabet::Gsm7: return gsm7::septetCost(cp);
    case Alphabet::Ucs2: return ucs2::unitCost(cp);
    case Alphabet::Data8: return 1;
  }
  // Reached only for a value outside the listed enumerators.
  return 1;
}

std::vector<std::u32string> parts(std::u32string_view text, Alphabet alphabet, std::size_t single,
                                  std::size_t perPart) {
  std::size_t total = 0;
  for (char32_t cp : text) total += static_cast<std::size_t>(unitCost(alphabet, cp));
  if (total <= single) return {std::u32string(text)};

  std::vector<std::u32string> out;
  // start is where the current part begins, used is the units already in it, and flagRun is the
  // length of the current run of regional indicators.
  std::size_t start = 0, used = 0, flagRun = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t cp = text[i];
    const std::size_t cost = static_cast<std::size_t>(unitCost(alphabet, cp));
    // Regional indicators pair up from the start of a run: an odd position
    // in the run is the second half of a flag.
    const bool secondOfFlag = isRegionalIndicator(cp) && flagRun % 2 == 1;
    flagRun = isRegionalIndicator(cp) ? flagRun + 1 : 0;
    if (used + cost > perPart) {
      std::size_t cut = i;
      // Worked example for UCS2 with perPart 67: 65 characters and a first indicator fill 67
      // units. The second indicator then cuts at 66, so the flag moves whole. The i - 1 > start
      // guard keeps a part from being empty.
      if (secondOfFlag && i - 1 > start) cut = i - 1;
      out.emplace_back(text.substr(start, cut - start));
      used = 0;
      // The carried-over character's units start the new part's count.
      for (std::size_t k = cut; k < i; ++k) used += static_cast<std::size_t>(unitCost(alphabet, text[k]));
      start = cut;
    }
    used += cost;
  }
  // Always runs, so the last part is never lost.
  out.emplace_back(text.substr(start));
  return out;
}

}  // namespace pdu::split
