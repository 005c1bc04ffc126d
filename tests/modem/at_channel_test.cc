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

}  // namespace
}  // namespace smsmodem
