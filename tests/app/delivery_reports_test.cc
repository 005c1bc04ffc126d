// Delivery reports end to end through the real modem component and the
// virtual phone: each part's reference filed, reports matched by reference
// and number, a long message delivered only when every part is, a failing
// report, reports nobody waits for logged and dropped, and nothing of it
// when the setting is off.
#include "delivery_reports.h"

#include <gtest/gtest.h>

#include <fstream>

#include "ledra/dates.h"
#include "phone/phone.h"
#include "send_test_support.h"
#include "send_to_recipients.h"

namespace {

using ledra::FileId;
using sendtest::addRecipient;
using tirva::deliveryOf;
using namespace std::chrono_literals;

class DeliveryReports : public ::testing::Test {
 protected:
  void SetUp() override { testsupport::ensureApp(); }

  // The phone with reports after 50 ms, every `failEvery`-th failing.
  std::unique_ptr<automation::Object> phoneWithReports(int failEvery) {
    EXPECT_TRUE(phone_.start({"--status-reports", "--report-delay-ms", "50", "--report-fail-every",
                              std::to_string(failEvery), "--log", (folder_.path() / "phone.log").string()}));
    return sendtest::connectedComponent(phone_.link());
  }
  void send(automation::Object* sms, const std::string& text, const std::vector<std::string>& numbers) {
    tirva::OutgoingMessage message;
    message.text = text;
    for (const auto& n : numbers) addRecipient(message, n);
    const tirva::SendTally t = tirva::SendToRecipients(sms, ui_, message, {}, {.pauseMs = 0});
    EXPECT_EQ(t.sent, static_cast<int>(numbers.size()));
  }
  // Collects until `count` reports were filed or two seconds passed.
  tirva::ReportsFiled collect(automation::Object& sms, int count) {
    const tirva::Phone phone(&sms);
    tirva::ReportsFiled all;
    for (int round = 0; round < 40 && all.matched + all.unknown < count; ++round) {
      std::this_thread::sleep_for(50ms);
      const auto f = tirva::collectDeliveryReports(phone, [this](const std::string& l) { logged_.push_back(l); });
      all.matched += f.matched;
      all.unknown += f.unknown;
    }
    return all;
  }

  sendtest::ProgramFolder folder_;
  testing_modem::PhoneSim phone_{apptest::testFolderName("reports-")};
  sendtest::RecordingUi ui_;
  std::vector<std::string> logged_;
};

// A long message (three parts) to two numbers, then a short one: the sixth
// report fails, so the second long message failed and the others arrived.
TEST_F(DeliveryReports, EachPartMatchedAndEachMessageSettled) {
  fenum::UPDATE_KONFIGURASI("Y", fenum::settings::LAPORANKIRIM);
  auto sms = phoneWithReports(6);
  ASSERT_TRUE(sms);
  send(sms.get(), std::string(400, 'a'), {"081100001", "+6281100002"});
  send(sms.get(), "pendek", {"081100003"});
  for (const auto& line : phone_.fileLines("sent.txt")) EXPECT_EQ(pdu::decodeSubmit(line)->firstOctet & 0x20, 0x20);
  for (std::int32_t id : {1, 2, 3}) EXPECT_EQ(deliveryOf(id).status, tirva::kWaiting) << id;

  const auto filed = collect(*sms, 7);
  EXPECT_EQ(filed.matched, 7);
  EXPECT_EQ(filed.unknown, 0);
  EXPECT_TRUE(logged_.empty());
  const char* const expected[] = {tirva::kDelivered, tirva::kFailed, tirva::kDelivered};
  for (std::int32_t id : {1, 2, 3}) {
    const tirva::Delivery d = deliveryOf(id);
    EXPECT_EQ(d.status, expected[id - 1]) << id;
    EXPECT_GT(d.date, 0) << id;
    EXPECT_GT(d.time, 0) << id;
  }
  EXPECT_EQ(deliveryOf(4).status, "") << "no such message";
}

// Reports filed one by one: a long message waits until its last part came,
// a report that says "still trying" keeps it waiting, and a report nobody
// waits for (an unknown reference, or one filed already) changes nothing.
TEST_F(DeliveryReports, ALongMessageIsDeliveredWhenEveryPartIs) {
  fenum::UPDATE_KONFIGURASI("Y", fenum::settings::LAPORANKIRIM);
  auto sms = phoneWithReports(100);
  ASSERT_TRUE(sms);
  send(sms.get(), std::string(400, 'b'), {"081100001"});
  const std::int32_t day = ledra::dateNumber(2026, 12, 13);
  EXPECT_TRUE(tirva::fileDeliveryReport(1, "+6281100001", 0, day, 100));
  EXPECT_EQ(deliveryOf(1).status, tirva::kWaiting);
  EXPECT_TRUE(tirva::fileDeliveryReport(2, "+6281100001", 1, day, 200));
  EXPECT_EQ(deliveryOf(1).status, tirva::kWaiting);
  EXPECT_TRUE(tirva::fileDeliveryReport(2, "+6281100001", 0, day, 300));
  EXPECT_FALSE(tirva::fileDeliveryReport(3, "+6281999999", 0, day, 400)) << "another number";
  EXPECT_FALSE(tirva::fileDeliveryReport(99, "+6281100001", 0, day, 400)) << "unknown reference";
  EXPECT_EQ(deliveryOf(1).status, tirva::kWaiting);
  EXPECT_TRUE(tirva::fileDeliveryReport(3, "081100001", 0, day, 500));
  const tirva::Delivery d = deliveryOf(1);
  EXPECT_EQ(d.status, tirva::kDelivered);
  EXPECT_EQ(d.date, day);
  EXPECT_EQ(d.time, 500);

  // The phone's own reports for the three parts come now: nobody waits for them.
  const auto filed = collect(*sms, 3);
  EXPECT_EQ(filed.matched, 0);
  EXPECT_EQ(filed.unknown, 3);
  ASSERT_EQ(logged_.size(), 3u);
  EXPECT_EQ(logged_[0].rfind("Laporan pengiriman tidak dikenal: referensi ", 0), 0u) << logged_[0];
  EXPECT_EQ(deliveryOf(1).status, tirva::kDelivered);
}

// Off (as on a first start): the phone is never asked for reports, the
// submits do not ask, and no report file is made.
TEST_F(DeliveryReports, OffLeavesSendingAsItWas) {
  EXPECT_FALSE(tirva::deliveryReportsWanted());
  auto sms = phoneWithReports(1);
  ASSERT_TRUE(sms);
  send(sms.get(), "halo", {"081100001", "081100002"});
  for (const auto& line : phone_.fileLines("sent.txt")) EXPECT_EQ(pdu::decodeSubmit(line)->firstOctet & 0x20, 0);
  std::ifstream log(folder_.path() / "phone.log");
  const std::string commands((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_EQ(commands.find("CNMI"), std::string::npos) << commands;
  EXPECT_FALSE(std::filesystem::exists(folder_.path() / "data" / "laporan.dat"));
  EXPECT_EQ(deliveryOf(1).status, "");
}

// Sent Item emptied: its IDs start at 1 again, and a new message under an
// old ID never shows the old message's status.
TEST_F(DeliveryReports, AReusedIdStartsWithoutTheOldStatus) {
  fenum::UPDATE_KONFIGURASI("Y", fenum::settings::LAPORANKIRIM);
  auto sms = phoneWithReports(100);
  ASSERT_TRUE(sms);
  const auto emptySentItem = [] {
    ledra::FileManager& f = ledra::access(FileId::SENT_ITEM);
    ASSERT_EQ(f.open(), 0);
    while (f.positionStart().ok() && f.next().ok()) ASSERT_TRUE(f.remove().ok());
    (void)f.close();
  };
  send(sms.get(), "pertama", {"081100001"});
  ASSERT_EQ(collect(*sms, 1).matched, 1);
  ASSERT_EQ(deliveryOf(1).status, tirva::kDelivered);

  emptySentItem();
  send(sms.get(), std::string(200, 'k'), {"081100002"});
  EXPECT_EQ(deliveryOf(1).status, tirva::kWaiting) << "the new message's own two parts";
  EXPECT_EQ(deliveryOf(1).date, 0);

  emptySentItem();
  fenum::UPDATE_KONFIGURASI("T", fenum::settings::LAPORANKIRIM);
  send(sms.get(), "ketiga", {"081100003"});
  EXPECT_EQ(deliveryOf(1).status, "");
}

TEST(DeliveryNumbers, SameNumber) {
  const struct {
    const char *a, *b;
    bool same;
  } kCases[] = {
      {"081234567", "+6281234567", true},  {"+6281234567", "+6281234567", true},
      {"0812-345-67", "6281234567", true}, {"081234567", "+6281234568", false},
      {"123", "0123", false},               {"23", "123", false},
      {"", "", false},                     {"+6281234567", "+6181234567", false},
  };
  for (const auto& c : kCases) EXPECT_EQ(tirva::sameNumber(c.a, c.b), c.same) << c.a << " " << c.b;
}

}  // namespace
