// The virtual phone's fault switches: what a client sees from a phone that
// answers garbage, stops in mid-answer, goes silent, disappears, mixes
// unsolicited lines into answers or lists a malformed PDU.
#include <gtest/gtest.h>

#include "pdu_codec.h"
#include "phone_fixture.h"

namespace phonetest {
namespace {

// Each start in this fixture also sends ATE0+CMEE=1, which turns echo off and asks for numeric
// errors, so later answers hold only the reply and can be compared byte for byte.
class Faults : public PhoneTest {
 protected:
  void start(std::vector<std::string> extra) {
    PhoneTest::start(std::move(extra));
    // The handshake's own answer may carry more than OK, so only the presence of the final
    // "\r\nOK\r\n" is required.
    ASSERT_NE(at_->command("ATE0+CMEE=1").find("\r\nOK\r\n"), std::string::npos);
  }
  // Stores two messages, from +62811 and +62812; each test calls this before start so the phone
  // lists them as indices 1 and 2.
  void deliverSome() {
    deliver(dir_, {"--from", "+62811", "--text", "one"});
    deliver(dir_, {"--from", "+62812", "--text", "two"});
  }
};

TEST_F(Faults, GarbageInsteadOfAnAnswer) {
  // --garbage names the one command whose answer is replaced by bytes; the final OK still follows,
  // so command() returns normally.
  start({"--garbage", "+CSQ"});
  const std::string answer = at_->command("AT+CSQ");
  EXPECT_EQ(answer.find("+CSQ: 20,99"), std::string::npos);
  EXPECT_NE(answer.find("\xFF\xFE"), std::string::npos);
  EXPECT_EQ(answer.substr(answer.size() - 6), "\r\nOK\r\n");
  EXPECT_EQ(at_->command("AT+CBC"), "\r\n+CBC: 0,80\r\n\r\nOK\r\n");  // other commands unharmed
}

TEST_F(Faults, HangOnStopsInMidAnswerOnce) {
  deliverSome();
  start({"--hang-on", "+CMGL"});
  // Written by hand rather than through command(), because command() waits for a final result that
  // this answer never sends; readUntil stops at the first listing header instead.
  at_->write("AT+CMGL=4\r");
  std::string partial =
      at_->readUntil([](const std::string& s) { return s.find("+CMGL: 1,0,,") != std::string::npos; });
  // Half a second more shows that nothing else follows the header, neither the rest of the listing
  // nor a final result.
  partial += at_->drain(500ms);
  EXPECT_NE(partial.find("+CMGL: 1,0,,"), std::string::npos);
  EXPECT_FALSE(AtClient::hasFinal(partial));
  // The stop happens once: the plain AT and the repeated listing below are both answered in full.
  EXPECT_EQ(at_->command("AT"), "\r\nOK\r\n");  // the phone recovers
  const std::string full = at_->command("AT+CMGL=4");
  EXPECT_NE(full.find("+CMGL: 2,"), std::string::npos);
  EXPECT_EQ(full.substr(full.size() - 6), "\r\nOK\r\n");
}

TEST_F(Faults, HangOnSendSwallowsTheMessage) {
  start({"--hang-on", "+CMGS"});
  // The prompt "\r\n> " counts as a final result for hasFinal, so command() returns as soon as the
  // phone asks for the PDU.
  ASSERT_EQ(at_->command("AT+CMGS=24"), "\r\n> ");
  at_->write("0001000B917228001011F100000CC8329BFD065DDF72363904\x1A");
  // The 0x1A ending the PDU is answered by neither +CMGS nor OK within 700 ms.
  EXPECT_EQ(at_->drain(700ms), "");
  EXPECT_EQ(at_->command("AT"), "\r\nOK\r\n");
}

TEST_F(Faults, HangAfterGoesSilentForGood) {
  // The fixture's handshake already used one of the two answers, so AT+CGMI is the last command
  // the phone replies to.
  start({"--hang-after", "2"});  // ATE0+CMEE=1 was the first
  EXPECT_EQ(at_->command("AT+CGMI"), "\r\nTirva\r\n\r\nOK\r\n");
  at_->write("AT\r");
  EXPECT_EQ(at_->drain(500ms), "");
  at_->write("AT\r");
  EXPECT_EQ(at_->drain(300ms), "");
  // Silent but still running, unlike the phone that vanishes.
  EXPECT_FALSE(phone_->exited());
}

TEST_F(Faults, VanishAfterClosesTheLineLikeAPulledCable) {
  start({"--vanish-after", "1"});
  at_->write("AT\r");
  at_->drain(500ms);
  // Polls for up to 1000 × 10 ms = 10 s; exited() also reaps the child, so the process is gone and
  // not left waiting to be collected.
  for (int i = 0; i < 1000 && !phone_->exited(); ++i) std::this_thread::sleep_for(10ms);
  EXPECT_TRUE(phone_->exited());
  // symlink_status looks at the link itself, so even a link whose target is gone would count as
  // still there.
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir_ / "modem")));
}

TEST_F(Faults, UrcStormInterleavesUnsolicitedLines) {
  deliverSome();
  start({"--urc-storm"});
  const std::string answer = at_->command("AT+CMGL=4");
  EXPECT_NE(answer.find("RING"), std::string::npos);
  EXPECT_NE(answer.find("+CMTI: \"SM\",1"), std::string::npos);
  // With the unsolicited lines taken out, the listing is intact.
  std::istringstream in(answer);
  std::vector<std::string> kept;
  for (std::string line; std::getline(in, line);) {
    // getline splits on "\n" only, so each line still ends in the "\r" of "\r\n".
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Blank lines and every unsolicited line of the kinds listed here are dropped, whatever order
    // the storm put them in.
    if (line.empty() || line == "RING" || line.rfind("+CMTI:", 0) == 0 || line.rfind("+CREG:", 0) == 0 ||
        line.rfind("^RSSI:", 0) == 0 || line.rfind("+CLIP:", 0) == 0)
      continue;
    kept.push_back(line);
  }
  // Two headers, two PDU lines and the final OK: five lines.
  ASSERT_EQ(kept.size(), 5u);
  EXPECT_EQ(kept[0].rfind("+CMGL: 1,0,,", 0), 0u);
  EXPECT_EQ(pdu::decodeDeliver(kept[1])->ud.text, "one");
  EXPECT_EQ(kept[2].rfind("+CMGL: 2,0,,", 0), 0u);
  EXPECT_EQ(pdu::decodeDeliver(kept[3])->ud.text, "two");
  EXPECT_EQ(kept[4], "OK");
}

TEST_F(Faults, BadPduListedAmongGoodOnes) {
  deliverSome();
  start({"--bad-pdu"});
  const std::string answer = at_->command("AT+CMGL=4");
  std::istringstream in(answer);
  int good = 0, bad = 0;
  for (std::string line; std::getline(in, line);) {
    // Each +CMGL header is followed by its PDU, so the next getline takes that PDU line for
    // decoding.
    if (line.rfind("+CMGL:", 0) != 0) continue;
    std::string pduLine;
    std::getline(in, pduLine);
    std::string error;
    if (pdu::decodeDeliver(pduLine, &error)) ++good;
    else ++bad;
  }
  EXPECT_EQ(good, 2);
  EXPECT_EQ(bad, 1);
  // The malformed PDU is listed at index 3, after the two delivered messages.
  EXPECT_NE(answer.find("+CMGL: 3,"), std::string::npos);
  EXPECT_EQ(at_->command("AT+CMGD=3"), "\r\nOK\r\n");  // deleting it makes it go away
  // Once deleted, a new listing no longer shows index 3.
  EXPECT_EQ(at_->command("AT+CMGL=4").find("+CMGL: 3,"), std::string::npos);
}

TEST_F(Faults, NoBatteryReportOnModems) {
  start({"--no-battery"});
  EXPECT_EQ(at_->command("AT+CBC"), "\r\n+CME ERROR: 4\r\n");
}

}  // namespace
}  // namespace phonetest
