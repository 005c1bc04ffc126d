// Status reports (--status-reports) in the three routes AT+CNMI's <ds>
// selects, failing reports (--report-fail-every), and the network's time per
// message (--send-delay-ms).
#include <gtest/gtest.h>

#include <regex>
#include <thread>

#include "pdu_codec.h"
#include "phone_fixture.h"
#include "status_report.h"

namespace phonetest {
namespace {

using StatusReports = PhoneTest;

// Types one submit at the prompt; returns the whole answer.
std::string submit(AtClient& at, const std::string& to, bool askReport) {
  // Encodes "halo" to `to`; an empty return on any failed step makes the caller's EXPECT_EQ show
  // the mismatch.
  pdu::SubmitOptions o;
  o.requestStatusReport = askReport;
  const auto parts = pdu::encodeSubmit(to, "halo", o);
  // Only a message that fits in one part is sent, since a single AT+CMGS is used.
  if (parts.size() != 1) return "";
  // The PDU is typed only after the exact prompt.
  if (at.command("AT+CMGS=" + std::to_string(parts[0].tpduLength)) != "\r\n> ") return "";
  // The hex is followed by 0x1A, which ends the PDU.
  at.write(parts[0].hex + "\x1A");
  return at.readUntil(AtClient::hasFinal);
}

// Every match of `pattern`'s first group in `text`.
std::vector<std::string> captures(const std::string& text, const std::string& pattern) {
  std::vector<std::string> out;
  // `pattern` needs at least one group; group 1 of each match is collected in order.
  const std::regex re(pattern);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
    out.push_back((*it)[1]);
  return out;
}

TEST_F(StatusReports, EachRouteOfCnmi) {
  // Each round starts a fresh phone and stops it at the end, so the rounds share only the state
  // folder.
  for (const int ds : {1, 2, 0}) {
    SCOPED_TRACE("ds " + std::to_string(ds));
    // Removing SM.txt keeps reports stored in an earlier round from being read in this one.
    std::filesystem::remove(dir_ / "SM.txt");
    // With a failure every second report, report 2 fails; the 100 ms delay makes the reports
    // arrive after the three answers, within the 700 ms drain.
    start({"--status-reports", "--report-delay-ms", "100", "--report-fail-every", "2"});
    ASSERT_NE(at_->command("ATE0").find("OK"), std::string::npos);
    ASSERT_EQ(at_->command("AT+CNMI=2,1,0," + std::to_string(ds) + ",0"), "\r\nOK\r\n");
    EXPECT_EQ(at_->command("AT+CNMI?"), "\r\n+CNMI: 2,1,0," + std::to_string(ds) + ",0\r\n\r\nOK\r\n");
    EXPECT_EQ(submit(*at_, "+6281234567", true), "\r\n+CMGS: 1\r\n\r\nOK\r\n");
    EXPECT_EQ(submit(*at_, "+6281234568", true), "\r\n+CMGS: 2\r\n\r\nOK\r\n");
    // The third message asks for no report, so exactly two reports are expected.
    EXPECT_EQ(submit(*at_, "+6281234569", false), "\r\n+CMGS: 3\r\n\r\nOK\r\n");
    const std::string later = at_->drain(700ms);

    std::vector<std::string> pdus;
    // With ds 1 each report arrives on the line as +CDS followed by its PDU, and nothing is stored
    // or announced.
    if (ds == 1) {
      EXPECT_TRUE(captures(later, "\\+CDSI").empty());
      pdus = captures(later, "\\+CDS: \\d+\r\n([0-9A-F]+)\r\n");
    } else {
      const auto indices = captures(later, "\\+CDSI: \"SM\",(\\d+)");
      // With ds 2 both stored reports are announced by +CDSI; with ds 0 they are stored without
      // notice.
      const std::vector<std::string> announced = ds == 2 ? std::vector<std::string>{"1", "2"} : std::vector<std::string>{};
      EXPECT_EQ(indices, announced) << later;
      EXPECT_EQ(later.find("+CMTI"), std::string::npos) << "a report is no new message";
      for (const char* index : {"1", "2"})
        for (const auto& pdu : captures(at_->command(std::string("AT+CMGR=") + index), "\r\n([0-9A-F]+)\r\n")) pdus.push_back(pdu);
    }
    ASSERT_EQ(pdus.size(), 2u) << later;
    const auto first = pdu::decodeStatusReport(pdus[0]);
    const auto second = pdu::decodeStatusReport(pdus[1]);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->messageReference, 1);
    EXPECT_EQ(first->recipient.text, "+6281234567");
    EXPECT_EQ(first->state(), pdu::DeliveryState::Delivered);
    EXPECT_EQ(second->messageReference, 2);
    EXPECT_EQ(second->recipient.text, "+6281234568");
    EXPECT_EQ(second->state(), pdu::DeliveryState::Failed);
    // A clean exit ends the round before the next start.
    EXPECT_EQ(phone_->stop(), 0);
  }
}

TEST_F(StatusReports, NoneWithoutTheSwitch) {
  start({});
  ASSERT_NE(at_->command("ATE0").find("OK"), std::string::npos);
  ASSERT_EQ(at_->command("AT+CNMI=2,1,0,1,0"), "\r\nOK\r\n");
  EXPECT_EQ(submit(*at_, "+6281234567", true), "\r\n+CMGS: 1\r\n\r\nOK\r\n");
  // Without --status-reports nothing arrives even though the submit asked for a report.
  EXPECT_EQ(at_->drain(700ms), "");
}

// The answer to a submit waits for the network; other commands do not.
TEST_F(StatusReports, SendDelayHoldsOnlyTheSubmitAnswer) {
  start({"--send-delay-ms", "300"});
  ASSERT_NE(at_->command("ATE0").find("OK"), std::string::npos);
  auto began = std::chrono::steady_clock::now();
  EXPECT_EQ(submit(*at_, "+6281234567", false), "\r\n+CMGS: 1\r\n\r\nOK\r\n");
  // The time is measured from before AT+CMGS, so it covers the 300 ms the network holds the
  // answer.
  EXPECT_GE(std::chrono::steady_clock::now() - began, 300ms);
  // The next command is answered as usual.
  EXPECT_EQ(at_->command("AT+CSQ"), "\r\n+CSQ: 20,99\r\n\r\nOK\r\n");
}

}  // namespace
}  // namespace phonetest
