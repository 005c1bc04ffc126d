// The AT answer reader against answers as devices send them: echo, blank
// framing, unsolicited lines in between, answers split across reads.
#include "at_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace smsmodem::at {
namespace {

// One row per device answer: bytes are fed to a Reader started with command, and the other fields
// are what it must report afterwards. code is -1 when the final result carries no number.
// unsolicited lists, in arrival order, the lines that are not part of the command's answer.
struct Transcript {
  const char* device;  // where the shape of the answer comes from
  const char* command;
  std::string bytes;
  Final final;
  int code;
  std::vector<std::string> lines;
  std::vector<std::string> unsolicited;
};

// The rows fix how lines are sorted. A line with a + or ^ prefix other than the command's own, as
// answerPrefix gives it, goes to unsolicited. So do RING, RDY and SMS Ready, and the line right
// after +CMT:. Bare lines such as MF190 or hex PDU lines stay answer lines. Echo and blank framing
// go to neither list. The CMEE=2 row requires the verbose text to map to 10, the same code as
// "+CME ERROR:10".
const Transcript kTranscripts[] = {
    {"any, echo off", "AT", "\r\nOK\r\n", Final::Ok, -1, {}, {}},
    {"any, echo on after power-up", "AT", "AT\r\r\nOK\r\n", Final::Ok, -1, {}, {}},
    {"Huawei E173", "AT+CSQ", "\r\n+CSQ: 17,99\r\n\r\nOK\r\n", Final::Ok, -1, {"+CSQ: 17,99"}, {}},
    {"Huawei E173, ^RSSI between the lines", "AT+CPMS?",
     "\r\n^RSSI:14\r\n\r\n+CPMS: \"SM\",3,30,\"SM\",3,30,\"SM\",3,30\r\n\r\n^BOOT:123,0,0,0,72\r\n\r\nOK\r\n",
     Final::Ok, -1, {"+CPMS: \"SM\",3,30,\"SM\",3,30,\"SM\",3,30"}, {"^RSSI:14", "^BOOT:123,0,0,0,72"}},
    {"SIM800, +CMTI while listing", "AT+CMGL=4",
     "\r\n+CMGL: 1,1,,24\r\n0791261804\r\n+CMTI: \"SM\",2\r\n+CMGL: 2,0,\"\",24\r\n0791AB\r\n\r\nOK\r\n",
     Final::Ok, -1, {"+CMGL: 1,1,,24", "0791261804", "+CMGL: 2,0,\"\",24", "0791AB"},
     {"+CMTI: \"SM\",2"}},
    {"Wavecom, RING and +CLIP", "AT+CGMI", "\r\nRING\r\n\r\n+CLIP: \"+6281\",145\r\nWAVECOM MODEM\r\n\r\nOK\r\n",
     Final::Ok, -1, {"WAVECOM MODEM"}, {"RING", "+CLIP: \"+6281\",145"}},
    {"own answer is not unsolicited", "AT+CREG?", "\r\n+CREG: 0,1\r\n\r\nOK\r\n", Final::Ok, -1,
     {"+CREG: 0,1"}, {}},
    {"unsolicited +CREG during another command", "AT+CSQ",
     "\r\n+CREG: 1\r\n\r\n+CSQ: 20,0\r\n\r\nOK\r\n", Final::Ok, -1, {"+CSQ: 20,0"}, {"+CREG: 1"}},
    {"ZTE MF190", "AT+CGMM", "\r\n+ZPASR: \"UMTS\"\r\nMF190\r\nOK\r\n", Final::Ok, -1, {"MF190"},
     {"+ZPASR: \"UMTS\""}},
    {"SIM800 boot", "AT", "\r\nRDY\r\n\r\n+CFUN: 1\r\n\r\nSMS Ready\r\nOK\r\n", Final::Ok, -1, {},
     {"RDY", "+CFUN: 1", "SMS Ready"}},
    {"two-line +CMT", "AT", "\r\n+CMT: ,24\r\n07911326040000F0\r\nOK\r\n", Final::Ok, -1, {},
     {"+CMT: ,24", "07911326040000F0"}},
    {"wrong PIN", "AT+CPIN=\"0000\"", "\r\n+CME ERROR: 16\r\n", Final::CmeError, 16, {}, {}},
    {"no blank after the colon", "AT+CPIN?", "\r\n+CME ERROR:10\r\n", Final::CmeError, 10, {}, {}},
    {"+CME ERROR without a number", "AT+CPIN?", "\r\n+CME ERROR:\r\n", Final::CmeError, -1, {}, {}},
    {"CMEE=2 text", "AT+CPIN?", "\r\n+CME ERROR: SIM not inserted\r\n", Final::CmeError, 10, {}, {}},
    {"send refused", "AT+CMGS=24", "\r\n+CMS ERROR: 500\r\n", Final::CmsError, 500, {}, {}},
    {"plain ERROR", "AT+CBC", "\r\nERROR\r\n", Final::Error, -1, {}, {}},
    {"ZTE, unknown command", "AT^FOO", "\r\nCOMMAND NOT SUPPORT\r\n", Final::NotSupported, -1, {}, {}},
    {"prompt", "AT+CMGS=24", "\r\n> ", Final::Prompt, -1, {}, {}},
    {"prompt with echo", "AT+CMGS=24", "AT+CMGS=24\r\r\n> ", Final::Prompt, -1, {}, {}},
    {"send accepted", "AT+CMGS=24", "\r\n+CMGS: 57\r\n\r\nOK\r\n", Final::Ok, -1, {"+CMGS: 57"}, {}},
    {"LF-only line ends", "AT+CGSN", "\n358880040000000\nOK\n", Final::Ok, -1, {"358880040000000"}, {}},
    {"identity with a leading blank line", "AT+CGMR", "\r\n\r\nREV 1.0\r\n\r\nOK\r\n", Final::Ok, -1,
     {"REV 1.0"}, {}},
};

// Every row runs through both feeding patterns below.
class ReaderTranscripts : public ::testing::TestWithParam<Transcript> {};

// ASSERT stops the check if the Reader is not Complete, so answer() is only compared after a final
// result was seen. Every failure message names the row's device.
void expectAnswer(const Transcript& t, Reader& r) {
  ASSERT_EQ(r.status(), Reader::Status::Complete) << t.device;
  EXPECT_EQ(r.answer().final, t.final) << t.device;
  EXPECT_EQ(r.answer().code, t.code) << t.device;
  EXPECT_EQ(r.answer().lines, t.lines) << t.device;
  EXPECT_EQ(r.takeUnsolicited(), t.unsolicited) << t.device;
}

TEST_P(ReaderTranscripts, WholeAnswerInOneRead) {
  const Transcript& t = GetParam();
  Reader r;
  r.start(t.command);
  r.feed(t.bytes);
  expectAnswer(t, r);
}

// Feeding single bytes checks that every split point gives the same answer as one whole read,
// including inside CR LF pairs, inside OK and inside the "> " prompt.
TEST_P(ReaderTranscripts, AnswerOneByteAtATime) {
  const Transcript& t = GetParam();
  Reader r;
  r.start(t.command);
  for (std::size_t i = 0; i < t.bytes.size(); ++i) {
    // Stops feeding once the Reader leaves NeedMore, so no byte is fed after Complete or Error.
    if (r.status() != Reader::Status::NeedMore) break;
    r.feed(t.bytes.substr(i, 1));
  }
  expectAnswer(t, r);
}

INSTANTIATE_TEST_SUITE_P(Devices, ReaderTranscripts, ::testing::ValuesIn(kTranscripts));

TEST(Reader, NeedsMoreUntilTheFinalResult) {
  Reader r;
  r.start("AT+CSQ");
  EXPECT_EQ(r.feed("\r\n+CSQ: 17,99\r\n"), Reader::Status::NeedMore);
  // The read ends after a lone O, which must be held as an unfinished line and not taken as a
  // final result.
  EXPECT_EQ(r.feed("\r\nO"), Reader::Status::NeedMore);
  EXPECT_EQ(r.feed("K\r\n"), Reader::Status::Complete);
}

TEST(Reader, APromptIsOnlyAPromptWhenOneIsExpected) {
  Reader r;
  r.start("AT+CSQ");
  // AT+CSQ expects no prompt, so "> " stays unfinished text and the Reader keeps waiting. In the
  // table, only AT+CMGS=24 completes on it.
  EXPECT_EQ(r.feed("\r\n> "), Reader::Status::NeedMore);
}

TEST(Reader, GarbageStaysAnAnswerLineAndWaitsForAFinalResult) {
  Reader r;
  r.start("AT+CGMI");
  // Control bytes and 0xFF stay together as one answer line instead of making the Reader fail.
  EXPECT_EQ(r.feed("\r\n\x01\xff garbage \x7f\r\n"), Reader::Status::NeedMore);
  EXPECT_EQ(r.feed("OK\r\n"), Reader::Status::Complete);
  EXPECT_EQ(r.answer().lines.size(), 1u);
}

TEST(Reader, AnEndlessLineIsAnError) {
  Reader r;
  r.start("AT");
  const std::string chunk(64 * 1024, 'A');
  Reader::Status s = Reader::Status::NeedMore;
  // Feeds up to twenty 64 KiB chunks with no line end. The Reader must report Error within 20 ×
  // 65536 = 1310720 bytes and give a reason in errorText.
  for (int i = 0; i < 20 && s == Reader::Status::NeedMore; ++i) s = r.feed(chunk);
  EXPECT_EQ(s, Reader::Status::Error);
  EXPECT_FALSE(r.errorText().empty());
}

TEST(Reader, JoinedAnswerIsWhatTheTerminalShows) {
  Reader r;
  r.start("AT+CSQ");
  r.feed("\r\nRING\r\n\r\n+CSQ: 17,99\r\n\r\nOK\r\n");
  // The joined text drops the leading framing and the unsolicited RING. It joins the answer line
  // and the final result with CR LF and has no trailing line end.
  EXPECT_EQ(r.joined(), "+CSQ: 17,99\r\nOK");
}

TEST(AnswerPrefix, FromTheCommand) {
  // answerPrefix uppercases the command, cuts it at = or ?, keeps the + or ^ sign and adds a
  // colon. Basic commands such as ATE0 and ATI carry neither sign and get an empty prefix.
  EXPECT_EQ(answerPrefix("AT+CPMS=\"SM\""), "+CPMS:");
  EXPECT_EQ(answerPrefix("at+creg?"), "+CREG:");
  EXPECT_EQ(answerPrefix("AT^SYSINFO"), "^SYSINFO:");
  EXPECT_EQ(answerPrefix("ATE0"), "");
  EXPECT_EQ(answerPrefix("ATI"), "");
}

}  // namespace
}  // namespace smsmodem::at
