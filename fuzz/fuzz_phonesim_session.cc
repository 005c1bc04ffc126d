// Fuzzes the virtual phone's AT dialogue (which stands on the PDU codec):
// arbitrary bytes from a client, in arbitrary fragments, must never crash
// the session, whatever the fault switches.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "message_store.h"
#include "options.h"
#include "phone_session.h"


namespace {

// The state folder: one per user, reused by every run (its files are
// rewritten before each input), so fuzzing leaves no pile of folders behind.
const std::string& stateDir() {
  static const std::string dir = [] {
    const auto path = std::filesystem::temp_directory_path() / ("tirva-phonesession-fuzz-" + std::to_string(getuid()));
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec) std::abort();
    return path.string();
  }();
  return dir;
}

void resetState() {
  std::ofstream(stateDir() + "/SM.txt", std::ios::trunc)
      << "0 06917228195339040B917228214365F700003130805120618005D4F29C2E03\n"
         "\n"
         "1 07919730071111F10414D04937BD2C7797E9D3E614000811309291024061080442043504410442\n"
         "0 ZZ not a pdu\n";
  std::ofstream(stateDir() + "/ME.txt", std::ios::trunc) << "1 0004\n";
  std::filesystem::remove(stateDir() + "/sent.txt");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  resetState();
  phonesim::Options o;
  o.link = "unused";
  o.stateDir = stateDir();
  const std::uint8_t flags = data[0];
  if (flags & 1) o.pin = "1234";
  if (flags & 2) o.failSend = true;
  if (flags & 4) o.urcStorm = true;
  if (flags & 8) o.badPdu = true;
  if (flags & 16) o.garbageOn.push_back("+CSQ");
  if (flags & 32) o.hangOn = "+CMGL";
  const std::size_t fragment = 1 + data[1] % 32;
  phonesim::PhoneSession session(o, phonesim::MessageStore(o.stateDir));
  std::string_view input(reinterpret_cast<const char*>(data + 2), size - 2);
  const bool dropLine = flags & 64;  // the client closes the line between fragments
  const bool announce = flags & 128;  // the loop looks for arrived messages between fragments
  while (!input.empty() && !session.vanished()) {
    if (dropLine && input.size() % 5 == 0) session.hangUp();
    if (announce) {
      session.announceNewMessages();
      (void)session.takeOutput();
    }
    std::string_view piece = input.substr(0, fragment);
    while (!piece.empty()) {
      const std::size_t used = session.consume(piece);
      if (used == 0 || used > piece.size()) std::abort();
      piece.remove_prefix(used);
      (void)session.takeOutput();
    }
    input.remove_prefix(std::min(fragment, input.size()));
  }
  return 0;
}
