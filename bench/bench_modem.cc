// The SMS modem component against gammu on the same virtual phone, in the
// same run:
//   inbox: 200 received messages (short, long, UCS2) read through the
//          component (create, connect, InboxRefresh(2), every getter of
//          every message) vs one `gammu getallsms`;
//   send:  5 messages (short, long, UCS2) over one connection vs five
//          `gammu sendsms` runs.
// Prints the times, the AT round trips each side needed (the component
// counts its own; gammu's are the frames in its log), and
//   ratio inbox_vs_gammu VALUE
//   ratio send_vs_gammu VALUE
// (component time / gammu time). Without gammu the ratio lines are skipped.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "modem/automation.h"
#include "sms_object.h"
#include "support/gammu_on_phonesim.h"

namespace fs = std::filesystem;
using benchsupport::Clock;
using benchsupport::programDir;
using benchsupport::run;
using benchsupport::seconds;

namespace {

// Counts the lines that begin with "SENDING frame" in gammu's debug log; a missing log gives 0.
long gammuFrames(const fs::path& log) {
  std::ifstream in(log);
  std::string line;
  long n = 0;
  while (std::getline(in, line)) n += line.rfind("SENDING frame", 0) == 0;
  return n;
}

// For a link at /tmp/x/phone this gives Modem_Connection("/tmp/x/phone",115200, "N", 8, "1").
std::string connectionText(const benchsupport::VirtualPhone& p) {
  return "Modem_Connection(\"" + p.link.string() + "\",115200, \"N\", 8, \"1\")";
}

}  // namespace

int main() {
  // The process id in the folder name keeps separate runs from sharing a folder.
  const fs::path dir = fs::temp_directory_path() / ("tirva-bench-modem-" + std::to_string(::getpid()));
  benchsupport::VirtualPhone phone{dir / "phone", dir / "state"};
  fs::create_directories(phone.state);
  const std::string sim = (programDir() / "tirva-phonesim").string();
  const bool haveGammu = benchsupport::haveGammu();
  const fs::path rc = dir / "gammurc";
  const fs::path gammuLog = dir / "gammu.log";
  // The config is written even without gammu; it is only used when haveGammu is true.
  benchsupport::writeGammuRc(rc, phone.link, gammuLog);
  const fs::path gammuOut = dir / "gammu.out";
  benchsupport::RunOptions toGammuOut;
  toGammuOut.out = gammuOut.string();
  // Every gammu run writes its standard output to gammuOut, which gammuSummary then reads.
  auto gammu = [&](const std::vector<std::string>& args) {
    return run(benchsupport::gammuCommand(rc, args), toGammuOut);
  };
  // gammu getallsms ends with "N SMS parts in M SMS sequences".
  auto gammuSummary = [&] {
    // Keeps the last matching line; with no match the summary is empty.
    std::ifstream in(gammuOut);
    std::string line, last;
    while (std::getline(in, line))
      if (line.find("SMS parts in") != std::string::npos) last = line;
    return last;
  };

  // 200 received messages: 120 short, 40 long (2-3 parts), 40 UCS2.
  for (int i = 0; i < 200; ++i) {
    std::string text;
    std::vector<std::string> extra;
    // i % 5 gives 0, 1 and 2 for short texts (120), 3 for long ones (40), and 4 for UCS2 (40); i =
    // 8 gives 3, a long text with 208 p's.
    if (i % 5 < 3) text = "Pesan pendek nomor " + std::to_string(i);
    else if (i % 5 == 3) text = "Pesan panjang " + std::to_string(i) + ": " + std::string(200 + i, 'p');
    else text = "Привет " + std::to_string(i) + " 😀";
    // The 29 messages with i divisible by 7 (0 to 196) are delivered already marked read.
    if (i % 7 == 0) extra = {"--read"};
    std::vector<std::string> argv = {sim, "deliver", "--state", phone.state.string(), "--from",
                                     "+62812" + std::to_string(100000 + i), "--text", text};
    argv.insert(argv.end(), extra.begin(), extra.end());
    if (run(argv) != 0) {
      std::fprintf(stderr, "bench_modem: deliver failed\n");
      return 1;
    }
  }
  // The phone starts only after all 200 messages are in its state folder.
  if (!phone.start()) {
    std::fprintf(stderr, "bench_modem: the virtual phone did not start\n");
    return 1;
  }

  // --- inbox through the component (best of 3) ---
  double componentInbox = 1e9;
  long inboxTrips = 0;
  int count = 0;
  // Each round creates, connects and tears down a fresh object, so the best time includes
  // connecting; count and inboxTrips keep the last round's values.
  for (int round = 0; round < 3; ++round) {
    const auto t0 = Clock::now();
    auto object = automation::create("SMS_Project.SMS");
    object->call(connectionText(phone));
    object->call("Set_DisableCheckPIN(1)");
    // Connect reports success as the string "1".
    if (object->call("Connect()") != "1") {
      std::fprintf(stderr, "bench_modem: Connect failed: %s\n", object->call("getErrorDescription()").c_str());
      phone.stop();
      return 1;
    }
    object->call("setMessageMemory(\"SM\")");
    object->call("InboxRefresh(2)");
    count = std::stoi(object->call("InboxCount()"));
    std::size_t bytes = 0;
    for (int i = 1; i <= count; ++i) {
      const std::string n = std::to_string(i);
      bytes += object->call("getSMS_TimeStampRFC(" + n + ")").size();
      bytes += object->call("getSMS_Phone(" + n + ")").size();
      bytes += object->call("getSMS_SMSC(" + n + ")").size();
      bytes += object->call("getSMS_Text(" + n + ")").size();
    }
    // The round trips are read before killSMS, while the connection is still up.
    inboxTrips = static_cast<smsmodem::SmsObject&>(*object).modem().roundTrips();
    object->call("killSMS()");
    const auto t1 = Clock::now();
    componentInbox = std::min(componentInbox, seconds(t0, t1));
    // A round in which every getter returned empty text ends the run with 1.
    if (bytes == 0) return 1;
  }
  std::printf("inbox component: %d messages in %.4f s, %ld AT round trips\n", count, componentInbox, inboxTrips);

  double gammuInbox = 0;
  long gammuInboxFrames = 0;
  if (haveGammu) {
    // The old log is removed, so only this run's frames are counted.
    fs::remove(gammuLog);
    const auto t0 = Clock::now();
    const int rcode = gammu({"getallsms"});
    gammuInbox = seconds(t0, Clock::now());
    gammuInboxFrames = gammuFrames(gammuLog);
    std::printf("inbox gammu getallsms: %.4f s (exit %d, \"%s\"), %ld AT round trips\n", gammuInbox,
                rcode, gammuSummary().c_str(), gammuInboxFrames);
  }

  // --- sending 5 messages ---
  const std::vector<std::pair<std::string, bool>> texts = {
      {"Rapat jam 9 besok", false},
      {"Laporan panjang: " + std::string(300, 'L'), false},
      {"Привет, как дела? 😀", true},
      {"Terima kasih!", false},
      {"Grüße aus Jakarta — " + std::string(80, 'u') + " 😀", true},
  };
  // All five messages go over one connection, and creating and connecting fall inside the timed
  // span.
  const auto s0 = Clock::now();
  auto object = automation::create("SMS_Project.SMS");
  object->call(connectionText(phone));
  object->call("Set_DisableCheckPIN(1)");
  object->call("Connect()");
  int sent = 0;
  for (const auto& [text, unicode] : texts)
    sent += object->call("SendSMS(\"08123456789\", \"" + text + "\",0)") != "ERROR";
  const long sendTrips = static_cast<smsmodem::SmsObject&>(*object).modem().roundTrips();
  object->call("killSMS()");
  const double componentSend = seconds(s0, Clock::now());
  std::printf("send component: %d of 5 messages in %.4f s, %ld AT round trips\n", sent, componentSend, sendTrips);

  double gammuSend = 0;
  long gammuSendFrames = 0;
  if (haveGammu) {
    fs::remove(gammuLog);
    const auto t0 = Clock::now();
    int ok = 0;
    for (const auto& [text, unicode] : texts) {
      // -autolen 400 lets gammu split the long texts into several parts, as the component does.
      std::vector<std::string> args = {"sendsms", "TEXT", "08123456789", "-text", text, "-autolen", "400"};
      if (unicode) args.push_back("-unicode");
      ok += gammu(args) == 0;
    }
    gammuSend = seconds(t0, Clock::now());
    gammuSendFrames = gammuFrames(gammuLog);
    std::printf("send gammu sendsms x5: %d of 5 in %.4f s, %ld AT round trips\n", ok, gammuSend, gammuSendFrames);
  }

  phone.stop();
  fs::remove_all(dir);
  // The ratios are printed only with gammu; without it, both gammu times stay 0.
  if (haveGammu) {
    std::printf("ratio inbox_vs_gammu %.4f\n", componentInbox / gammuInbox);
    std::printf("ratio send_vs_gammu %.4f\n", componentSend / gammuSend);
  } else {
    std::printf("gammu is not installed: no ratio lines\n");
  }
  return 0;
}
