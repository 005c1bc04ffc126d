// Fuzzes the AT answer reader with arbitrary bytes in arbitrary chunks, and
// the PDU listing reader with whatever lines come out. The reader must end
// in "need more", "complete" (with a final result) or "error" (with a
// reason); kept lines never hold a line end; the listing reader and the
// part joiner take any lines without reading out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "at_reader.h"
#include "inbox.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

constexpr std::string_view kCommands[] = {
    "AT", "ATE0+CMEE=1", "AT+CPIN?", "AT+CMGL=4", "AT+CMGS=23", "AT+CSQ", "AT+CREG?", "AT^SYSINFO",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::string_view command = kCommands[data[0] % std::size(kCommands)];
  const bool prompt = (data[0] & 0x80) != 0;
  const std::size_t chunk = 1 + data[1] % 64;  // chunk length for this input
  std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);

  smsmodem::at::Reader reader;
  reader.start(command, prompt);
  while (!rest.empty()) {
    const std::size_t n = std::min(chunk, rest.size());
    reader.feed(rest.substr(0, n));
    rest.remove_prefix(n);
  }
  const auto& a = reader.answer();
  switch (reader.status()) {
    case smsmodem::at::Reader::Status::Complete:
      check(a.final != smsmodem::at::Final::None);
      break;
    case smsmodem::at::Reader::Status::Error:
      check(!reader.errorText().empty());
      break;
    case smsmodem::at::Reader::Status::NeedMore:
      check(a.final == smsmodem::at::Final::None);
      break;
  }
  for (const auto& line : a.lines) check(line.find_first_of("\r\n") == std::string::npos && !line.empty());
  for (const auto& line : reader.takeUnsolicited()) check(line.find_first_of("\r\n") == std::string::npos);
  (void)reader.joined();

  const smsmodem::ListingParse listing = smsmodem::parseCmglPdu(a.lines);
  const smsmodem::Assembly joined = smsmodem::assembleInbox(listing.entries);
  for (const auto& m : joined.messages) check(!m.indices.empty());
  return 0;
}
