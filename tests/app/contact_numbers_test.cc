// The "+62" form of contact numbers: the rule on single numbers, and the pass
// over a real CONTACT file that writes back only what changes and never cuts
// a number that would not fit.
#include "contact_numbers.h"

#include <gtest/gtest.h>

#include "records/record_test_support.h"

namespace {

using tirva::NumberChange;

// Tests normaliseContactNumber, which turns a national number beginning with "0" or "62" into the
// "+62" form unless the result would pass 15 characters. It also tests normaliseContactNumbers,
// which runs that rule over the CONTACT file and reports how many numbers it rewrote and how many
// were too long. The fixture's add writes one record through the file buffer, and stored reads
// every record back in storage order. Together they show that only NO_HANDPHONE changes while NO,
// address and group survive the pass.
struct Case {
  const char* number;
  NumberChange change;
  // The expected stored number equals the input whenever the change is Unchanged or TooLong.
  const char* stored;
};

class NormaliseNumber : public ::testing::TestWithParam<Case> {};

TEST_P(NormaliseNumber, Rule) {
  const Case& k = GetParam();
  const tirva::NormalisedNumber n = tirva::normaliseContactNumber(k.number);
  EXPECT_EQ(n.change, k.change) << k.number;
  EXPECT_EQ(n.number, k.stored) << k.number;
}

// Only a leading "0" or "62" triggers the rule. "+31...", "888", the empty string and " 0812" with
// its leading blank are all Unchanged. Bare "0" and "62" still become "+62", and a hyphen after
// the prefix is carried over. A too-long number keeps its original form rather than being cut.
INSTANTIATE_TEST_SUITE_P(
    Numbers, NormaliseNumber,
    ::testing::Values(Case{"081234567890", NumberChange::Rewritten, "+6281234567890"},
                      Case{"6281234567890", NumberChange::Rewritten, "+6281234567890"},
                      Case{"+6281234567890", NumberChange::Unchanged, "+6281234567890"},
                      Case{"+31201234567", NumberChange::Unchanged, "+31201234567"},
                      Case{"81234567", NumberChange::Unchanged, "81234567"},
                      Case{"888", NumberChange::Unchanged, "888"},
                      Case{"", NumberChange::Unchanged, ""},
                      Case{" 0812", NumberChange::Unchanged, " 0812"},
                      Case{"0", NumberChange::Rewritten, "+62"},
                      Case{"62", NumberChange::Rewritten, "+62"},
                      Case{"0812-3456", NumberChange::Rewritten, "+62812-3456"},
                      // 13 characters: "+62" + 12 = 15 still fits.
                      Case{"0812345678901", NumberChange::Rewritten, "+62812345678901"},
                      Case{"62812345678901", NumberChange::Rewritten, "+62812345678901"},
                      // One more and the international form would pass 15.
                      Case{"08123456789012", NumberChange::TooLong, "08123456789012"},
                      Case{"628123456789012", NumberChange::TooLong, "628123456789012"},
                      Case{"081234567890123", NumberChange::TooLong, "081234567890123"}));

class NormaliseContacts : public ledra::testing::WorkFolder {
 protected:
  // The buffer is blanked first so no field of an earlier record carries over. Address and group
  // come from no so stored can prove they survive, e.g. no 4 gives "Jl. Merdeka 4" and group 4 % 3
  // = 1.
  void add(long no, const std::string& name, const std::string& number) {
    ledra::FileManager& f = ledra::access(ledra::FileId::CONTACT);
    f.buffer().blank();
    f.buffer().setNumber(ledra::CON::NO, no);
    f.buffer().setText(ledra::CON::NAMA, name);
    f.buffer().setText(ledra::CON::NO_HANDPHONE, number);
    f.buffer().setText(ledra::CON::ALAMAT, "Jl. Merdeka " + std::to_string(no));
    f.buffer().setNumber(ledra::CON::KODE_GRUP, no % 3);
    ASSERT_TRUE(f.add().ok());
  }
  // (NO, number, address, group) in storage order.
  std::vector<std::tuple<long, std::string, std::string, long>> stored() {
    ledra::FileManager& f = ledra::access(ledra::FileId::CONTACT);
    std::vector<std::tuple<long, std::string, std::string, long>> out;
    // The walk starts with positionStart and stops at the first next that fails, which is also how
    // an empty file yields no rows.
    EXPECT_TRUE(f.positionStart().ok());
    while (f.next().ok())
      out.emplace_back(f.buffer().number(ledra::CON::NO), f.buffer().text(ledra::CON::NO_HANDPHONE),
                       f.buffer().text(ledra::CON::ALAMAT), f.buffer().number(ledra::CON::KODE_GRUP));
    return out;
  }
};

TEST_F(NormaliseContacts, OnePassRewritesOnlyNationalNumbers) {
  ledra::FileManager& f = ledra::access(ledra::FileId::CONTACT);
  ASSERT_EQ(f.open(), 0);
  add(1, "Ani", "081234567890");
  add(2, "Budi", "+6285711112222");
  add(3, "Citra", "6287733334444");
  add(4, "Dewi", "08123456789012");  // "+62" form would be 16 characters
  add(5, "Eko", "1500");
  add(6, "Fajar", "0218889999");

  const tirva::NormaliseResult r = tirva::normaliseContactNumbers();
  EXPECT_TRUE(r.ok);
  // Ani, Citra and Fajar are rewritten. Budi is already in "+62" form and "1500" matches no
  // prefix, so neither is counted, and Dewi's 14 digits count as tooLong and stay as typed.
  EXPECT_EQ(r.rewritten, 3);
  EXPECT_EQ(r.tooLong, 1);
  using Row = std::tuple<long, std::string, std::string, long>;
  EXPECT_EQ(stored(), (std::vector<Row>{{1, "+6281234567890", "Jl. Merdeka 1", 1},
                                        {2, "+6285711112222", "Jl. Merdeka 2", 2},
                                        {3, "+6287733334444", "Jl. Merdeka 3", 0},
                                        {4, "08123456789012", "Jl. Merdeka 4", 1},
                                        {5, "1500", "Jl. Merdeka 5", 2},
                                        {6, "+62218889999", "Jl. Merdeka 6", 0}}));
  // The log line carries the tooLong count; the empty-file test shows it is the empty string when
  // nothing is too long.
  EXPECT_EQ(tirva::tooLongLogLine(r),
            "Nomor handphone kontak tidak diubah ke format +62 karena melebihi 15 karakter: 1 kontak.");

  // The next start finds nothing to do.
  const tirva::NormaliseResult again = tirva::normaliseContactNumbers();
  // A second run rewrites nothing but counts Dewi again, since her number is still in national
  // form.
  EXPECT_EQ(again.rewritten, 0);
  EXPECT_EQ(again.tooLong, 1);
  (void)f.close();
  // The pass itself shows the user no message.
  EXPECT_TRUE(display_.shown.empty());
}

// An empty CONTACT file is not an error: ok is true, nothing is rewritten and there is no log
// line.
TEST_F(NormaliseContacts, EmptyFileAndNoLogLine) {
  ASSERT_EQ(ledra::access(ledra::FileId::CONTACT).open(), 0);
  const tirva::NormaliseResult r = tirva::normaliseContactNumbers();
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.rewritten, 0);
  EXPECT_EQ(tirva::tooLongLogLine(r), "");
  (void)ledra::access(ledra::FileId::CONTACT).close();
}

TEST_F(NormaliseContacts, ManyContactsAcrossOneBatch) {
  ledra::FileManager& f = ledra::access(ledra::FileId::CONTACT);
  ASSERT_EQ(f.open(), 0);
  // The 3000 records are added inside a batch and flushed before the pass runs over them.
  ASSERT_TRUE(f.beginBatch().ok());
  // Odd i gets "0812" + i and even i gets "+62812" + i, so exactly 1500 need rewriting and
  // afterwards every number reads "+62812" + no.
  for (long i = 1; i <= 3000; ++i) add(i, "Kontak " + std::to_string(i), (i % 2 ? "0812" : "+62812") + std::to_string(i));
  ASSERT_TRUE(f.flush().ok());
  const tirva::NormaliseResult r = tirva::normaliseContactNumbers();
  EXPECT_EQ(r.rewritten, 1500);
  long n = 0;
  for (const auto& [no, number, address, group] : stored()) {
    ++n;
    EXPECT_EQ(number, "+62812" + std::to_string(no));
  }
  // Counting the rows checks that rewriting neither lost nor duplicated records.
  EXPECT_EQ(n, 3000);
  (void)f.close();
}

}  // namespace
