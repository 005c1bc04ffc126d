// The program killed in the middle of a list: every message the phone
// received before the kill is in Sent Item exactly once, the record files
// open cleanly afterwards, and nothing else was filed. The sending runs in
// a child process (forked before any window exists), which the test kills
// while it waits between two recipients. The same for a list spread over
// two phones at once, where a kill can also fall while one phone is
// handling its message.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "send_test_support.h"
#include "send_spread.h"
#include "send_to_recipients.h"

#include <set>

namespace {

using ledra::FileId;

TEST(SendKill, KilledMidListEverySentMessageIsInSentItemOnce) {
  sendtest::ProgramFolder folder;
  testing_modem::PhoneSim phone("send-kill");
  ASSERT_TRUE(phone.start());

  const pid_t child = ::fork();
  if (child == 0) {
    auto sms = automation::create("SMS_Project.SMS");
    sms->call("Modem_Connection(\"" + phone.link() + "\",115200, \"N\", 8, \"1\")");
    sms->call("Set_DisableCheckPIN(1)");
    if (sms->call("Connect()") != "1") ::_exit(3);
    sendtest::RecordingUi ui;
    ui.realPauses = true;
    tirva::OutgoingMessage message{.text = "Pesan untuk #NOHP#"};
    for (int i = 10; i < 30; ++i) sendtest::addRecipient(message, "+62811000" + std::to_string(i));
    tirva::SendToRecipients(sms.get(), ui, message, {}, {.pauseMs = 400, .playSound = [](const std::string&) {}});
    ::_exit(0);
  }
  ASSERT_GT(child, 0);
  // Three messages received, the third filed: the child is in its pause.
  const auto start = std::chrono::steady_clock::now();
  while (phone.fileLines("sent.txt").size() < 3 && std::chrono::steady_clock::now() - start < std::chrono::seconds(30))
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended before it was killed";

  const auto got = sendtest::received(phone);
  const std::vector<sendtest::Filed> sent = sendtest::records(FileId::SENT_ITEM);
  ASSERT_EQ(got.size(), 3u);
  ASSERT_EQ(sent.size(), got.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(sent[i].text, "Pesan untuk +62811000" + std::to_string(10 + i));
    EXPECT_EQ(sent[i].text, got[i].text);
    EXPECT_EQ(sent[i].id, static_cast<long>(i + 1));
  }
  EXPECT_TRUE(sendtest::records(FileId::OUTBOX).empty());
}

TEST(SendKill, KilledDuringASpreadSendEveryFiledMessageWentOutOnceAndNoneGoesTwiceLater) {
  sendtest::ProgramFolder folder;
  testing_modem::PhoneSim first("send-kill-spread-1"), second("send-kill-spread-2");
  ASSERT_TRUE(first.start());
  ASSERT_TRUE(second.start());

  const pid_t child = ::fork();
  if (child == 0) {
    auto sms = automation::create("SMS_Project.SMS");
    sms->call("Modem_Connection(\"" + first.link() + "\",115200, \"N\", 8, \"1\")");
    sms->call("Set_DisableCheckPIN(1)");
    if (sms->call("Connect()") != "1") ::_exit(3);
    sendtest::RecordingUi ui;
    tirva::OutgoingMessage message{.text = "Pesan untuk #NOHP#"};
    for (int i = 10; i < 40; ++i) sendtest::addRecipient(message, "+62811000" + std::to_string(i));
    tirva::SpreadModems modems{.main = sms.get(), .mainName = "COM1", .extraPorts = {second.link()}};
    modems.open = [](const std::string& link) {
      auto object = automation::create("SMS_Project.SMS");
      object->call("Modem_Connection(\"" + link + "\",115200, \"N\", 8, \"1\")");
      object->call("Set_DisableCheckPIN(1)");
      return object->call("Connect()") == "1" ? std::move(object) : nullptr;
    };
    tirva::SendTally tally;
    tirva::sendSpread(modems, ui, {{message, {}}}, {.pauseMs = 300}, tally);
    ::_exit(0);
  }
  ASSERT_GT(child, 0);
  // Both phones busy, six messages received: kill.
  const auto start = std::chrono::steady_clock::now();
  while ((first.fileLines("sent.txt").size() < 3 || second.fileLines("sent.txt").size() < 3) &&
         std::chrono::steady_clock::now() - start < std::chrono::seconds(30))
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended before it was killed";

  std::multiset<std::string> got;
  for (const auto* phone : {&first, &second})
    for (const auto& r : sendtest::received(*phone)) got.insert(r.text);
  std::multiset<std::string> sent;
  for (const sendtest::Filed& f : sendtest::records(FileId::SENT_ITEM)) sent.insert(f.text);
  ASSERT_GE(got.size(), 6u);
  // Nothing went out twice and each filed message went out: Sent Item holds
  // what the phones received, at most the one message each phone was
  // handling at the kill missing.
  EXPECT_EQ(std::set<std::string>(got.begin(), got.end()).size(), got.size());
  EXPECT_EQ(std::set<std::string>(sent.begin(), sent.end()).size(), sent.size());
  for (const std::string& text : sent) EXPECT_EQ(got.count(text), 1u) << text;
  EXPECT_LE(got.size() - sent.size(), 2u);
  // Nothing waits in the Outbox, so the next "&Kirim Semua SMS" sends none
  // of them again.
  EXPECT_TRUE(sendtest::records(FileId::OUTBOX).empty());
}

}  // namespace
