// Error answers as phones send them: numbers, the standard texts in any
// case and spacing (many phones answer with text whatever AT+CMEE asks),
// vendor wordings, and lines that only look like error answers.
#include <gtest/gtest.h>

#include <string>

#include "at_reader.h"
#include "modem_error.h"

namespace smsmodem {
namespace {

struct ErrorLine {
  const char* line;      // as the phone sends it
  at::Final final;       // how the reader ends the answer
  int code;              // the number read, -1 for none
};

const ErrorLine kErrorLines[] = {
    // numbers
    {"+CME ERROR: 14", at::Final::CmeError, 14},
    {"+CME ERROR:10", at::Final::CmeError, 10},
    {"+CME ERROR 16", at::Final::CmeError, 16},
    {"+CMS ERROR: 314", at::Final::CmsError, 314},
    {"+CME ERROR: 0", at::Final::CmeError, 0},
    // the standard texts, as AT+CMEE=2 gives them
    {"+CME ERROR: SIM busy", at::Final::CmeError, 14},
    {"+CME ERROR: SIM not inserted", at::Final::CmeError, 10},
    {"+CME ERROR: SIM PIN required", at::Final::CmeError, 11},
    {"+CME ERROR: SIM PUK required", at::Final::CmeError, 12},
    {"+CME ERROR: incorrect password", at::Final::CmeError, 16},
    {"+CME ERROR: operation not supported", at::Final::CmeError, 4},
    {"+CME ERROR: not found", at::Final::CmeError, 22},
    {"+CME ERROR: phone failure", at::Final::CmeError, 0},
    {"+CMS ERROR: memory full", at::Final::CmsError, 322},
    {"+CMS ERROR: SIM busy", at::Final::CmsError, 314},
    {"+CMS ERROR: invalid memory index", at::Final::CmsError, 321},
    {"+CMS ERROR: SMSC address unknown", at::Final::CmsError, 330},
    {"+CMS ERROR: unknown error", at::Final::CmsError, 500},
    {"+CMS ERROR: Unassigned (unallocated) number", at::Final::CmsError, 1},
    // other cases and spacing
    {"+CME ERROR: SIM BUSY", at::Final::CmeError, 14},
    {"+cme error: sim busy", at::Final::CmeError, 14},
    {"+CME ERROR:  SIM  Busy ", at::Final::CmeError, 14},
    {"+CME ERROR:SIM busy", at::Final::CmeError, 14},
    {"+CME ERROR : SIM busy", at::Final::CmeError, 14},
    {"+CME ERROR: Sim Not Inserted", at::Final::CmeError, 10},
    {"+CMS ERROR: Memory Full", at::Final::CmsError, 322},
    {"+CMS ERROR: INVALID MEMORY INDEX", at::Final::CmsError, 321},
    // vendor wordings of the standard texts
    {"+CME ERROR: PH_SIM PIN required", at::Final::CmeError, 5},
    {"+CME ERROR: Network not allowed, emergency calls only", at::Final::CmeError, 32},
    {"+CME ERROR: Phone adapter link reserved", at::Final::CmeError, 2},
    {"+CME ERROR: Unknown error", at::Final::CmeError, 100},
    {"+CME ERROR: SIM_BUSY", at::Final::CmeError, 14},
    // near misses: an error answer whose text names no standard error
    {"+CME ERROR: SIM busyness", at::Final::CmeError, -1},
    {"+CME ERROR: busy", at::Final::CmeError, -1},
    {"+CME ERROR: SIM PIN2 required please", at::Final::CmeError, -1},
    {"+CMS ERROR: invalid index", at::Final::CmsError, -1},  // a CME text under CMS
    {"+CME ERROR: invalid memory index", at::Final::CmeError, -1},  // a CMS text under CME
    {"+CME ERROR:", at::Final::CmeError, -1},
    {"+CME ERROR: 1234567", at::Final::CmeError, -1},
};

class ErrorLines : public ::testing::TestWithParam<ErrorLine> {};

TEST_P(ErrorLines, EndTheAnswerWithTheirNumber) {
  const ErrorLine& e = GetParam();
  at::Reader r;
  r.start("AT+CPMS=\"SM\"");
  r.feed(std::string("\r\n") + e.line + "\r\n");
  ASSERT_EQ(r.status(), at::Reader::Status::Complete) << e.line;
  EXPECT_EQ(r.answer().final, e.final) << e.line;
  EXPECT_EQ(r.answer().code, e.code) << e.line;
  EXPECT_EQ(r.answer().finalLine, std::string(e.line).substr(0, std::string(e.line).find_last_not_of(' ') + 1));
}

TEST_P(ErrorLines, GiveAnErrorThatIsNeverCodeZero) {
  const ErrorLine& e = GetParam();
  at::Reader r;
  r.start("AT");
  r.feed(std::string("\r\n") + e.line + "\r\n");
  const at::Answer& a = r.answer();
  const ModemError err = a.final == at::Final::CmeError ? ModemError::cme(a.code, a.errorText)
                                                        : ModemError::cms(a.code, a.errorText);
  EXPECT_NE(err.code, kNoError) << e.line;
  EXPECT_FALSE(err.ok()) << e.line;
  EXPECT_EQ(err.code, e.code > 0 ? e.code : static_cast<int>(kPhoneError)) << e.line;
  EXPECT_FALSE(err.description.empty()) << e.line;
}

INSTANTIATE_TEST_SUITE_P(Phones, ErrorLines, ::testing::ValuesIn(kErrorLines));

// Lines that start like an error answer but are none: they stay answer
// lines and the reader waits for the final result.
TEST(ErrorLineNearMisses, AreNoFinalResult) {
  for (const char* line : {"+CME ERRORS: 14", "+CMS ERRORLOG: 3", "+CMEE: 2", "+CME: ERROR 14"}) {
    at::Reader r;
    r.start("AT+CMEE?");
    EXPECT_EQ(r.feed(std::string("\r\n") + line + "\r\n"), at::Reader::Status::NeedMore) << line;
    EXPECT_EQ(r.feed("\r\nOK\r\n"), at::Reader::Status::Complete) << line;
    EXPECT_EQ(r.answer().final, at::Final::Ok) << line;
  }
}

TEST(ErrorDescriptions, NameNumberAndMeaning) {
  EXPECT_EQ(ModemError::cme(-1, "sim  BUSY").description, "+CME ERROR: 14 (SIM busy)");
  EXPECT_EQ(ModemError::cms(-1, "Memory Full").description, "+CMS ERROR: 322 (memory full)");
  EXPECT_EQ(ModemError::cms(-1, "Memory Full").code, 322);
  // A number whose standard text is the vendor's wording keeps the standard one.
  EXPECT_EQ(ModemError::cme(100).description, "+CME ERROR: 100 (unknown)");
  // Phone failure is number 0: an error all the same.
  EXPECT_EQ(ModemError::cme(0).code, kPhoneError);
  EXPECT_EQ(ModemError::cme(0).description, "+CME ERROR: 0 (phone failure)");
  EXPECT_EQ(ModemError::cme(-1, "my vendor's own text").description,
            "+CME ERROR: my vendor's own text");
  EXPECT_EQ(ModemError::cme(-1, "my vendor's own text").code, kPhoneError);
  EXPECT_EQ(ModemError::make(0, "whatever").code, kPhoneError);
}

TEST(ErrorTexts, EveryStandardTextMapsBackToItsNumber) {
  for (int code = 0; code < 1000; ++code) {
    const std::string_view cme = cmeMeaning(code);
    if (!cme.empty()) {
      EXPECT_EQ(cmeCodeFromText(cme), code) << cme;
    }
    const std::string_view cms = cmsMeaning(code);
    if (!cms.empty()) {
      EXPECT_EQ(cmsCodeFromText(cms), code) << cms;
    }
  }
  EXPECT_EQ(cmeCodeFromText(""), -1);
  EXPECT_EQ(cmeCodeFromText(" - "), -1);
  EXPECT_EQ(cmsCodeFromText("314"), -1);
}

}  // namespace
}  // namespace smsmodem
