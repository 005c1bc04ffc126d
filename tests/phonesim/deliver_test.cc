// "tirva-phonesim deliver": what it writes into the memories, and what it
// refuses.
#include <gtest/gtest.h>

#include <set>

#include "pdu_codec.h"
#include "phone_fixture.h"

namespace phonetest {
namespace {

// One occupied memory line as read back: the status digit that starts the line and the DELIVER PDU
// decoded from the rest.
struct Stored {
  int stat;
  pdu::Deliver pdu;
};

// Reads a memory file whose lines look like "<stat> <hex>" and skips blank lines (freed slots).
// The result therefore holds only occupied slots in file order, so its positions stop matching
// slot numbers once a hole exists. A line that fails to decode is reported as a test failure and
// left out, which the callers' size checks then also catch.
std::vector<Stored> storedIn(const std::string& file) {
  std::vector<Stored> out;
  for (const auto& line : readLines(file)) {
    if (line.empty()) continue;
    std::string error;
    // substr(2) drops the status digit and the space after it.
    auto d = pdu::decodeDeliver(line.substr(2), &error);
    EXPECT_TRUE(d) << error << " in " << line;
    // Subtracting '0' turns the leading character into its number, so '1' gives 1; only a
    // one-digit status is read.
    if (d) out.push_back({line[0] - '0', std::move(*d)});
  }
  return out;
}

TEST(Deliver, WritesDeliverPdusWithTheGivenFields) {
  struct Row {
    const char* label;
    std::vector<std::string> args;
    const char* file;
    int stat;
    const char* from;
    const char* text;
    const char* rfc;
    int messageClass;
  };
  // The expected RFC time keeps the given zone, so "+07" prints as "+0700" and "+05:45" as
  // "+0545", and a time with no zone prints as "+0000". Only the --flash row expects class 0; the
  // others expect -1.
  const Row rows[] = {
      {"plain", {"--from", "+6281234567", "--text", "Halo", "--time", "2024-03-25 22:30:05+07"}, "SM.txt", 0,
       "+6281234567", "Halo", "Mon, 25 Mar 2024 22:30:05 +0700", -1},
      {"read, in ME", {"--from", "0812", "--text", "x", "--memory", "ME", "--read", "--time", "2023-12-31 23:59:59-08"},
       "ME.txt", 1, "0812", "x", "Sun, 31 Dec 2023 23:59:59 -0800", -1},
      {"flash", {"--from", "+62811", "--text", "now!", "--flash", "--time", "2024-01-01 00:00:00+05:45"}, "SM.txt", 0,
       "+62811", "now!", "Mon, 01 Jan 2024 00:00:00 +0545", 0},
      {"alphanumeric sender, UCS2", {"--from", "InfoBank", "--text", "Привет 😀", "--time", "2024-02-29 12:00:00"},
       "SM.txt", 0, "InfoBank", "Привет 😀", "Thu, 29 Feb 2024 12:00:00 +0000", -1},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.label);
    // A fresh folder for each row keeps the one expected line the only line in the file.
    TempDir dir;
    deliver(dir, r.args);
    const auto stored = storedIn(dir / r.file);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].stat, r.stat);
    EXPECT_EQ(stored[0].pdu.originator.text, r.from);
    EXPECT_EQ(stored[0].pdu.ud.text, r.text);
    EXPECT_EQ(pdu::formatRfc(stored[0].pdu.serviceCentreTime), r.rfc);
    EXPECT_EQ(stored[0].pdu.messageClass, r.messageClass);
    // No argument sets the service centre, so every row expects the same one.
    EXPECT_EQ(stored[0].pdu.smsc.text, "+6281100000");
  }
}

TEST(Deliver, LongTextsBecomeLinkedParts) {
  TempDir dir;
  std::string text;
  // The text is 690 characters long: ten tokens of six characters and ninety of seven. At the
  // usual 153 GSM characters per linked part, that needs 5 parts.
  for (int i = 0; i < 100; ++i) text += "part" + std::to_string(i) + " ";
  deliver(dir, {"--from", "+62811", "--text", text});
  const auto stored = storedIn(dir / "SM.txt");
  ASSERT_EQ(stored.size(), 5u);
  std::string joined;
  // The parts must come back in file order with sequence numbers 1 to 5 and share the first part's
  // reference. Joined, they must reproduce the input exactly, trailing space included.
  for (std::size_t i = 0; i < stored.size(); ++i) {
    const auto& c = stored[i].pdu.ud.concat;
    ASSERT_TRUE(c);
    EXPECT_EQ(c->total, 5);
    EXPECT_EQ(c->sequence, i + 1);
    EXPECT_EQ(c->reference, stored[0].pdu.ud.concat->reference);
    joined += stored[i].pdu.ud.text;
  }
  EXPECT_EQ(joined, text);
}

TEST(Deliver, LongMessagesInOneMemoryNeverShareAReference) {
  TempDir dir;
  // Each 170-letter text is too long for a single part, so every message carries a concat header.
  // Only the first part of each message is counted below, so the 40 references must all differ.
  for (int i = 0; i < 40; ++i) deliver(dir, {"--from", "+62811", "--text", std::string(170, 'a' + i % 26)});
  std::set<int> references;
  for (const auto& s : storedIn(dir / "SM.txt"))
    if (s.pdu.ud.concat->sequence == 1) references.insert(s.pdu.ud.concat->reference);
  EXPECT_EQ(references.size(), 40u);
}

TEST(Deliver, FillsTheLowestFreeSlot) {
  TempDir dir;
  { std::ofstream(dir / "SM.txt") << "1 0000\n\n1 0000\n"; }
  // This delivery should fill the hole at slot 2, and the next one should be appended as slot 4.
  deliver(dir, {"--from", "1", "--text", "into the hole"});
  deliver(dir, {"--from", "1", "--text", "at the end"});
  const auto lines = readLines(dir / "SM.txt");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(pdu::decodeDeliver(lines[1].substr(2))->ud.text, "into the hole");
  EXPECT_EQ(pdu::decodeDeliver(lines[3].substr(2))->ud.text, "at the end");
}

// Argument errors must exit with 2 and a missing state folder with 1. Every refusal must print
// something.
TEST(Deliver, RefusesBadArguments) {
  TempDir dir;
  const std::string state = dir.path().string();
  struct Row {
    const char* label;
    std::vector<std::string> args;
    int status;
  };
  const Row rows[] = {
      {"no text", {"--state", state, "--from", "1"}, 2},
      {"no sender", {"--state", state, "--text", "t"}, 2},
      {"bad memory", {"--state", state, "--from", "1", "--text", "t", "--memory", "XX"}, 2},
      {"bad time", {"--state", state, "--from", "1", "--text", "t", "--time", "yesterday"}, 2},
      {"month 13", {"--state", state, "--from", "1", "--text", "t", "--time", "2024-13-01 00:00:00"}, 2},
      {"odd zone", {"--state", state, "--from", "1", "--text", "t", "--time", "2024-01-01 00:00:00+0710"}, 2},
      {"sender too long", {"--state", state, "--from", "A very long sender name", "--text", "t"}, 2},
      {"unknown flag", {"--state", state, "--from", "1", "--text", "t", "--loud"}, 2},
      {"missing folder", {"--state", state + "/nope", "--from", "1", "--text", "t"}, 1},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.label);
    // Runs the binary directly rather than through deliver(), so that the exit status and the
    // output can be checked.
    std::vector<std::string> argv{phoneBinary(), "deliver"};
    argv.insert(argv.end(), r.args.begin(), r.args.end());
    const RunResult res = run(argv, dir / "out");
    EXPECT_EQ(res.status, r.status) << res.out;
    EXPECT_FALSE(res.out.empty());
  }
  // None of the refusals may have created the SIM memory file.
  EXPECT_FALSE(fs::exists(dir / "SM.txt"));
}

TEST(Deliver, EmptyTextIsOneEmptyMessage) {
  TempDir dir;
  // An empty text must still store one message, not none.
  deliver(dir, {"--from", "1", "--text", ""});
  const auto stored = storedIn(dir / "SM.txt");
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].pdu.ud.text, "");
}

}  // namespace
}  // namespace phonetest
