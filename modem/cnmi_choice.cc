/*
 * Chooses an AT+CNMI command from the answer to AT+CNMI=?: groups splits the text after "+CNMI:"
 * at top-level commas, offeredValues expands each group into its values, and firstOffered picks
 * the preferred one. Only the first line starting with +CNMI: is read.
 */
#include "cnmi_choice.h"

#include <algorithm>
#include <charconv>

#include "text/ascii.h"

namespace smsmodem {
namespace {

bool offers(const std::vector<int>& values, int v) { return std::find(values.begin(), values.end(), v) != values.end(); }

// The preference order wins over the phone's order: offered {0,1,3} with {2, 1, 3} gives 1.
std::optional<int> firstOffered(const std::vector<int>& values, std::initializer_list<int> preferred) {
  for (int v : preferred)
    if (offers(values, v)) return v;
  return std::nullopt;
}

// The whole trimmed text must be digits from 0 to 255; a sign, an empty item or trailing text
// gives nullopt.
std::optional<int> parseNumber(std::string_view s) {
  s = text::trim(s, text::kBlankAndTab);
  int v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || v < 0 || v > 255) return std::nullopt;
  return v;
}

// Splits "(0-2),(0-3),(0,2)" at the commas outside parentheses.
std::vector<std::string_view> groups(std::string_view s) {
  std::vector<std::string_view> out;
  int depth = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '(') ++depth;
    else if (s[i] == ')') --depth;
    else if (s[i] == ',' && depth == 0) {
      out.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  // The text after the last comma is kept even when empty, so "(0-2)," yields two groups.
  out.push_back(s.substr(start));
  return out;
}

}  // namespace

std::vector<int> offeredValues(std::string_view group) {
  group = text::trim(group, text::kBlankAndTab);
  if (group.size() >= 2 && group.front() == '(' && group.back() == ')') group = group.substr(1, group.size() - 2);
  std::vector<int> values;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = group.find(',', start);
    const std::string_view item = group.substr(start, comma == std::string_view::npos ? group.npos : comma - start);
    const std::size_t dash = item.find('-');
    if (dash == std::string_view::npos) {
      const auto v = parseNumber(item);
      // One unreadable item empties the whole group instead of returning the values read so far.
      if (!v) return {};
      values.push_back(*v);
    } else {
      const auto from = parseNumber(item.substr(0, dash));
      const auto to = parseNumber(item.substr(dash + 1));
      // Ranges are inclusive and capped by parseNumber at 255, so "0-3" adds 0,1,2,3, each range
      // adds at most 256 values, and a reversed range is refused.
      if (!from || !to || *from > *to) return {};
      for (int v = *from; v <= *to; ++v) values.push_back(v);
    }
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return values;
}

std::optional<std::string> cnmiCommand(const std::vector<std::string>& testLines, bool on) {
  for (const std::string& raw : testLines) {
    std::string_view line = text::trim(raw, text::kBlankAndTab);
    if (line.size() < 6 || text::upper(std::string(line.substr(0, 6))) != "+CNMI:") continue;
    const std::vector<std::string_view> parts = groups(line.substr(6));
    // A +CNMI: line with fewer than two groups ends the search with nullopt rather than trying a
    // later line.
    if (parts.size() < 2) return std::nullopt;
    const auto mode = firstOffered(offeredValues(parts[0]), {2, 1, 3});
    const auto mt = firstOffered(offeredValues(parts[1]), {on ? 1 : 0});
    if (!mode || !mt) return std::nullopt;
    std::string command = "AT+CNMI=" + std::to_string(*mode) + "," + std::to_string(*mt);
    // <bm>, <ds>, <bfr>: 0 where offered, else the first value offered.
    for (std::size_t k = 2; k < parts.size() && k < 5; ++k) {
      const std::vector<int> values = offeredValues(parts[k]);
      if (values.empty()) break;
      command += "," + std::to_string(offers(values, 0) ? 0 : values.front());
    }
    return command;
  }
  return std::nullopt;
}

}  // namespace smsmodem
