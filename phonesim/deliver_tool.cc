/*
 * Implements the deliver subcommand: it reads the flags, takes the time stamp from --time or the
 * local clock, picks a long-message reference, encodes the text into SMS-DELIVER parts and stores
 * them in the chosen memory. Reading the references in use and storing the parts both happen under
 * the store's lock, so a phone rewriting the memory cannot interleave with them.
 */
#include "deliver_tool.h"

#include <cstdio>
#include <ctime>
#include <iostream>
#include <optional>
#include <random>
#include <set>

#include "local_time.h"
#include "message_store.h"
#include "pdu_codec.h"

namespace phonesim {
namespace {

// "YYYY-MM-DD HH:MM:SS" with an optional zone "+HH", "+HHMM" or "+HH:MM".
std::optional<pdu::Timestamp> parseTime(const std::string& s) {
  pdu::Timestamp t;
  int consumed = 0;
  // %n records where the seconds end and is not counted among the 6 fields; the rest, "+07" in
  // "2024-03-25 22:30:05+07", is the zone.
  if (std::sscanf(s.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%n", &t.year, &t.month, &t.day, &t.hour, &t.minute,
                  &t.second, &consumed) != 6)
    return std::nullopt;
  if (t.year < 2000 || t.year > 2099 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 ||
      t.hour > 23 || t.minute > 59 || t.second > 59)
    return std::nullopt;
  std::string zone = s.substr(static_cast<std::size_t>(consumed));
  if (zone.empty()) return t;
  if (zone[0] != '+' && zone[0] != '-') return std::nullopt;
  const int sign = zone[0] == '-' ? -1 : 1;
  std::string digits;
  for (std::size_t i = 1; i < zone.size(); ++i) {
    // A colon is skipped only right after the two hour digits, as in "+05:30".
    if (zone[i] == ':' && i == 3) continue;
    if (zone[i] < '0' || zone[i] > '9') return std::nullopt;
    digits += zone[i];
  }
  if (digits.size() != 2 && digits.size() != 4) return std::nullopt;
  const int hours = std::stoi(digits.substr(0, 2));
  const int minutes = digits.size() == 4 ? std::stoi(digits.substr(2)) : 0;
  // The zone is kept in quarter hours: "+05:30" gives 5*4 + 30/15 = 22 and "-03" gives -12, so
  // minutes other than 0, 15, 30 or 45 are refused.
  if (hours > 19 || minutes % 15 != 0 || minutes > 45) return std::nullopt;
  t.zoneQuarters = sign * (hours * 4 + minutes / 15);
  return t;
}

int usageError(const std::string& why) {
  std::cerr << "tirva-phonesim deliver: " << why << "\n"
            << "usage: tirva-phonesim deliver --state DIR --from NUMBER --text TEXT [--memory SM|ME]\n"
               "                      [--time \"YYYY-MM-DD HH:MM:SS+HH\"] [--flash] [--read]\n";
  return 2;
}

}  // namespace

int runDeliver(const std::vector<std::string>& args) {
  std::string state, from, memory = "SM", time;
  std::optional<std::string> text;
  bool flash = false, read = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A value flag given last on the line fails as incomplete rather than reading past the end.
    const bool hasValue = i + 1 < args.size();
    if (a == "--state" && hasValue) state = args[++i];
    else if (a == "--from" && hasValue) from = args[++i];
    else if (a == "--text" && hasValue) text = args[++i];
    else if (a == "--memory" && hasValue) memory = args[++i];
    else if (a == "--time" && hasValue) time = args[++i];
    else if (a == "--flash") flash = true;
    else if (a == "--read") read = true;
    else return usageError("unknown or incomplete argument: " + a);
  }
  if (state.empty() || from.empty() || !text) return usageError("--state, --from and --text are required");
  if (memory != "SM" && memory != "ME") return usageError("--memory must be SM or ME");

  pdu::DeliverOptions options;
  options.flash = flash;
  if (time.empty()) {
    options.time = localNow();
  } else if (auto t = parseTime(time)) {
    options.time = *t;
  } else {
    return usageError("--time must look like \"2024-03-25 22:30:05+07\"");
  }
  // Each long message gets its own reference, as a network would give it,
  // and never one a message still in the memory uses: the parts of two
  // messages must not be taken for one.
  const MessageStore store(state);
  const auto guard = store.lock();  // the phone may be rewriting the memory right now
  std::set<int> inUse;
  for (const auto& slot : store.load(memory))
    if (const auto d = pdu::decodeDeliver(slot.pdu); d && d->ud.concat) inUse.insert(d->ud.concat->reference);
  std::random_device rd;
  // The reference starts at a random value in 0..255 and steps up past references in use, wrapping
  // after 255: a start of 254 with 254 and 255 in use ends at 0.
  options.concatReference = static_cast<std::uint16_t>(rd() & 0xFF);
  for (int tries = 0; tries < 256 && inUse.count(options.concatReference); ++tries)
    options.concatReference = static_cast<std::uint16_t>((options.concatReference + 1) & 0xFF);

  const auto parts = pdu::encodeDeliver(from, *text, options);
  // No parts come back when the sender cannot be written, which is reported as a usage error.
  if (parts.empty())
    return usageError("cannot write \"" + from + "\" as a sender (a number of up to 20 digits, or a name of up to 11 GSM characters)");
  std::vector<std::string> hex;
  for (const auto& p : parts) hex.push_back(p.hex);
  // --read stores the parts with stat 1 (received, read), otherwise stat 0 (unread).
  const auto indices = store.store(memory, hex, read ? 1 : 0);
  if (!indices) {
    std::cerr << "tirva-phonesim deliver: cannot write " << state << "/" << memory << ".txt\n";
    return 1;
  }
  std::cout << "stored in " << memory << " at";
  for (int i : *indices) std::cout << ' ' << i;
  std::cout << '\n';
  return 0;
}

}  // namespace phonesim
