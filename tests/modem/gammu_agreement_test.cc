// The component and Debian's gammu against one virtual phone: both read the
// same stored messages (sender, text, memory), and messages sent by either
// land in sent.txt with the same decoded texts. Skipped without gammu.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "modem/automation.h"
#include "pdu_codec.h"
#include "phonesim_process.h"

namespace {

using testing_modem::PhoneSim;
using testing_modem::runProgram;

// SetUp skips every test when this file does not exist.
constexpr const char* kGammu = "/usr/bin/gammu";

// Messages compare by memory, number and text only, so the sets read by gammu and by the component
// compare equal in any order.
struct Stored {
  std::string memory, number, text;
  bool operator<(const Stored& o) const {
    return std::tie(memory, number, text) < std::tie(o.memory, o.number, o.text);
  }
  bool operator==(const Stored& o) const {
    return memory == o.memory && number == o.number && text == o.text;
  }
};

// Returns the text between the first a and the next b after it, the rest of s when b is absent, or
// an empty string when a is absent; for example between("x [ab] y", "[", "]") gives "ab".
std::string between(const std::string& s, const std::string& a, const std::string& b) {
  const auto i = s.find(a);
  if (i == std::string::npos) return {};
  const auto j = s.find(b, i + a.size());
  return s.substr(i + a.size(), j == std::string::npos ? std::string::npos : j - i - a.size());
}

// Messages of `gammu getallsms`, linked parts joined by their UDH reference.
std::set<Stored> parseGetAllSms(const std::string& out) {
  std::set<Stored> result;
  std::map<std::string, std::map<int, std::string>> parts;
  std::map<std::string, std::pair<Stored, int>> heads;
  std::size_t pos = 0;
  // A block runs from one "Location " to the next line that starts with "Location ", so the same
  // word in the middle of a message line does not split it.
  while ((pos = out.find("Location ", pos)) != std::string::npos) {
    std::size_t next = out.find("\nLocation ", pos + 1);
    const std::string block = out.substr(pos, next == std::string::npos ? std::string::npos : next - pos);
    pos = next == std::string::npos ? out.size() : next + 1;
    Stored m;
    m.memory = block.find("SIM memory") != std::string::npos ? "SM" : "ME";
    m.number = between(block, "Remote number        : \"", "\"");
    // The text starts after the first blank line and ends at the next blank line; trailing
    // newlines are stripped.
    const auto body = block.find("\n\n");
    if (body == std::string::npos) continue;
    m.text = block.substr(body + 2);
    const auto end = m.text.find("\n\n");
    if (end != std::string::npos) m.text.erase(end);
    while (!m.text.empty() && m.text.back() == '\n') m.text.pop_back();
    const std::string udh = between(block, "User Data Header     : ", "\n");
    // Messages whose header shows no concatenation are stored whole at once.
    if (udh.find("Concatenated") == std::string::npos) {
      result.insert(m);
      continue;
    }
    // Parts are keyed by number plus UDH reference, so two senders using the same reference do not
    // mix.
    const std::string id = m.number + "/" + between(udh, "ID (", ", part");
    int part = 0, total = 0;
    // std::map keeps the parts sorted by part number, so they are joined in order even when gammu
    // lists them out of order.
    std::sscanf(udh.substr(udh.find("part ")).c_str(), "part %d of %d", &part, &total);
    parts[id][part] = m.text;
    heads[id] = {m, total};
    // The joined message is stored once every part is present; it takes its memory and number from
    // the last part seen.
    if (static_cast<int>(parts[id].size()) == total) {
      Stored whole = heads[id].first;
      whole.text.clear();
      for (auto& [n, t] : parts[id]) whole.text += t;
      result.insert(whole);
    }
  }
  return result;
}

// Each sent.txt line is decoded as a SUBMIT; a line that fails becomes "<undecodable>", so the
// lists still differ visibly rather than silently dropping a message.
std::vector<std::string> decodeSentTexts(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  std::map<int, std::map<int, std::string>> parts;
  for (const auto& l : lines) {
    auto s = pdu::decodeSubmit(l);
    if (!s) {
      out.push_back("<undecodable>");
      continue;
    }
    // A concatenation header with a total of 1 counts as a single message.
    if (!s->ud.concat || s->ud.concat->total == 1) {
      out.push_back(s->ud.text);
      continue;
    }
    // Parts are keyed by reference alone and erased once joined, so a reused reference later
    // starts a new message.
    auto& p = parts[s->ud.concat->reference];
    p[s->ud.concat->sequence] = s->ud.text;
    if (static_cast<int>(p.size()) == s->ud.concat->total) {
      std::string t;
      for (auto& [n, x] : p) t += x;
      out.push_back(t);
      parts.erase(s->ud.concat->reference);
    }
  }
  return out;
}

class GammuAgreement : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kGammu)) GTEST_SKIP() << "gammu is not installed";
    phone_ = std::make_unique<PhoneSim>(
        std::string("gammu-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The gammurc in the phone's folder points gammu at the phone's link over the AT protocol.
    rc_ = (phone_->dir() / "gammurc").string();
    std::ofstream(rc_) << "[gammu]\ndevice = " << phone_->link() << "\nconnection = at\n";
  }
  void TearDown() override { phone_.reset(); }

  int gammu(std::vector<std::string> args, std::string* out = nullptr) {
    // A UTF-8 locale makes gammu read and print the non-ASCII texts as UTF-8; the return value is
    // gammu's exit code.
    std::vector<std::string> argv = {"/usr/bin/env", "LANG=C.UTF-8", "LC_ALL=C.UTF-8", kGammu, "-c", rc_};
    argv.insert(argv.end(), args.begin(), args.end());
    return runProgram(argv, out);
  }

  std::unique_ptr<PhoneSim> phone_;
  std::string rc_;
};

// Over 300 characters force a multi-part message, and {, } and ~ take two GSM septets each.
const std::string kLong = "Rapat besok jam 9 di ruang {B} ~ bawa laporan. " + std::string(260, 'x') + " selesai";
// Cyrillic and the emoji force UCS-2; the emoji takes two UTF-16 units.
const std::string kUcs2 = "Привет 😀 Grüße " + std::string(90, 'u');

TEST_F(GammuAgreement, BothReadTheSameStoredMessages) {
  ASSERT_TRUE(phone_->deliver("+6281234567", "Halo, apa kabar?"));
  ASSERT_TRUE(phone_->deliver("+6281234568", kLong));
  ASSERT_TRUE(phone_->deliver("+6281234569", kUcs2));
  ASSERT_TRUE(phone_->deliver("08129999", "read already", {"--read"}));
  ASSERT_TRUE(phone_->deliver("+6281111", "phone memory", {"--memory", "ME"}));
  ASSERT_TRUE(phone_->start());

  std::string out;
  ASSERT_EQ(gammu({"getallsms"}, &out), 0) << out;
  const std::set<Stored> byGammu = parseGetAllSms(out);

  std::set<Stored> byComponent;
  auto object = automation::create("SMS_Project.SMS");
  ASSERT_EQ(object->call("Modem_Connection(\"" + phone_->link() + "\",115200, \"N\", 8, \"1\")"), "1");
  ASSERT_EQ(object->call("Connect()"), "1") << object->call("getErrorDescription()");
  // The component reads one memory at a time, chosen by setMessageMemory, so both memories are
  // listed in turn.
  for (const char* memory : {"SM", "ME"}) {
    ASSERT_EQ(object->call(std::string("setMessageMemory(\"") + memory + "\")"), "1");
    ASSERT_EQ(object->call("InboxRefresh(2)"), "1") << object->call("getErrorDescription()");
    const int n = std::stoi(object->call("InboxCount()"));
    for (int i = 1; i <= n; ++i)
      byComponent.insert({memory, object->call("getSMS_Phone(" + std::to_string(i) + ")"),
                          object->call("getSMS_Text(" + std::to_string(i) + ")")});
  }
  object->call("killSMS()");

  // Checking the count keeps the comparison below from passing when both sides read nothing.
  EXPECT_EQ(byComponent.size(), 5u);
  EXPECT_EQ(byComponent, byGammu);
}

TEST_F(GammuAgreement, BothSendTheSameTexts) {
  ASSERT_TRUE(phone_->start());
  auto object = automation::create("SMS_Project.SMS");
  ASSERT_EQ(object->call("Modem_Connection(\"" + phone_->link() + "\",115200, \"N\", 8, \"1\")"), "1");
  ASSERT_EQ(object->call("Connect()"), "1") << object->call("getErrorDescription()");
  // Only the answer "ERROR" counts as a failure.
  for (const std::string& text : {std::string("short one"), kLong, kUcs2})
    ASSERT_NE(object->call("SendSMS(\"08123456789\", \"" + text + "\",0)"), "ERROR")
        << object->call("getErrorDescription()");
  object->call("killSMS()");
  const auto mine = decodeSentTexts(phone_->fileLines("sent.txt"));
  // sent.txt is removed so that the lines read next come from gammu alone.
  std::filesystem::remove(phone_->state() / "sent.txt");

  std::string out;
  ASSERT_EQ(gammu({"sendsms", "TEXT", "08123456789", "-text", "short one"}, &out), 0) << out;
  // -autolen 400 lets gammu split the long text into parts.
  ASSERT_EQ(gammu({"sendsms", "TEXT", "08123456789", "-text", kLong, "-autolen", "400"}, &out), 0) << out;
  ASSERT_EQ(gammu({"sendsms", "TEXT", "08123456789", "-unicode", "-text", kUcs2, "-autolen", "400"}, &out), 0)
      << out;
  const auto theirs = decodeSentTexts(phone_->fileLines("sent.txt"));

  EXPECT_EQ(mine, (std::vector<std::string>{"short one", kLong, kUcs2}));
  // The texts must match in order as well as in content.
  EXPECT_EQ(mine, theirs);
}

}  // namespace
