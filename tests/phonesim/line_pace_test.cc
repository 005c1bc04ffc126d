// The virtual phone's line speed (--baud), its count of the bytes on the
// line (--wire) and a SIM that is busy for a while after it became ready
// (--sim-busy-ms).
#include <gtest/gtest.h>

#include "phone_fixture.h"

namespace phonetest {
namespace {

using Clock = std::chrono::steady_clock;

using LinePace = PhoneTest;

// A listing of about a thousand bytes at 2400 baud (240 bytes a second)
// cannot arrive in less than its time on the wire.
TEST_F(LinePace, AnswersComeNoFasterThanTheLine) {
  for (int i = 0; i < 5; ++i) deliver(dir_, {"--from", "+62811", "--text", std::string(150, 'x')});
  start({"--baud", "2400"});
  ASSERT_NE(at_->command("ATE0").find("OK"), std::string::npos);
  const auto began = Clock::now();
  const std::string listing = at_->command("AT+CMGL=4");
  const double seconds = std::chrono::duration<double>(Clock::now() - began).count();
  ASSERT_NE(listing.find("\r\nOK\r\n"), std::string::npos);
  const double wire = static_cast<double>(listing.size() + std::string("AT+CMGL=4\r").size()) * 10 / 2400;
  EXPECT_GE(seconds, wire * 0.95) << listing.size() << " bytes";
}

TEST_F(LinePace, WireCountsAreWrittenAtExit) {
  const std::string counts = (dir_ / "wire.txt");
  start({"--wire", counts});
  const std::string first = at_->command("ATE0");
  const std::string second = at_->command("AT+CSQ");
  EXPECT_EQ(phone_->stop(), 0);
  const auto lines = readLines(counts);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "received " + std::to_string(std::string("ATE0\rAT+CSQ\r").size()));
  EXPECT_EQ(lines[1], "sent " + std::to_string(first.size() + second.size()));
}

// After the PIN the SIM says READY at once, but refuses SMS commands as busy
// until its time is over; other commands work meanwhile.
TEST_F(LinePace, SimBusyAfterThePin) {
  start({"--pin", "1234", "--sim-busy-ms", "400"});
  ASSERT_NE(at_->command("ATE0+CMEE=1").find("OK"), std::string::npos);
  ASSERT_NE(at_->command("AT+CPIN=\"1234\"").find("\r\nOK\r\n"), std::string::npos);
  EXPECT_NE(at_->command("AT+CPIN?").find("+CPIN: READY"), std::string::npos);
  EXPECT_NE(at_->command("AT+CPMS=\"SM\"").find("+CMS ERROR: 314"), std::string::npos);
  EXPECT_NE(at_->command("AT+CMGL=4").find("+CMS ERROR: 314"), std::string::npos);
  EXPECT_NE(at_->command("AT+CSQ").find("+CSQ: 20,99"), std::string::npos);
  std::string answer;
  for (int i = 0; i < 100 && answer.find("\r\nOK\r\n") == std::string::npos; ++i) {
    std::this_thread::sleep_for(50ms);
    answer = at_->command("AT+CPMS=\"SM\"");
  }
  EXPECT_NE(answer.find("\r\nOK\r\n"), std::string::npos) << answer;
}

}  // namespace
}  // namespace phonetest
