// Debian's gammu against the virtual phone: a standard AT client must be
// able to identify it, read the messages stored with "deliver" (long and
// UCS2 ones included), and send short and long texts whose PDUs decode to
// what was typed. Skipped when gammu is not installed.
#include <gtest/gtest.h>

#include <map>

#include "pdu_codec.h"
#include "phone_fixture.h"

namespace phonetest {
namespace {

// Looks only in these two places; an empty result makes SetUp skip every test of the suite.
std::string gammuPath() {
  for (const char* p : {"/usr/bin/gammu", "/usr/local/bin/gammu"})
    if (access(p, X_OK) == 0) return p;
  return {};
}

class Gammu : public ::testing::Test {
 protected:
  // This fixture does not use PhoneTest: gammu opens the link itself, so no AtClient stays on the
  // line beside it.
  void SetUp() override {
    gammu_ = gammuPath();
    if (gammu_.empty()) GTEST_SKIP() << "gammu is not installed";
  }
  void startPhone() {
    phone_ = std::make_unique<PhoneProcess>(dir_);
    ASSERT_TRUE(phone_->ready());
    // Written once the link exists; every gammu() call passes this file with -c, so gammu talks AT
    // to this phone.
    std::ofstream(dir_ / "gammurc") << "[gammu]\ndevice = " << phone_->link() << "\nconnection = at\n";
  }
  RunResult gammu(std::vector<std::string> args) {
    // Each call runs gammu to completion with its output in gammu.out and returns that output with
    // the exit status.
    std::vector<std::string> argv{gammu_, "-c", dir_ / "gammurc"};
    argv.insert(argv.end(), args.begin(), args.end());
    return run(argv, dir_ / "gammu.out");
  }

  // The texts of sent.txt, parts joined by their concatenation reference.
  struct Sent {
    std::string number, text;
  };
  // Decodes each line of sent.txt as a SUBMIT; a part with a sequence above 1 whose reference was
  // seen before is appended to the message its earlier part began. Example: reference 7 part 1
  // "abc" then reference 7 part 2 "def" give one entry "abcdef". A later part whose reference was
  // never seen starts an entry of its own.
  std::vector<Sent> sentMessages() {
    std::vector<Sent> out;
    std::map<int, std::size_t> open;  // reference -> message in `out`
    for (const auto& line : readLines(dir_ / "sent.txt")) {
      std::string error;
      const auto s = pdu::decodeSubmit(line, &error);
      // A line that does not decode fails the test and is left out of the result.
      EXPECT_TRUE(s) << error << " in " << line;
      if (!s) continue;
      const auto& c = s->ud.concat;
      if (c && c->sequence > 1 && open.count(c->reference)) {
        out[open[c->reference]].text += s->ud.text;
        continue;
      }
      // Only linked messages are remembered in `open`, mapped to the entry their later parts
      // extend.
      if (c) open[c->reference] = out.size();
      out.push_back({s->destination.text, s->ud.text});
    }
    return out;
  }

  std::string gammu_;
  TempDir dir_;
  std::unique_ptr<PhoneProcess> phone_;
};

TEST_F(Gammu, Identify) {
  startPhone();
  const RunResult r = gammu({"identify"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("Tirva"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Virtual Phone"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("356938035643809"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("001010123456789"), std::string::npos) << r.out;
}

TEST_F(Gammu, StatusQueries) {
  startPhone();
  struct Row {
    std::vector<std::string> args;
    std::vector<std::string> expected;
  };
  // Each row is one gammu command and the texts its output must contain.
  const Row rows[] = {
      {{"getsmsc"}, {"\"+6281100000\""}},
      {{"networkinfo"}, {"home network", "Tirva Cell", "LAC 00A1"}},
      {{"battery"}, {"80 percent"}},
  };
  for (const auto& r : rows) {
    // Names the command in any failure message from this round.
    SCOPED_TRACE(r.args[0]);
    const RunResult res = gammu(r.args);
    EXPECT_EQ(res.status, 0) << res.out;
    for (const auto& e : r.expected) EXPECT_NE(res.out.find(e), std::string::npos) << res.out;
  }
}

TEST_F(Gammu, ReadsWhatWasDelivered) {
  // "word0 " to "word9 " take 6 characters each and "word10 " to "word39 " 7 each: 60 + 210 + 4
  // for "end." = 274 characters, more than one message holds, so it is stored as linked parts.
  const std::string longText = [] {
    std::string t;
    for (int i = 0; i < 40; ++i) t += "word" + std::to_string(i) + " ";
    return t + "end.";
  }();
  // The four messages each cover one case: a set time, an alphanumeric sender with text outside
  // the GSM alphabet, a long text already marked read, and a message kept in ME rather than SM.
  deliver(dir_, {"--from", "+6281234567", "--text", "Short hello", "--time", "2024-03-25 22:30:05+07"});
  deliver(dir_, {"--from", "InfoBank", "--text", "Привет, мир! Ünïcödé 😀"});
  deliver(dir_, {"--from", "0812345", "--text", longText, "--read"});
  deliver(dir_, {"--from", "+6289", "--text", "kept in the phone", "--memory", "ME"});
  startPhone();

  const RunResult all = gammu({"getallsms"});
  EXPECT_EQ(all.status, 0) << all.out;
  EXPECT_NE(all.out.find("Short hello"), std::string::npos) << all.out;
  EXPECT_NE(all.out.find("\"+6281234567\""), std::string::npos);
  EXPECT_NE(all.out.find("Привет, мир! Ünïcödé 😀"), std::string::npos) << all.out;
  EXPECT_NE(all.out.find("\"InfoBank\""), std::string::npos);
  EXPECT_NE(all.out.find("kept in the phone"), std::string::npos) << all.out;
  // getallsms shows the parts one by one and marks them as linked.
  EXPECT_NE(all.out.find("Concatenated (linked) message"), std::string::npos);

  // geteachsms joins linked parts: the long text comes out whole.
  const RunResult each = gammu({"geteachsms"});
  EXPECT_EQ(each.status, 0) << each.out;
  EXPECT_NE(each.out.find(longText), std::string::npos) << each.out;

  // Listing marked the unread messages read, as a phone does.
  for (const auto& line : readLines(dir_ / "SM.txt")) EXPECT_EQ(line.substr(0, 2), "1 ");
}

TEST_F(Gammu, SendsShortLongAndUnicodeTexts) {
  startPhone();
  // The sentence is repeated until the text reaches 400 characters and then cut to exactly 400.
  const std::string longText = [] {
    std::string t;
    while (t.size() < 400) t += "The quick brown fox jumps over the lazy dog. ";
    return t.substr(0, 400);
  }();
  const std::string unicodeText = [] {
    std::string t;
    // Cyrillic text cannot be sent in the GSM alphabet, so this is sent as UCS2 and split into
    // linked parts.
    for (int i = 0; i < 30; ++i) t += "Привет " + std::to_string(i) + "! ";
    return t;
  }();
  RunResult r = gammu({"sendsms", "TEXT", "+6281234567", "-text", "Hello from gammu"});
  EXPECT_EQ(r.status, 0) << r.out;
  // -len 400 makes gammu take all 400 characters of the text.
  r = gammu({"sendsms", "TEXT", "08123456", "-len", "400", "-text", longText});
  EXPECT_EQ(r.status, 0) << r.out;
  // -autolen gets the UTF-8 byte count, larger than the character count, so the whole text is
  // taken.
  r = gammu({"sendsms", "TEXT", "08123456", "-autolen", std::to_string(unicodeText.size()), "-unicode", "-text",
             unicodeText});
  EXPECT_EQ(r.status, 0) << r.out;

  const auto sent = sentMessages();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].number, "+6281234567");
  EXPECT_EQ(sent[0].text, "Hello from gammu");
  EXPECT_EQ(sent[1].number, "08123456");
  EXPECT_EQ(sent[1].text, longText);
  EXPECT_EQ(sent[2].text, unicodeText);
  // At least one line for the short text, three for the 400-character one and four for the Unicode
  // one, each part written as a line of its own.
  EXPECT_GE(readLines(dir_ / "sent.txt").size(), 1u + 3u + 4u);
}

TEST_F(Gammu, SavesAMessageAndReadsItBack) {
  startPhone();
  const RunResult saved = gammu({"savesms", "TEXT", "-text", "written by gammu", "-sender", "+62811"});
  EXPECT_EQ(saved.status, 0) << saved.out;
  const auto lines = readLines(dir_ / "SM.txt");
  ASSERT_EQ(lines.size(), 1u);
  // substr(2) drops the status field and its space, leaving the PDU.
  const auto d = pdu::decodeDeliver(lines[0].substr(2));
  ASSERT_TRUE(d);
  EXPECT_EQ(d->ud.text, "written by gammu");
  EXPECT_EQ(d->originator.text, "+62811");
  const RunResult all = gammu({"getallsms"});
  EXPECT_NE(all.out.find("written by gammu"), std::string::npos) << all.out;
}

TEST_F(Gammu, SeesTheSimAskForItsPin) {
  // The phone is started here instead of in startPhone because it needs --pin, so the SIM begins
  // locked.
  phone_ = std::make_unique<PhoneProcess>(dir_, std::vector<std::string>{"--pin", "2468"});
  ASSERT_TRUE(phone_->ready());
  std::ofstream(dir_ / "gammurc") << "[gammu]\ndevice = " << phone_->link() << "\nconnection = at\n";
  const RunResult r = gammu({"getsecuritystatus"});
  EXPECT_NE(r.out.find("PIN"), std::string::npos) << r.out;
  const RunResult e = gammu({"entersecuritycode", "PIN", "2468"});
  EXPECT_EQ(e.status, 0) << e.out;
  const RunResult after = gammu({"getsecuritystatus"});
  EXPECT_NE(after.out.find("Nothing to enter"), std::string::npos) << after.out;
}

}  // namespace
}  // namespace phonetest
