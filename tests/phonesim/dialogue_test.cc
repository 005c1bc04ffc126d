// The virtual phone's AT dialogue over a real pseudo-terminal, as a client
// sees it: echo, chaining, final results, status queries, PIN, memories,
// listing, reading, deleting and sending.
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <sys/file.h>
#include <set>
#include <thread>

#include "pdu_codec.h"
#include "phone_fixture.h"

namespace phonetest {
namespace {

// Members are destroyed in the reverse of their declaration order: the client first, then the
// phone, then the temporary folder both of them use.
class Dialogue : public ::testing::Test {
 protected:
  // The phone must report its link ready before a client can open it. The extra arguments go to
  // the phone's command line.
  void start(std::vector<std::string> extra = {}) {
    phone_ = std::make_unique<PhoneProcess>(dir_, std::move(extra));
    ASSERT_TRUE(phone_->ready()) << "the phone made no link";
    at_ = std::make_unique<AtClient>(phone_->link());
    ASSERT_TRUE(at_->ok());
  }
  // Starts the phone with echo off and numeric errors, as clients set it up.
  void startQuiet(std::vector<std::string> extra = {}) {
    start(std::move(extra));
    // The command is still echoed, because ATE0 takes effect only after its own line has been
    // echoed.
    ASSERT_EQ(at_->command("ATE0+CMEE=1"), "ATE0+CMEE=1\r\r\nOK\r\n");
  }
  std::string sm() const { return dir_ / "SM.txt"; }

  TempDir dir_;
  std::unique_ptr<PhoneProcess> phone_;
  std::unique_ptr<AtClient> at_;
};

// Echo is on at start, so each answer begins with the command and its CR. ATE0 is still echoed
// itself, and the lines after it are not. ATE1 likewise takes effect only from the line that
// follows it. Lower-case "at" is accepted.
TEST_F(Dialogue, EchoFollowsAte) {
  start();
  EXPECT_EQ(at_->command("AT"), "AT\r\r\nOK\r\n");
  EXPECT_EQ(at_->command("ATE0"), "ATE0\r\r\nOK\r\n");
  EXPECT_EQ(at_->command("AT"), "\r\nOK\r\n");
  EXPECT_EQ(at_->command("ATE1"), "\r\nOK\r\n");
  EXPECT_EQ(at_->command("at"), "at\r\r\nOK\r\n");
  EXPECT_EQ(at_->command("ATZ"), "ATZ\r\r\nOK\r\n");
}

TEST_F(Dialogue, InputArrivingInFragments) {
  startQuiet();
  // One byte every 2 ms makes the phone assemble a single command from many separate reads before
  // it answers.
  for (char c : std::string("AT+CSQ\r")) {
    at_->write(std::string(1, c));
    std::this_thread::sleep_for(2ms);
  }
  EXPECT_EQ(at_->readUntil(AtClient::hasFinal), "\r\n+CSQ: 20,99\r\n\r\nOK\r\n");
}

TEST_F(Dialogue, StatusAndIdentityAnswers) {
  startQuiet();
  struct Row {
    const char* command;
    const char* answer;
  };
  // The rows run in order on one session, so a setting row changes the query rows after it. After
  // CREG=2, CREG? adds the location fields. COPS=3,0 and COPS=3,2 switch the operator between its
  // name and its numeric form. CSCS="UCS2" changes the next CSCS? answer.
  const Row rows[] = {
      {"AT+CGMI", "\r\nTirva\r\n\r\nOK\r\n"},
      {"AT+CGMM", "\r\nVirtual Phone\r\n\r\nOK\r\n"},
      {"AT+CGMR", "\r\nTVP 1.0\r\n\r\nOK\r\n"},
      {"AT+CGSN", "\r\n356938035643809\r\n\r\nOK\r\n"},
      {"AT+CIMI", "\r\n001010123456789\r\n\r\nOK\r\n"},
      {"AT+CNUM", "\r\n+CNUM: \"\",\"+6281234500001\",145\r\n\r\nOK\r\n"},
      {"AT+CSCA?", "\r\n+CSCA: \"+6281100000\",145\r\n\r\nOK\r\n"},
      {"AT+CSQ", "\r\n+CSQ: 20,99\r\n\r\nOK\r\n"},
      {"AT+CBC", "\r\n+CBC: 0,80\r\n\r\nOK\r\n"},
      {"AT+CPIN?", "\r\n+CPIN: READY\r\n\r\nOK\r\n"},
      {"AT+CREG?", "\r\n+CREG: 0,1\r\n\r\nOK\r\n"},
      {"AT+CREG=2", "\r\nOK\r\n"},
      {"AT+CREG?", "\r\n+CREG: 2,1,\"00A1\",\"0000B2C3\"\r\n\r\nOK\r\n"},
      {"AT+CGREG?", "\r\n+CGREG: 0,1\r\n\r\nOK\r\n"},
      {"AT+CGATT?", "\r\n+CGATT: 1\r\n\r\nOK\r\n"},
      {"AT+COPS=3,0", "\r\nOK\r\n"},
      {"AT+COPS?", "\r\n+COPS: 0,0,\"Tirva Cell\",2\r\n\r\nOK\r\n"},
      {"AT+COPS=3,2", "\r\nOK\r\n"},
      {"AT+COPS?", "\r\n+COPS: 0,2,\"00101\",2\r\n\r\nOK\r\n"},
      {"AT+CNMI=?", "\r\n+CNMI: (0-2),(0-3),(0,2),(0-2),(0,1)\r\n\r\nOK\r\n"},
      {"AT+CNMI=2,1,0,0,0", "\r\nOK\r\n"},
      {"AT+CFUN?", "\r\n+CFUN: 1\r\n\r\nOK\r\n"},
      {"AT+CFUN=1", "\r\nOK\r\n"},
      {"AT+CSCS?", "\r\n+CSCS: \"IRA\"\r\n\r\nOK\r\n"},
      {"AT+CSCS=?", "\r\n+CSCS: (\"GSM\",\"IRA\",\"HEX\",\"UCS2\",\"8859-1\",\"PCCP437\")\r\n\r\nOK\r\n"},
      {"AT+CSCS=\"UCS2\"", "\r\nOK\r\n"},
      {"AT+CSCS?", "\r\n+CSCS: \"UCS2\"\r\n\r\nOK\r\n"},
      {"AT+CSCS=\"KLINGON\"", "\r\n+CME ERROR: 4\r\n"},
      {"AT+CMGF?", "\r\n+CMGF: 0\r\n\r\nOK\r\n"},
      {"AT+CMGF=?", "\r\n+CMGF: (0,1)\r\n\r\nOK\r\n"},
      {"AT+CPMS=?", "\r\n+CPMS: (\"SM\",\"ME\"),(\"SM\",\"ME\"),(\"SM\",\"ME\")\r\n\r\nOK\r\n"},
      {"AT+CMGL=?", "\r\n+CMGL: (0-4)\r\n\r\nOK\r\n"},
      {"AT+CMEE?", "\r\n+CMEE: 1\r\n\r\nOK\r\n"},
      {"AT+NOSUCH", "\r\n+CME ERROR: 4\r\n"},
      {"ATD0812345;", "\r\nERROR\r\n"},
      {"AT&F", "\r\nOK\r\n"},
  };
  for (const auto& r : rows) EXPECT_EQ(at_->command(r.command), r.answer) << r.command;
}

TEST_F(Dialogue, ChainedCommandsRunInOrderAndStopAtTheFirstFailure) {
  startQuiet();
  // Chained commands share a single final OK.
  EXPECT_EQ(at_->command("AT+CMEE=1;+CREG=2"), "\r\nOK\r\n");
  EXPECT_EQ(at_->command("AT+CMEE?;+CREG?"),
            "\r\n+CMEE: 1\r\n+CREG: 2,1,\"00A1\",\"0000B2C3\"\r\n\r\nOK\r\n");
  // CPMS answers "used,total" for each of the three memory roles; here 0 of 500 for SM in each.
  EXPECT_EQ(at_->command("ATE0+CPMS=\"SM\""), "\r\n+CPMS: 0,500,0,500,0,500\r\n\r\nOK\r\n");
  // +NOSUCH fails, so +CBC never runs and the answer ends with the error.
  EXPECT_EQ(at_->command("AT+CSQ;+NOSUCH;+CBC"), "\r\n+CSQ: 20,99\r\n\r\n+CME ERROR: 4\r\n");
  // The charset argument is rejected, so the +CSQ after it produces no answer.
  EXPECT_EQ(at_->command("AT+CSCS=\"a;b\";+CSQ"), "\r\n+CME ERROR: 4\r\n");
}

TEST_F(Dialogue, ErrorReportFollowsCmee) {
  start();
  ASSERT_EQ(at_->command("ATE0"), "ATE0\r\r\nOK\r\n");
  struct Row {
    const char* mode;
    const char* unknown;
    const char* badIndex;
  };
  // Each row gives the answers under one CMEE mode. Mode 0 gives a bare ERROR for an unknown
  // command, mode 1 a numeric CME code and mode 2 its text. The CMS error for a bad index stays
  // numeric in modes 0 and 1 and becomes text only in mode 2.
  const Row rows[] = {
      {"0", "\r\nERROR\r\n", "\r\n+CMS ERROR: 321\r\n"},
      {"1", "\r\n+CME ERROR: 4\r\n", "\r\n+CMS ERROR: 321\r\n"},
      {"2", "\r\n+CME ERROR: operation not supported\r\n", "\r\n+CMS ERROR: invalid memory index\r\n"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.mode);
    ASSERT_EQ(at_->command(std::string("AT+CMEE=") + r.mode), "\r\nOK\r\n");
    EXPECT_EQ(at_->command("AT+WHAT"), r.unknown);
    EXPECT_EQ(at_->command("AT+CMGR=7"), r.badIndex);
  }
  // Numeric results (V0): a code and CR, no line feeds.
  const auto endsInCr = [](const std::string& s) { return !s.empty() && s.back() == '\r'; };
  at_->write("ATV0\r");
  EXPECT_EQ(at_->readUntil(endsInCr), "0\r");
  at_->write("AT+WHAT\r");
  EXPECT_EQ(at_->readUntil(endsInCr), "4\r");
}

TEST_F(Dialogue, PinDialogue) {
  // With --pin the SIM starts locked. Message commands then give CMS 311 and SIM data commands
  // give CME 11.
  startQuiet({"--pin", "4321"});
  EXPECT_EQ(at_->command("AT+CPIN?"), "\r\n+CPIN: SIM PIN\r\n\r\nOK\r\n");
  EXPECT_EQ(at_->command("AT+CMGL=4"), "\r\n+CMS ERROR: 311\r\n");
  EXPECT_EQ(at_->command("AT+CIMI"), "\r\n+CME ERROR: 11\r\n");
  EXPECT_EQ(at_->command("AT+CGMI"), "\r\nTirva\r\n\r\nOK\r\n");  // identity needs no SIM
  // A wrong PIN gives CME 16 and leaves the SIM locked.
  EXPECT_EQ(at_->command("AT+CPIN=\"0000\""), "\r\n+CME ERROR: 16\r\n");
  EXPECT_EQ(at_->command("AT+CPIN?"), "\r\n+CPIN: SIM PIN\r\n\r\nOK\r\n");
  EXPECT_EQ(at_->command("AT+CPIN=\"4321\""), "\r\nOK\r\n");
  EXPECT_EQ(at_->command("AT+CPIN?"), "\r\n+CPIN: READY\r\n\r\nOK\r\n");
  EXPECT_EQ(at_->command("AT+CMGL=4"), "\r\nOK\r\n");
}

TEST_F(Dialogue, ThreeWrongPinsAskForThePuk) {
  startQuiet({"--pin", "4321"});
  // After three wrong PINs the SIM asks for the PUK, and message commands switch to CMS 316. The
  // two-argument CPIN form, PUK then new PIN, unlocks it.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(at_->command("AT+CPIN=\"1111\""), "\r\n+CME ERROR: 16\r\n");
  EXPECT_EQ(at_->command("AT+CPIN?"), "\r\n+CPIN: SIM PUK\r\n\r\nOK\r\n");
  EXPECT_EQ(at_->command("AT+CMGL=4"), "\r\n+CMS ERROR: 316\r\n");
  EXPECT_EQ(at_->command("AT+CPIN=\"12345678\",\"5555\""), "\r\nOK\r\n");
  EXPECT_EQ(at_->command("AT+CPIN?"), "\r\n+CPIN: READY\r\n\r\nOK\r\n");
}

// Entries of a PDU-mode listing: index, stat, length and PDU.
struct Entry {
  int index, stat, length;
  std::string pdu;
};
// Each +CMGL or +CMGR header is taken together with the line that follows it, which holds the PDU;
// a trailing CR is trimmed from both. A +CMGR header has no index, so that field stays 0 from the
// value-initialised Entry. Lines that match neither header, such as OK, are skipped.
std::vector<Entry> parseListing(const std::string& answer) {
  std::vector<Entry> out;
  std::istringstream in(answer);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    Entry e{};
    // The empty alpha field between stat and length is the reason for the doubled comma in the
    // formats.
    if (std::sscanf(line.c_str(), "+CMGL: %d,%d,,%d", &e.index, &e.stat, &e.length) == 3 ||
        std::sscanf(line.c_str(), "+CMGR: %d,,%d", &e.stat, &e.length) == 2) {
      std::getline(in, e.pdu);
      if (!e.pdu.empty() && e.pdu.back() == '\r') e.pdu.pop_back();
      out.push_back(e);
    }
  }
  return out;
}

TEST_F(Dialogue, ListingFiltersByStatAndMarksUnreadRead) {
  deliver(dir_, {"--from", "+6281111", "--text", "first, unread", "--time", "2024-03-25 22:30:05+07"});
  deliver(dir_, {"--from", "+6282222", "--text", "second, read", "--read"});
  // The 200-character text takes two parts, so SM ends up holding four entries. Entry 2 was
  // delivered read, so the unread entries are 1, 3 and 4.
  deliver(dir_, {"--from", "Bank", "--text", std::string(200, 'z')});
  startQuiet();
  EXPECT_EQ(at_->command("AT+CPMS?"), "\r\n+CPMS: \"SM\",4,500,\"SM\",4,500,\"SM\",4,500\r\n\r\nOK\r\n");

  const auto unread = parseListing(at_->command("AT+CMGL=0"));
  ASSERT_EQ(unread.size(), 3u);
  EXPECT_EQ(unread[0].index, 1);
  EXPECT_EQ(unread[1].index, 3);
  EXPECT_EQ(unread[2].index, 4);
  for (const auto& e : unread) {
    EXPECT_EQ(e.stat, 0);
    // Length counts TPDU octets, and the hex has two characters per octet. For example, a length
    // of 24 gives 24 * 2 + 14 = 62 characters.
    EXPECT_EQ(e.length * 2 + 14, static_cast<int>(e.pdu.size()));  // SMSC field: 7 octets
  }
  const auto first = pdu::decodeDeliver(unread[0].pdu);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->ud.text, "first, unread");
  EXPECT_EQ(pdu::formatRfc(first->serviceCentreTime), "Mon, 25 Mar 2024 22:30:05 +0700");

  // Listing the unread entries marked them read. That is why a second unread listing is empty, and
  // why all four entries now show stat 1, both in the answer and in each file line's leading
  // digit.
  EXPECT_TRUE(parseListing(at_->command("AT+CMGL=0")).empty());
  EXPECT_TRUE(parseListing(at_->command("AT+CMGL")).empty());  // plain CMGL lists unread
  const auto all = parseListing(at_->command("AT+CMGL=4"));
  ASSERT_EQ(all.size(), 4u);
  for (const auto& e : all) EXPECT_EQ(e.stat, 1);
  for (const auto& line : readLines(sm())) EXPECT_EQ(line.substr(0, 2), "1 ");

  // In PDU mode a text-mode stat name is refused with CMS 304, and so is a stat number above 4.
  EXPECT_EQ(at_->command("AT+CMGL=\"ALL\""), "\r\n+CMS ERROR: 304\r\n");
  EXPECT_EQ(at_->command("AT+CMGL=9"), "\r\n+CMS ERROR: 304\r\n");
}

TEST_F(Dialogue, MemoriesAreSeparate) {
  deliver(dir_, {"--from", "111", "--text", "on the SIM"});
  deliver(dir_, {"--from", "222", "--text", "in the phone", "--memory", "ME"});
  deliver(dir_, {"--from", "333", "--text", "in the phone too", "--memory", "ME"});
  startQuiet();
  // SM holds 500 entries and ME 1000. Setting only the first role leaves the second and third on
  // SM.
  EXPECT_EQ(at_->command("AT+CPMS=\"ME\""), "\r\n+CPMS: 2,1000,1,500,1,500\r\n\r\nOK\r\n");
  EXPECT_EQ(at_->command("AT+CPMS=\"SM\",\"ME\",\"ME\""), "\r\n+CPMS: 1,500,2,1000,2,1000\r\n\r\nOK\r\n");
  // A listing reads from the first role, which is SM here, so it finds the single SIM message.
  EXPECT_EQ(parseListing(at_->command("AT+CMGL=4")).size(), 1u);
  EXPECT_EQ(at_->command("AT+CPMS=\"ME\",\"ME\",\"ME\""), "\r\n+CPMS: 2,1000,2,1000,2,1000\r\n\r\nOK\r\n");
  const auto me = parseListing(at_->command("AT+CMGL=4"));
  ASSERT_EQ(me.size(), 2u);
  EXPECT_EQ(pdu::decodeDeliver(me[1].pdu)->ud.text, "in the phone too");
  EXPECT_EQ(at_->command("AT+CPMS=\"XX\""), "\r\n+CMS ERROR: 302\r\n");
}

TEST_F(Dialogue, ReadingAndDeletingKeepIndices) {
  for (const char* t : {"one", "two", "three"}) deliver(dir_, {"--from", "+62811", "--text", t});
  startQuiet();
  // Deliveries fill slots 1, 2 and 3 in order, so index 2 holds "two". A CMGR header gives stat 0
  // while the entry is unread.
  const auto two = parseListing(at_->command("AT+CMGR=2"));
  ASSERT_EQ(two.size(), 1u);
  EXPECT_EQ(two[0].stat, 0);
  EXPECT_EQ(pdu::decodeDeliver(two[0].pdu)->ud.text, "two");
  EXPECT_EQ(parseListing(at_->command("AT+CMGR=2"))[0].stat, 1);  // reading marked it read

  // Deleting empties the slot but keeps the other indices, so index 3 still holds "three" and the
  // file keeps a blank first line.
  EXPECT_EQ(at_->command("AT+CMGD=1"), "\r\nOK\r\n");
  EXPECT_EQ(at_->command("AT+CMGR=1"), "\r\n+CMS ERROR: 321\r\n");
  EXPECT_EQ(pdu::decodeDeliver(parseListing(at_->command("AT+CMGR=3"))[0].pdu)->ud.text, "three");
  // CMGD=? lists the occupied indices, then the accepted delete flags.
  EXPECT_EQ(at_->command("AT+CMGD=?"), "\r\n+CMGD: (2,3),(0-4)\r\n\r\nOK\r\n");
  const auto lines = readLines(sm());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "");

  // Index 0 is never a valid slot.
  EXPECT_EQ(at_->command("AT+CMGD=0"), "\r\n+CMS ERROR: 321\r\n");
  EXPECT_EQ(at_->command("AT+CMGD=1,1"), "\r\nOK\r\n");  // read ones: 2 and 3 (listed by CMGR)
  EXPECT_EQ(at_->command("AT+CMGD=?"), "\r\n+CMGD: (),(0-4)\r\n\r\nOK\r\n");
}

TEST_F(Dialogue, BulkDeleteFlags) {
  deliver(dir_, {"--from", "1", "--text", "unread"});
  deliver(dir_, {"--from", "2", "--text", "read", "--read"});
  startQuiet();
  // Flag 1 ignores the index and removes only read entries, which leaves the unread one at index
  // 1. Flag 4 removes everything, and flags above 4 give CMS 304.
  EXPECT_EQ(at_->command("AT+CMGD=1,1"), "\r\nOK\r\n");
  EXPECT_EQ(at_->command("AT+CMGD=?"), "\r\n+CMGD: (1),(0-4)\r\n\r\nOK\r\n");
  EXPECT_EQ(at_->command("AT+CMGD=1,4"), "\r\nOK\r\n");
  EXPECT_EQ(at_->command("AT+CMGD=?"), "\r\n+CMGD: (),(0-4)\r\n\r\nOK\r\n");
  EXPECT_EQ(at_->command("AT+CMGD=1,9"), "\r\n+CMS ERROR: 304\r\n");
}

TEST_F(Dialogue, MessagesAppendedWhileRunningAreSeen) {
  startQuiet();
  EXPECT_TRUE(parseListing(at_->command("AT+CMGL=4")).empty());
  // This entry is written to the file after the phone started, so the next listing must show the
  // file's current contents, not what it held at start.
  deliver(dir_, {"--from", "+62811", "--text", "late arrival"});
  const auto listed = parseListing(at_->command("AT+CMGL=4"));
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(pdu::decodeDeliver(listed[0].pdu)->ud.text, "late arrival");
}

TEST_F(Dialogue, AnnouncesArrivingMessagesWhenAsked) {
  deliver(dir_, {"--from", "+62811", "--text", "already here"});
  startQuiet();
  ASSERT_EQ(at_->command("AT+CNMI=2,1,0,0,0"), "\r\nOK\r\n");
  EXPECT_EQ(at_->command("AT+CNMI?"), "\r\n+CNMI: 2,1,0,0,0\r\n\r\nOK\r\n");
  deliver(dir_, {"--from", "+62811", "--text", std::string(200, 'n')});  // two parts
  // Each stored part gets its own +CMTI. Slot 1 is already taken, so the two parts land at 2 and
  // 3, and reading stops once index 3 appears.
  const std::string urc = at_->readUntil([](const std::string& s) { return s.find("+CMTI: \"SM\",3") != std::string::npos; });
  EXPECT_EQ(urc, "\r\n+CMTI: \"SM\",2\r\n\r\n+CMTI: \"SM\",3\r\n");
  // Messages the client itself stores or deletes are not announced.
  EXPECT_EQ(at_->command("AT+CMGD=1"), "\r\nOK\r\n");
  // The write reuses slot 1, which was just freed, and the 600 ms drain after it must stay silent.
  ASSERT_EQ(at_->command("AT+CMGW=24,1"), "\r\n> ");
  at_->write("06917228195339040B917228214365F700003130805120618005D4F29C2E03\x1A");
  EXPECT_EQ(at_->readUntil(AtClient::hasFinal), "\r\n+CMGW: 1\r\n\r\nOK\r\n");
  EXPECT_EQ(at_->drain(600ms), "");
  // With mt set to 0, new deliveries are stored without any announcement.
  ASSERT_EQ(at_->command("AT+CNMI=0,0,0,0,0"), "\r\nOK\r\n");
  deliver(dir_, {"--from", "+62811", "--text", "quietly"});
  EXPECT_EQ(at_->drain(600ms), "");
}

// A message that arrives between two looks of the phone and right before a
// command is announced before that command's answer, not hidden by it.
TEST_F(Dialogue, ArrivalBeforeACommandIsStillAnnounced) {
  startQuiet({"--look-ms", "60000"});  // the phone does not look on its own meanwhile
  ASSERT_EQ(at_->command("AT+CNMI=2,1,0,0,0"), "\r\nOK\r\n");
  deliver(dir_, {"--from", "+62811", "--text", "tepat sebelum"});
  // The +CMTI must come before the CPMS answer in the same read.
  EXPECT_EQ(at_->command("AT+CPMS?"), "\r\n+CMTI: \"SM\",1\r\n\r\n+CPMS: \"SM\",1,500,\"SM\",1,500,\"SM\",1,500\r\n\r\nOK\r\n");
  EXPECT_EQ(at_->command("AT"), "\r\nOK\r\n");  // announced once
}

// The phone and "deliver" take turns on the state folder's lock, so a
// message delivered while the phone rewrites a memory (marking messages read,
// deleting) is never lost. Holding the lock here shows both wait for it.
TEST_F(Dialogue, PhoneAndDeliverShareTheStateLock) {
  deliver(dir_, {"--from", "+62811", "--text", "before"});
  startQuiet();
  // Takes the lock that the state folder's lock file offers, exclusively and blocking, so that
  // both the phone and deliver must wait behind it.
  const int fd = ::open((dir_ / ".phonesim.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(flock(fd, LOCK_EX), 0);

  at_->write("AT+CMGL=4\r");
  EXPECT_EQ(at_->drain(300ms), "");  // the listing waits for the lock
  std::atomic<bool> delivered{false};
  std::thread deliverer([&] {
    deliver(dir_, {"--from", "+62811", "--text", "during"});
    delivered = true;
  });
  // Gives deliver time to reach the lock; had it not waited, delivered would already be true.
  std::this_thread::sleep_for(300ms);
  EXPECT_FALSE(delivered);  // so does deliver

  close(fd);  // releases the lock
  const std::string listing = at_->readUntil(AtClient::hasFinal);
  deliverer.join();
  // Whichever side takes the lock first, both messages must end up in the file. The listing must
  // contain the first message as unread index 1.
  EXPECT_NE(listing.find("+CMGL: 1,0,,"), std::string::npos);
  std::set<std::string> texts;
  for (const auto& line : readLines(sm()))
    if (const auto d = pdu::decodeDeliver(line.size() > 2 ? line.substr(2) : "")) texts.insert(d->ud.text);
  EXPECT_EQ(texts, (std::set<std::string>{"before", "during"}));
}

TEST_F(Dialogue, SendingInPduMode) {
  startQuiet();
  // The hex is 50 characters, 25 octets, which is one more than the declared length of 24.
  const std::string hello = "0001000B917228001011F100000CC8329BFD065DDF72363904";
  EXPECT_EQ(at_->command("AT+CMGS=24"), "\r\n> ");
  std::this_thread::sleep_for(300ms);  // clients may take their time
  at_->write(hello + "\x1A");
  EXPECT_EQ(at_->readUntil(AtClient::hasFinal), "\r\n+CMGS: 1\r\n\r\nOK\r\n");

  pdu::SubmitOptions o;
  // A fixed concat reference makes the two parts the same on every run. Their message references
  // continue at 2 and 3 after the first send.
  o.concatReference = 9;
  const auto parts = pdu::encodeSubmit("+6281234567", std::string(300, 'q'), o);
  ASSERT_EQ(parts.size(), 2u);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    ASSERT_EQ(at_->command("AT+CMGS=" + std::to_string(parts[i].tpduLength)), "\r\n> ");
    at_->write(parts[i].hex + "\x1A");
    EXPECT_EQ(at_->readUntil(AtClient::hasFinal), "\r\n+CMGS: " + std::to_string(i + 2) + "\r\n\r\nOK\r\n");
  }
  // sent.txt keeps the hex of each accepted PDU exactly as written, one per line, in send order.
  const auto sent = readLines(dir_ / "sent.txt");
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0], hello);
  EXPECT_EQ(sent[1], parts[0].hex);
  EXPECT_EQ(sent[2], parts[1].hex);
}

TEST_F(Dialogue, RefusedAndCancelledSendsStoreNothing) {
  startQuiet();
  const std::string hello = "0001000B917228001011F100000CC8329BFD065DDF72363904";
  struct Row {
    const char* label;
    std::string command, body, answer;
  };
  // A length that disagrees with the hex, non-hex input and a DELIVER-type PDU are each refused
  // with 304. ESC closes the prompt with OK instead.
  const Row rows[] = {
      {"length does not match", "AT+CMGS=23", hello + "\x1A", "\r\n+CMS ERROR: 304\r\n"},
      {"not hex", "AT+CMGS=24", "hello world\x1A", "\r\n+CMS ERROR: 304\r\n"},
      {"a DELIVER, not a SUBMIT", "AT+CMGS=24",
       "06917228195339040B917228214365F700003130805120618005D4F29C2E03\x1A", "\r\n+CMS ERROR: 304\r\n"},
      {"ESC cancels", "AT+CMGS=24", hello + "\x1B", "\r\nOK\r\n"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.label);
    ASSERT_EQ(at_->command(r.command), "\r\n> ");
    at_->write(r.body);
    EXPECT_EQ(at_->readUntil(AtClient::hasFinal), r.answer);
  }
  // A length of 2 is refused at once, before any prompt.
  EXPECT_EQ(at_->command("AT+CMGS=2"), "\r\n+CMS ERROR: 304\r\n");
  EXPECT_FALSE(fs::exists(dir_ / "sent.txt"));
  // A plain AT afterwards shows the phone is back at its command line.
  EXPECT_EQ(at_->command("AT"), "\r\nOK\r\n");
}

TEST_F(Dialogue, FailSendRefusesEverySend) {
  // With --fail-send, an otherwise valid PDU gets CMS 500 and nothing is recorded.
  startQuiet({"--fail-send"});
  ASSERT_EQ(at_->command("AT+CMGS=24"), "\r\n> ");
  at_->write("0001000B917228001011F100000CC8329BFD065DDF72363904\x1A");
  EXPECT_EQ(at_->readUntil(AtClient::hasFinal), "\r\n+CMS ERROR: 500\r\n");
  EXPECT_FALSE(fs::exists(dir_ / "sent.txt"));
}

TEST_F(Dialogue, WritingToMemory) {
  startQuiet();
  // The second role, where writes go, is set to ME, so CMGW stores into ME with its 1000 slots.
  ASSERT_EQ(at_->command("AT+CPMS=\"SM\",\"ME\""), "\r\n+CPMS: 0,500,0,1000,0,500\r\n\r\nOK\r\n");
  const std::string draft = "0001000B917228001011F100000CC8329BFD065DDF72363904";
  ASSERT_EQ(at_->command("AT+CMGW=24"), "\r\n> ");
  at_->write(draft + "\x1A");
  EXPECT_EQ(at_->readUntil(AtClient::hasFinal), "\r\n+CMGW: 1\r\n\r\nOK\r\n");
  const std::string received = "06917228195339040B917228214365F700003130805120618005D4F29C2E03";
  ASSERT_EQ(at_->command("AT+CMGW=24,1"), "\r\n> ");
  at_->write(received + "\x1A");
  // Without a stat, CMGW stores the entry as 2; an explicit stat 1 is kept as given, and 7 is
  // refused. The file holds each entry as its stat digit, a space and the hex.
  EXPECT_EQ(at_->readUntil(AtClient::hasFinal), "\r\n+CMGW: 2\r\n\r\nOK\r\n");
  ASSERT_EQ(at_->command("AT+CMGW=24,7"), "\r\n+CMS ERROR: 304\r\n");
  EXPECT_EQ(readLines(dir_ / "ME.txt"), (std::vector<std::string>{"2 " + draft, "1 " + received}));
  EXPECT_FALSE(fs::exists(dir_ / "sent.txt"));  // written, not sent

  ASSERT_EQ(at_->command("AT+CMGF=1"), "\r\nOK\r\n");
  // In text mode CMGW takes the address, its type and a stat name. The text typed up to Ctrl-Z
  // becomes the stored message, at ME index 3.
  ASSERT_EQ(at_->command("AT+CMGW=\"+62811\",145,\"STO SENT\""), "\r\n> ");
  at_->write("kept as sent\x1A");
  EXPECT_EQ(at_->readUntil(AtClient::hasFinal), "\r\n+CMGW: 3\r\n\r\nOK\r\n");
  // Setting only the first role to ME makes CMGL read the memory that CMGW wrote to.
  ASSERT_EQ(at_->command("AT+CPMS=\"ME\""), "\r\n+CPMS: 3,1000,3,1000,0,500\r\n\r\nOK\r\n");
  EXPECT_EQ(at_->command("AT+CMGL=\"STO SENT\""),
            "\r\n+CMGL: 3,\"STO SENT\",\"+62811\",,\r\nkept as sent\r\n\r\nOK\r\n");
}

TEST_F(Dialogue, SendingFromMemory) {
  startQuiet();
  const std::string draft = "0001000B917228001011F100000CC8329BFD065DDF72363904";
  ASSERT_EQ(at_->command("AT+CMGW=24"), "\r\n> ");
  at_->write(draft + "\x1A");
  ASSERT_EQ(at_->readUntil(AtClient::hasFinal), "\r\n+CMGW: 1\r\n\r\nOK\r\n");
  deliver(dir_, {"--from", "+62811", "--text", "received"});

  // CMSS sends a stored entry by index and answers with a message reference. Given a new
  // destination and type, it sends to that address instead while keeping the text.
  EXPECT_EQ(at_->command("AT+CMSS=1"), "\r\n+CMSS: 1\r\n\r\nOK\r\n");
  EXPECT_EQ(at_->command("AT+CMSS=1,\"+6289876\",145"), "\r\n+CMSS: 2\r\n\r\nOK\r\n");
  EXPECT_EQ(at_->command("AT+CMSS=2"), "\r\n+CMS ERROR: 302\r\n");  // a received message
  // Index 9 has never been filled, so it gives 321.
  EXPECT_EQ(at_->command("AT+CMSS=9"), "\r\n+CMS ERROR: 321\r\n");
  EXPECT_EQ(readLines(sm())[0], "3 " + draft);  // now stored sent

  const auto sent = readLines(dir_ / "sent.txt");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0], draft);
  const auto redirected = pdu::decodeSubmit(sent[1]);
  ASSERT_TRUE(redirected);
  EXPECT_EQ(redirected->destination.text, "+6289876");
  EXPECT_EQ(redirected->ud.text, "Hello World!");
}

TEST_F(Dialogue, TextMode) {
  deliver(dir_, {"--from", "+6281111", "--text", "Halo apa kabar", "--time", "2024-03-25 22:30:05+07"});
  deliver(dir_, {"--from", "InfoBank", "--text", "тест", "--time", "2024-01-02 03:04:05-08", "--read"});
  startQuiet();
  EXPECT_EQ(at_->command("AT+CMGF=1;+CSDH=1"), "\r\nOK\r\n");
  // With CSDH=1, text-mode lines add the address type and a length. The zone is shown in quarter
  // hours, so +07 becomes +28 and -08 becomes -32. Type 145 marks the international number and 208
  // the alphanumeric sender.
  EXPECT_EQ(at_->command("AT+CMGL=\"ALL\""),
            "\r\n+CMGL: 1,\"REC UNREAD\",\"+6281111\",,\"24/03/25,22:30:05+28\",145,30\r\nHalo apa kabar\r\n"
            "+CMGL: 2,\"REC READ\",\"InfoBank\",,\"24/01/02,03:04:05-32\",208,28\r\nтест\r\n\r\nOK\r\n");
  // A numeric stat is refused in text mode.
  EXPECT_EQ(at_->command("AT+CMGL=4"), "\r\n+CMS ERROR: 305\r\n");
  EXPECT_EQ(at_->command("AT+CSCS=\"UCS2\";+CSDH=0"), "\r\nOK\r\n");
  // Under UCS2 the text is printed as hex, four digits per character, so the four letters take 16
  // digits. CSDH=0 drops the type and length fields.
  EXPECT_EQ(at_->command("AT+CMGR=2"),
            "\r\n+CMGR: \"REC READ\",\"InfoBank\",,\"24/01/02,03:04:05-32\"\r\n0442043504410442\r\n\r\nOK\r\n");

  ASSERT_EQ(at_->command("AT+CSCS=\"IRA\""), "\r\nOK\r\n");
  ASSERT_EQ(at_->command("AT+CMGS=\"+6289999\""), "\r\n> ");
  at_->write("Sent in\r");  // a second line gets its own prompt
  EXPECT_EQ(at_->readUntil([](const std::string& s) { return s == "\r\n> "; }), "\r\n> ");
  at_->write("text mode\x1A");
  EXPECT_EQ(at_->readUntil(AtClient::hasFinal), "\r\n+CMGS: 1\r\n\r\nOK\r\n");
  const auto sent = readLines(dir_ / "sent.txt");
  ASSERT_EQ(sent.size(), 1u);
  const auto s = pdu::decodeSubmit(sent[0]);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->destination.text, "+6289999");
  // The CR typed between the two lines stays inside the message text.
  EXPECT_EQ(s->ud.text, "Sent in\rtext mode");
}

TEST_F(Dialogue, SurvivesArbitraryBytesAndOverlongLines) {
  startQuiet();
  std::mt19937 rng(42);
  // 64 KiB of bytes from a fixed seed, so a failure can be repeated. The drains throw away
  // whatever the phone answered, because only recovery is checked.
  std::string noise(65536, '\0');
  for (auto& c : noise) c = static_cast<char>(rng());
  at_->write(noise);
  at_->drain(500ms);
  // Whatever state the noise left (even an open send prompt), ESC and a
  // fresh line bring the phone back.
  at_->write("\x1B\r");
  at_->drain(300ms);
  EXPECT_NE(at_->command("AT").find("OK\r\n"), std::string::npos);
  // A line of over 5000 characters is answered with ERROR instead of being run.
  EXPECT_EQ(at_->command("AT" + std::string(5000, 'E')), "\r\nERROR\r\n");
  EXPECT_EQ(at_->command("AT+CSQ"), "\r\n+CSQ: 20,99\r\n\r\nOK\r\n");
  EXPECT_FALSE(phone_->exited());
}

// Random lines built from the pieces of real commands reach far more of the
// command parser than random bytes do; the phone must answer on throughout.
TEST_F(Dialogue, SurvivesRandomCommandLines) {
  deliver(dir_, {"--from", "+62811", "--text", "keep me"});
  startQuiet();
  // Each line is AT plus up to seven pieces. The pieces include Ctrl-Z, ESC, backspace and 0xFF,
  // so prompts and stray bytes are reached too. There are 40 batches of 40 lines, each drained
  // briefly.
  const char* const pieces[] = {"AT", "+CMGL", "+CMGR", "+CMGD", "+CMGS", "+CPMS", "+CSCS", "+CMGF", "+CPIN",
                                "+COPS", "+CREG", "+CMEE", "E", "V", "&F", "Z", "I", "S0", "D", "=", "?", "=?",
                                "\"", "\"SM\"", "\"ME\"", ",", ";", "0", "1", "4", "24", "99999999999", " ",
                                "\x1A", "\x1B", "\b", "\n", "0011000B91", "\xFF"};
  std::mt19937 rng(7);
  for (int batch = 0; batch < 40; ++batch) {
    std::string lines;
    for (int l = 0; l < 40; ++l) {
      std::string line = "AT";
      const int n = static_cast<int>(rng() % 8);
      for (int k = 0; k < n; ++k) line += pieces[rng() % std::size(pieces)];
      lines += line + "\r";
    }
    at_->write(lines);
    at_->drain(20ms);
  }
  at_->write("\x1B\r");
  at_->drain(300ms);
  // Restores echo off, verbose results and numeric errors, which the random lines may have
  // changed, before the final check.
  at_->write("ATE0V1+CMEE=1\r");
  at_->drain(200ms);
  EXPECT_EQ(at_->command("AT+CGMI"), "\r\nTirva\r\n\r\nOK\r\n");
  EXPECT_FALSE(phone_->exited());
}

TEST_F(Dialogue, DelayedAnswersStayInOrder) {
  startQuiet({"--delay-ms", "150"});
  // With 150 ms added before each answer, two commands sent in a single write must still be
  // answered in the order they were sent.
  at_->write("AT+CGMI\rAT+CSQ\r");
  const std::string both = at_->readUntil([](const std::string& s) { return s.find("+CSQ: 20,99\r\n\r\nOK") != std::string::npos; });
  EXPECT_EQ(both, "\r\nTirva\r\n\r\nOK\r\n\r\n+CSQ: 20,99\r\n\r\nOK\r\n");
}

TEST_F(Dialogue, LogCountsRoundTripsAndMasksThePin) {
  startQuiet({"--pin", "9876", "--log", dir_ / "phone-commands.log"});
  ASSERT_EQ(at_->command("AT+CPIN=\"9876\""), "\r\nOK\r\n");
  ASSERT_EQ(at_->command("AT+CMGS=24"), "\r\n> ");
  at_->write("0001000B917228001011F100000CC8329BFD065DDF72363904\x1A");
  ASSERT_EQ(at_->readUntil(AtClient::hasFinal), "\r\n+CMGS: 1\r\n\r\nOK\r\n");
  // Four lines: the setup command from startQuiet, then one for each step here. Each line carries
  // a prefix up to its first space, then the command. The PIN is replaced by stars, and a sent
  // message is shown only by its length.
  const auto lines = readLines(dir_ / "phone-commands.log");
  ASSERT_EQ(lines.size(), 4u);
  const auto command = [](const std::string& l) { return l.substr(l.find(' ') + 1); };
  EXPECT_EQ(command(lines[0]), "ATE0+CMEE=1");
  EXPECT_EQ(command(lines[1]), "AT+CPIN=****");
  EXPECT_EQ(command(lines[2]), "AT+CMGS=24");
  EXPECT_EQ(command(lines[3]), "(message of 50 characters, Ctrl-Z)");
}

TEST_F(Dialogue, ClosingTheLineDropsWhatWasBeingTyped) {
  startQuiet({"--delay-ms", "300"});
  ASSERT_EQ(at_->command("AT+CMGS=24"), "\r\n> ");
  // Half a message, then the client goes away; the next one asks for
  // something and leaves before the answer is due. (The pauses let the
  // phone see that nobody holds the line.)
  at_->write("0001000B9172280010");
  // Destroying the client closes its end of the line.
  at_.reset();
  std::this_thread::sleep_for(200ms);
  at_ = std::make_unique<AtClient>(phone_->link());
  at_->write("AT+CGMI\r");
  at_.reset();
  std::this_thread::sleep_for(400ms);
  at_ = std::make_unique<AtClient>(phone_->link());
  EXPECT_EQ(at_->command("AT"), "\r\nOK\r\n");  // settings stay: echo is still off
  EXPECT_FALSE(fs::exists(dir_ / "sent.txt"));
}

TEST_F(Dialogue, StopsCleanlyOnSigterm) {
  start();
  // stop() must report exit status 0 and remove the link. symlink_status is used so that a
  // dangling link would still count as existing.
  EXPECT_EQ(phone_->stop(), 0);
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir_ / "modem")));
}

TEST_F(Dialogue, RefusesToReplaceARegularFile) {
  { std::ofstream(dir_ / "modem") << "precious"; }
  // A regular file at the link path makes the phone exit with 1 and leave the file's contents
  // unchanged.
  const RunResult r = run({phoneBinary(), "--link", dir_ / "modem", "--state", dir_.path().string()}, dir_ / "out");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("not a symbolic link"), std::string::npos);
  EXPECT_EQ(readLines(dir_ / "modem"), std::vector<std::string>{"precious"});
}

TEST_F(Dialogue, CommandLineErrors) {
  // No arguments, --link without a value, a non-numeric delay and an unknown flag each give status
  // 2. --help exits with 0 and lists --hang-on.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {}, {"--link"}, {"--link", "x", "--delay-ms", "soon"}, {"--link", "x", "--bogus"}}) {
    std::vector<std::string> argv{phoneBinary()};
    argv.insert(argv.end(), args.begin(), args.end());
    EXPECT_EQ(run(argv, dir_ / "out").status, 2);
  }
  const RunResult help = run({phoneBinary(), "--help"}, dir_ / "out");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--hang-on"), std::string::npos);
}

}  // namespace
}  // namespace phonetest
