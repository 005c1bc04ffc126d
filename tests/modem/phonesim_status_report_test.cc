// Delivery reports end to end against the virtual phone: the component asks
// for them, keeps each part's reference, and gathers the reports however the
// phone hands them over (+CDSI: announcements, +CDS: lines, a listing).
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "modem/automation.h"
#include "pdu_codec.h"
#include "component_on_phonesim.h"
#include "phonesim_process.h"
#include "sms_object.h"

namespace {

using namespace std::chrono_literals;

class StatusReportSession : public testing_modem::ComponentOnPhoneSim {
 protected:
  struct Seen {
    std::string reference, phone, status, time;
    bool operator<(const Seen& o) const { return reference < o.reference; }
  };
  // Refreshes until `count` reports came (or two seconds passed).
  std::vector<Seen> gather(std::size_t count) {
    std::vector<Seen> seen;
    for (int round = 0; round < 40 && seen.size() < count; ++round) {
      std::this_thread::sleep_for(50ms);
      EXPECT_EQ(call("StatusReportRefresh()"), "1") << call("getErrorDescription()");
      const int n = std::stoi(call("StatusReportCount()"));
      for (int i = 1; i <= n; ++i) {
        const std::string k = std::to_string(i);
        seen.push_back({call("getStatusReport_Reference(" + k + ")"), call("getStatusReport_Phone(" + k + ")"),
                        call("getStatusReport_Status(" + k + ")"), call("getStatusReport_TimeStampRFC(" + k + ")")});
      }
    }
    std::sort(seen.begin(), seen.end(), [](const Seen& a, const Seen& b) { return std::stoi(a.reference) < std::stoi(b.reference); });
    return seen;
  }
};

// A short message and a long one of three parts; the fourth report fails.
TEST_F(StatusReportSession, EachPartReportedInEveryRoute) {
  for (const char* route : {"", "cds", "cdsi"}) {
    SCOPED_TRACE(std::string("route ") + route);
    std::vector<std::string> switches = {"--status-reports", "--report-delay-ms", "100", "--report-fail-every", "4"};
    if (*route) switches.insert(switches.end(), {"--report-route", route});
    connect(switches);
    ASSERT_EQ(call("setStatusReportRequest(1)"), "1") << call("getErrorDescription()");
    EXPECT_EQ(call("SendSMS(\"+6281234567\", \"pendek\",0)"), "1");
    EXPECT_EQ(call("getSentReferences()"), "1");
    EXPECT_EQ(call("SendSMS(\"+6281234568\", \"" + std::string(400, 'p') + "\",0)"), "2");
    EXPECT_EQ(call("getSentReferences()"), "2,3,4");
    for (const auto& line : phone_->fileLines("sent.txt")) {
      const auto s = pdu::decodeSubmit(line);
      ASSERT_TRUE(s);
      EXPECT_EQ(s->firstOctet & 0x20, 0x20) << "each part asks for a report";
    }

    const auto seen = gather(4);
    ASSERT_EQ(seen.size(), 4u);
    const char* const phones[] = {"+6281234567", "+6281234568", "+6281234568", "+6281234568"};
    for (std::size_t k = 0; k < 4; ++k) {
      EXPECT_EQ(seen[k].reference, std::to_string(k + 1));
      EXPECT_EQ(seen[k].phone, phones[k]);
      EXPECT_EQ(seen[k].status, k == 3 ? "2" : "0");
      EXPECT_FALSE(seen[k].time.empty());
    }
    EXPECT_TRUE(phone_->fileLines("SM.txt").empty()) << "stored reports are deleted once read";
    EXPECT_EQ(call("StatusReportRefresh()"), "1");
    EXPECT_EQ(call("StatusReportCount()"), "0") << "each report is handed out once";
    call("killSMS()");
    phone_->stop();
    std::filesystem::remove(phone_->state() / "sent.txt");
  }
}

// A phone that stores reports without a word: the inbox listing meets them;
// they are no received messages, and the next gathering reads and deletes them.
TEST_F(StatusReportSession, ReportsMetInAListing) {
  connect({"--status-reports", "--report-delay-ms", "50", "--report-route", "store"});
  ASSERT_EQ(call("setStatusReportRequest(1)"), "1");
  ASSERT_EQ(call("SendSMS(\"+6281234567\", \"halo\",0)"), "1");
  ASSERT_TRUE(phone_->deliver("+6281999", "balasan"));
  std::this_thread::sleep_for(400ms);
  ASSERT_EQ(call("InboxRefresh(2)"), "1");
  EXPECT_EQ(call("InboxCount()"), "1");
  EXPECT_EQ(call("getSMS_Text(1)"), "balasan");
  const auto seen = gather(1);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].reference, "1");
  EXPECT_EQ(seen[0].phone, "+6281234567");
  EXPECT_EQ(seen[0].status, "0");
  EXPECT_EQ(phone_->fileLines("SM.txt").size(), 1u) << "the received message stays";
}

// Without the request the submits ask for nothing and the phone sends nothing.
TEST_F(StatusReportSession, OffByDefault) {
  connect({"--status-reports", "--report-delay-ms", "50"});
  ASSERT_EQ(call("SendSMS(\"+6281234567\", \"halo\",0)"), "1");
  const auto sent = phone_->fileLines("sent.txt");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(pdu::decodeSubmit(sent[0])->firstOctet & 0x20, 0);
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(call("StatusReportRefresh()"), "1");
  EXPECT_EQ(call("StatusReportCount()"), "0");
  EXPECT_EQ(call("getStatusReport_Status(1)"), "");
  EXPECT_EQ(call("getErrorcode()"), "9007");
}

}  // namespace
