#include "inbox.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <tuple>

#include "pdu_codec.h"
#include "text/utf8.h"

namespace smsmodem {
namespace {

bool isHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

std::optional<int> toInt(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  if (s.empty() || s.size() > 9) return std::nullopt;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}

// Splits the fields after "+CMGL:" at commas outside double quotes.
std::vector<std::string_view> fields(std::string_view s) {
  std::vector<std::string_view> out;
  bool quoted = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '"') quoted = !quoted;
    else if (s[i] == ',' && !quoted) {
      out.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  out.push_back(s.substr(start));
  return out;
}

std::string dataAsText(const std::vector<std::uint8_t>& data) {
  std::string raw(data.begin(), data.end());
  if (text::isValidUtf8(raw)) return raw;
  std::string out;  // Latin-1 is the best guess for 8-bit text from old phones
  for (std::uint8_t b : data) text::appendUtf8(out, b);
  return out;
}

}  // namespace

ListingParse parseCmglPdu(const std::vector<std::string>& lines) {
  ListingParse out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    if (line.rfind("+CMGL:", 0) != 0) continue;  // stray line: nothing to pair it with
    const auto f = fields(line.substr(6));
    const auto index = f.empty() ? std::nullopt : toInt(f.front());
    const auto stat = f.size() >= 2 ? toInt(f[1]) : std::nullopt;
    const auto length = f.size() >= 3 ? toInt(f.back()) : std::nullopt;
    if (!index || !stat || !length) {
      out.skipped.push_back("unreadable listing header: " + std::string(line.substr(0, 80)));
      continue;
    }
    if (i + 1 >= lines.size() || lines[i + 1].rfind("+CMGL:", 0) == 0) {
      out.skipped.push_back("no PDU after index " + std::to_string(*index));
      continue;
    }
    std::string_view pdu = lines[++i];
    std::size_t hexLen = 0;
    while (hexLen < pdu.size() && isHex(pdu[hexLen])) ++hexLen;
    pdu = pdu.substr(0, hexLen & ~std::size_t{1});
    if (pdu.size() < 2) {
      out.skipped.push_back("empty PDU at index " + std::to_string(*index));
      continue;
    }
    const int smscOctets = std::stoi(std::string(pdu.substr(0, 2)), nullptr, 16);
    const std::size_t want = static_cast<std::size_t>(1 + smscOctets + *length) * 2;
    if (pdu.size() < want) {
      out.skipped.push_back("PDU at index " + std::to_string(*index) +
                            " is shorter than its announced length");
      continue;
    }
    out.entries.push_back({*index, *stat, *length, std::string(pdu.substr(0, want))});
  }
  return out;
}

Assembly assembleInbox(const std::vector<ListedPdu>& entries) {
  Assembly out;
  struct Part {
    const ListedPdu* entry;
    pdu::Deliver d;
  };
  // Concatenated parts grouped by sender, reference, total and reference width.
  using Key = std::tuple<std::string, int, int, bool>;
  std::map<Key, std::vector<Part>> groups;
  std::vector<std::pair<int, Key>> order;  // first index seen of each group
  std::vector<std::pair<int, InboxMessage>> singles;

  auto fromPart = [](const Part& p) {
    InboxMessage m;
    m.timestampRfc = pdu::formatRfc(p.d.serviceCentreTime);
    m.phone = p.d.originator.text;
    m.smsc = p.d.smsc.text;
    m.flash = p.d.messageClass == 0;
    m.text = p.d.ud.alphabet == pdu::Alphabet::Data8 ? dataAsText(p.d.ud.data) : p.d.ud.text;
    return m;
  };

  for (const ListedPdu& e : entries) {
    if (e.stat != 0 && e.stat != 1) continue;  // stored drafts/sent copies are not inbox
    if (pdu::peekType(e.hex) != pdu::MessageType::Deliver) {
      out.skipped.push_back("index " + std::to_string(e.index) + " is not a received SMS");
      continue;
    }
    std::string why;
    auto d = pdu::decodeDeliver(e.hex, &why);
    if (!d) {
      out.skipped.push_back("index " + std::to_string(e.index) + " does not decode: " + why);
      continue;
    }
    Part part{&e, std::move(*d)};
    const auto& c = part.d.ud.concat;
    if (!c || c->total <= 1) {
      InboxMessage m = fromPart(part);
      m.indices.push_back(e.index);
      m.unread = e.stat == 0;
      singles.emplace_back(e.index, std::move(m));
      continue;
    }
    Key key{part.d.originator.text, c->reference, c->total, c->sixteenBitReference};
    auto& group = groups[key];
    if (group.empty()) order.emplace_back(e.index, key);
    group.push_back(std::move(part));
  }

  std::vector<std::pair<int, InboxMessage>> joined = std::move(singles);
  for (auto& [firstIndex, key] : order) {
    auto& parts = groups[key];
    const int total = std::get<2>(key);
    std::vector<const Part*> bySeq(static_cast<std::size_t>(total) + 1, nullptr);
    for (const Part& p : parts) {
      const int seq = p.d.ud.concat->sequence;
      if (seq >= 1 && seq <= total && bySeq[static_cast<std::size_t>(seq)] == nullptr)
        bySeq[static_cast<std::size_t>(seq)] = &p;
    }
    const bool complete =
        std::all_of(bySeq.begin() + 1, bySeq.end(), [](const Part* p) { return p != nullptr; });
    if (!complete) {
      for (const Part& p : parts) out.incompleteIndices.push_back(p.entry->index);
      continue;
    }
    InboxMessage m = fromPart(*bySeq[1]);
    m.text.clear();
    for (int s = 1; s <= total; ++s) {
      const Part& p = *bySeq[static_cast<std::size_t>(s)];
      m.text += p.d.ud.alphabet == pdu::Alphabet::Data8 ? dataAsText(p.d.ud.data) : p.d.ud.text;
    }
    for (const Part& p : parts) {
      m.indices.push_back(p.entry->index);
      m.unread = m.unread || p.entry->stat == 0;
    }
    int lowest = firstIndex;
    for (int idx : m.indices) lowest = std::min(lowest, idx);
    joined.emplace_back(lowest, std::move(m));
  }
  std::stable_sort(joined.begin(), joined.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& j : joined) out.messages.push_back(std::move(j.second));
  return out;
}

}  // namespace smsmodem
