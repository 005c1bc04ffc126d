#include "inbox.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <optional>
#include <tuple>

#include "at_number.h"
#include "pdu_codec.h"

namespace smsmodem {
namespace {

bool isHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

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

// 8-bit data (WAP push, MMS notifications, ringtones, SIM toolkit data,
// compressed text: any DCS of the 8-bit alphabet) is no text to show: the
// message gets a readable line that says what it is and how long.
std::string dataLabel(std::size_t bytes) {
  return "[Pesan data " + std::to_string(bytes) + " byte]";
}

bool isData(const pdu::Deliver& d) { return d.ud.alphabet == pdu::Alphabet::Data8; }

// Seconds since an arbitrary epoch, for telling apart parts of different
// messages by the time the service centre stamped them.
long long stampSeconds(const pdu::Timestamp& t) {
  const long long days = t.year * 372LL + t.month * 31LL + t.day;  // ordering only, not a calendar
  return ((days * 24 + t.hour) * 60 + t.minute) * 60 + t.second - t.zoneQuarters * 15LL * 60;
}

}  // namespace

ListingParse parseCmglPdu(const std::vector<std::string>& lines) {
  ListingParse out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    if (line.rfind("+CMGL:", 0) != 0) {  // stray line: nothing to pair it with
      ++out.strayLines;
      continue;
    }
    const auto f = fields(line.substr(6));
    const auto index = f.empty() ? std::nullopt : atNumber(f.front());
    const auto stat = f.size() >= 2 ? atNumber(f[1]) : std::nullopt;
    const auto announced = f.size() >= 3 ? atNumber(f.back()) : std::nullopt;
    if (!index || !stat || !announced) {
      out.skipped.push_back("unreadable listing header: " + std::string(line.substr(0, 80)));
      continue;
    }
    if (i + 1 >= lines.size() || lines[i + 1].rfind("+CMGL:", 0) == 0) {
      out.skipped.push_back("no PDU after index " + std::to_string(*index));
      continue;
    }
    const int length = *announced;
    std::string_view pdu = lines[++i];
    std::size_t hexLen = 0;
    while (hexLen < pdu.size() && isHex(pdu[hexLen])) ++hexLen;
    pdu = pdu.substr(0, hexLen & ~std::size_t{1});
    if (pdu.size() < 2) {
      out.skipped.push_back("empty PDU at index " + std::to_string(*index));
      continue;
    }
    const int smscOctets = std::stoi(std::string(pdu.substr(0, 2)), nullptr, 16);
    const std::size_t want = static_cast<std::size_t>(1 + smscOctets + length) * 2;
    if (pdu.size() < want) {
      out.skipped.push_back("PDU at index " + std::to_string(*index) +
                            " is shorter than its announced length");
      continue;
    }
    out.entries.push_back({*index, *stat, length, std::string(pdu.substr(0, want))});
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
  std::vector<Key> order;  // groups in the order of their first part
  std::vector<std::pair<int, InboxMessage>> singles;

  auto fromPart = [](const Part& p) {
    InboxMessage m;
    m.timestampRfc = pdu::formatRfc(p.d.serviceCentreTime);
    m.phone = p.d.originator.text;
    m.smsc = p.d.smsc.text;
    m.flash = p.d.messageClass == 0;
    m.text = isData(p.d) ? dataLabel(p.d.ud.data.size()) : p.d.ud.text;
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
    if (group.empty()) order.push_back(key);
    group.push_back(std::move(part));
  }

  std::vector<std::pair<int, InboxMessage>> joined = std::move(singles);
  for (const Key& key : order) {
    auto& parts = groups[key];
    const auto total = static_cast<std::size_t>(std::get<2>(key));
    // One sender may have two long messages under one reference (it has only
    // 256 of them). A group therefore holds one or more messages: taken in
    // the order the service centre stamped them (storage order on a tie),
    // each part goes to a message still lacking its sequence number, the one
    // stamped closest in time, so every message is built from, and deletes,
    // only its own parts.
    std::stable_sort(parts.begin(), parts.end(), [](const Part& a, const Part& b) {
      const long long sa = stampSeconds(a.d.serviceCentreTime), sb = stampSeconds(b.d.serviceCentreTime);
      return sa != sb ? sa < sb : a.entry->index < b.entry->index;
    });
    struct Instance {
      std::vector<const Part*> bySeq;
      long long stamp = 0;  // of its first part
    };
    std::vector<Instance> instances;
    for (const Part& p : parts) {
      const int seq = p.d.ud.concat->sequence;
      if (seq < 1 || static_cast<std::size_t>(seq) > total) {
        out.incompleteIndices.push_back(p.entry->index);  // a part no message can take
        continue;
      }
      const long long stamp = stampSeconds(p.d.serviceCentreTime);
      Instance* best = nullptr;
      for (Instance& in : instances) {
        if (in.bySeq[static_cast<std::size_t>(seq)] != nullptr) continue;
        if (!best || std::llabs(in.stamp - stamp) < std::llabs(best->stamp - stamp)) best = &in;
      }
      if (!best) {
        instances.push_back({std::vector<const Part*>(total + 1, nullptr), stamp});
        best = &instances.back();
      }
      best->bySeq[static_cast<std::size_t>(seq)] = &p;
    }
    for (const Instance& in : instances) {
      const bool complete = std::all_of(in.bySeq.begin() + 1, in.bySeq.end(),
                                        [](const Part* p) { return p != nullptr; });
      if (!complete) {
        for (const Part* p : in.bySeq)
          if (p) out.incompleteIndices.push_back(p->entry->index);
        continue;
      }
      InboxMessage m = fromPart(*in.bySeq[1]);
      m.text.clear();
      // Data parts together are one data message of their summed length.
      const bool allData = std::all_of(in.bySeq.begin() + 1, in.bySeq.end(),
                                       [](const Part* p) { return isData(p->d); });
      std::size_t dataBytes = 0;
      for (std::size_t s = 1; s <= total; ++s) {
        const Part& p = *in.bySeq[s];
        if (allData) dataBytes += p.d.ud.data.size();
        else m.text += isData(p.d) ? dataLabel(p.d.ud.data.size()) : p.d.ud.text;
        m.indices.push_back(p.entry->index);
        m.unread = m.unread || p.entry->stat == 0;
      }
      if (allData) m.text = dataLabel(dataBytes);
      std::sort(m.indices.begin(), m.indices.end());
      const int lowest = m.indices.front();
      joined.emplace_back(lowest, std::move(m));
    }
  }
  std::sort(out.incompleteIndices.begin(), out.incompleteIndices.end());
  std::stable_sort(joined.begin(), joined.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& j : joined) out.messages.push_back(std::move(j.second));
  return out;
}

}  // namespace smsmodem
