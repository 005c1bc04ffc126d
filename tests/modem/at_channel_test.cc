// The command cycle over a substituted Port: answers in small pieces, the
// prompt cycle, stale bytes, deadlines and a device that goes away.
#include "at_channel.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>

namespace smsmodem {
namespace {

// Answers each written command from a table and hands the bytes out a few at
// a time, as a slow serial line does.
class FakePort : public Port {
 public:
  std::map<std::string, std::string> replies;
  std::string pending;        // bytes waiting to be read
  std::size_t piece = 1;      // bytes per read
  bool gone = false;
  std::vector<std::string> written;

  bool isOpen() const override { return !gone; }
  IoResult write(std::string_view bytes, int) override {
    IoResult r;
    if (gone) {
      r.kind = IoResult::Closed;
      r.reason = "Input/output error";
      return r;
    }
    written.emplace_back(bytes);
    std::string key(bytes);
    while (!key.empty() && (key.back() == '\r' || key.back() == '\x1a')) key.pop_back();
    auto it = replies.find(key);
    if (it != replies.end()) pending += it->second;
    r.bytes = bytes.size();
    return r;
  }
  IoResult read(char* buffer, std::size_t size, int) override {
    IoResult r;
    if (pending.empty()) {
      r.kind = gone ? IoResult::Closed : IoResult::Timeout;
      r.reason = gone ? "device hung up" : "";
      return r;
    }
    const std::size_t n = std::min({size, piece, pending.size()});
    pending.copy(buffer, n);
    pending.erase(0, n);
    r.bytes = n;
    return r;
  }
  void close() override { gone = true; }
};

TEST(Channel, AnswerArrivingByteByByte) {
  FakePort port;
  port.replies["AT+CSQ"] = "\r\n+CSQ: 12,99\r\n\r\nOK\r\n";
  Channel channel(port);
  CommandResult r = channel.command("AT+CSQ", 200);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.answer.lines, std::vector<std::string>{"+CSQ: 12,99"});
  EXPECT_EQ(channel.roundTrips(), 1);
}

TEST(Channel, StaleBytesAreDroppedBeforeTheNextCommand) {
  FakePort port;
  port.piece = 4096;
  port.pending = "\r\n+CSQ: 1,1\r\n\r\nOK\r\n";  // late answer of an earlier command
  port.replies["AT+CGMI"] = "\r\nACME\r\n\r\nOK\r\n";
  Channel channel(port);
  CommandResult r = channel.command("AT+CGMI", 200);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.answer.lines, std::vector<std::string>{"ACME"});
}

TEST(Channel, SubmitCycle) {
  FakePort port;
  port.piece = 3;
  port.replies["AT+CMGS=24"] = "\r\n> ";
  port.replies["0001000B917228001011F100000CC8329BFD065DDF72363904"] = "\r\n+CMGS: 9\r\n\r\nOK\r\n";
  Channel channel(port);
  CommandResult r = channel.submit("AT+CMGS=24", "0001000B917228001011F100000CC8329BFD065DDF72363904", 200, 200);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.answer.lines, std::vector<std::string>{"+CMGS: 9"});
  ASSERT_EQ(port.written.size(), 2u);
  EXPECT_EQ(port.written[1].back(), '\x1a');
  EXPECT_EQ(channel.roundTrips(), 2);
}

TEST(Channel, SubmitRefusedBeforeThePrompt) {
  FakePort port;
  port.replies["AT+CMGS=24"] = "\r\n+CMS ERROR: 330\r\n";
  Channel channel(port);
  CommandResult r = channel.submit("AT+CMGS=24", "00", 200, 200);
  ASSERT_TRUE(r.answered());
  EXPECT_EQ(r.answer.final, at::Final::CmsError);
  EXPECT_EQ(r.answer.code, 330);
  EXPECT_EQ(port.written.size(), 1u);  // no body after a refusal
}

TEST(Channel, MissingPromptSendsEscape) {
  FakePort port;
  Channel channel(port);
  CommandResult r = channel.submit("AT+CMGS=24", "00", 50, 50);
  EXPECT_EQ(r.kind, CommandResult::Timeout);
  ASSERT_EQ(port.written.size(), 2u);
  EXPECT_EQ(port.written[1], "\x1b");
}

TEST(Channel, SilenceAndDeviceGone) {
  FakePort port;
  Channel channel(port);
  EXPECT_EQ(channel.command("AT", 50).kind, CommandResult::Timeout);
  port.replies["AT"] = "\r\nO";  // half an answer, then the cable is pulled
  port.piece = 4096;
  CommandResult r = channel.command("AT", 50);
  EXPECT_EQ(r.kind, CommandResult::Timeout);
  port.gone = true;
  r = channel.command("AT", 50);
  EXPECT_EQ(r.kind, CommandResult::Closed);
  EXPECT_FALSE(r.reason.empty());
}

TEST(Channel, ObserverSeesEveryExchange) {
  FakePort port;
  port.replies["AT"] = "\r\nOK\r\n";
  Channel channel(port);
  std::vector<std::string> seen;
  channel.observer = [&](std::string_view sent, const CommandResult& r) {
    seen.push_back(std::string(sent) + "=" + r.raw);
  };
  (void)channel.command("AT", 100);
  EXPECT_EQ(seen, std::vector<std::string>{"AT=OK"});
}

// Announcements of new messages reach the caller wherever they come: waiting
// on the line before a command, between the lines of an answer, or while no
// command runs; late answers between commands are still dropped.
TEST(Channel, UnsolicitedLinesAreKeptForTheCaller) {
  FakePort port;
  port.piece = 4096;
  port.pending = "\r\n+CMTI: \"SM\",3\r\n\r\nOK\r\n";  // an announcement and a late OK
  port.replies["AT+CPMS?"] = "\r\n+CPMS: \"SM\",3,30\r\n\r\n+CMTI: \"ME\",1\r\n\r\nOK\r\n";
  Channel channel(port);
  CommandResult r = channel.command("AT+CPMS?", 200);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.answer.lines, std::vector<std::string>{"+CPMS: \"SM\",3,30"});
  port.pending = "\r\nRING\r\n\r\n+CMT: ,24\r\n07911326040000F0040B911346610089F60000208062917314080CC8F71D14969741F977FD07\r\n";
  channel.pollUnsolicited();
  EXPECT_EQ(channel.takeUnsolicited(),
            (std::vector<std::string>{"+CMTI: \"SM\",3", "+CMTI: \"ME\",1", "RING", "+CMT: ,24",
                                      "07911326040000F0040B911346610089F60000208062917314080CC8F71D14969741F977FD07"}));
  EXPECT_TRUE(channel.takeUnsolicited().empty());
}

// An announcement still on its way when the caller looks is not cut in two.
TEST(Channel, HalfAnnouncementIsWaitedFor) {
  FakePort port;
  port.piece = 5;  // "\r\n+CM" first, the rest on the next reads
  port.pending = "\r\n+CMTI: \"SM\",12\r\n";
  Channel channel(port);
  channel.pollUnsolicited();
  EXPECT_EQ(channel.takeUnsolicited(), std::vector<std::string>{"+CMTI: \"SM\",12"});
}

// A phone that floods unsolicited lines costs a bounded memory.
TEST(Channel, KeptLinesAreBounded) {
  FakePort port;
  port.piece = 1 << 20;
  for (int i = 0; i < 1000; ++i) port.pending += "\r\n+CMTI: \"SM\"," + std::to_string(i) + "\r\n";
  Channel channel(port);
  channel.pollUnsolicited();
  const std::vector<std::string> kept = channel.takeUnsolicited();
  ASSERT_EQ(kept.size(), Channel::kMaxUnsolicited);
  EXPECT_EQ(kept.back(), "+CMTI: \"SM\",999");
}

}  // namespace
}  // namespace smsmodem
