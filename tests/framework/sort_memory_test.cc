// The remembered header sort: value texts both ways and the INI round trip.
#include "framework/sort_memory.h"

#include <gtest/gtest.h>

#include "ledra/ini_file.h"
#include "ledra/layout.h"
#include "support/temp_dir.h"

namespace {

using framework::SortTerm;
using Terms = std::vector<SortTerm>;

TEST(SortText, ReadsTheRememberedValue) {
  const ledra::FileDecl& con = ledra::declaration(ledra::FileId::CONTACT);
  struct Case {
    std::string text;
    Terms terms;
  } cases[] = {
      {"CON:NAMA", {{"CON:NAMA", false}}},
      {"-CON:NAMA", {{"CON:NAMA", true}}},
      {"+CON:NAMA", {{"CON:NAMA", false}}},
      {"con:nama", {{"CON:NAMA", false}}},  // spelled as declared
      {" -CON:ALAMAT , +CON:NAMA ", {{"CON:ALAMAT", true}, {"CON:NAMA", false}}},
      {"CON:NAMA,CON:NOPE,-CON:NO", {{"CON:NAMA", false}, {"CON:NO", true}}},  // unknown skipped
      {"INB:TANGGAL", {}},  // a field of another file
      {"CON:NAMA,-CON:NAMA", {{"CON:NAMA", false}}},  // the first mention counts
      {"", {}},
      {",,", {}},
      {"-", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(framework::parseSortText(c.text, con), c.terms) << c.text;
}

TEST(SortText, WritesNamesWithMinusForDescending) {
  EXPECT_EQ(framework::sortText({{"INB:TANGGAL", true}, {"INB:JAM", false}}), "-INB:TANGGAL,INB:JAM");
  EXPECT_EQ(framework::sortText({}), "");
  EXPECT_EQ(framework::sortEntryName(7), "SortHeader_7");
}

TEST(SortMemory, RoundTripThroughTheIniFile) {
  testsupport::TempDir dir;
  ledra::IniFile ini(dir / "Tirva.INI");
  const ledra::FileDecl& inb = ledra::declaration(ledra::FileId::INBOX);
  EXPECT_TRUE(framework::loadSort(ini, "Window_Utama", 3, inb).empty());
  const Terms terms = {{"INB:TANGGAL", true}, {"INB:JAM", true}};
  ASSERT_TRUE(framework::saveSort(ini, "Window_Utama", 3, terms));
  EXPECT_EQ(ini.get("Window_Utama", "SortHeader_3"), "-INB:TANGGAL,-INB:JAM");
  EXPECT_EQ(framework::loadSort(ini, "Window_Utama", 3, inb), terms);
  EXPECT_TRUE(framework::loadSort(ini, "Window_Utama", 4, inb).empty());
  // A value written by hand with "+" and a stray name.
  ASSERT_TRUE(ini.set("Window_Utama", "SortHeader_4", "+INB:NO_HANDPHONE, INB:KONTAK").ok());
  EXPECT_EQ(framework::loadSort(ini, "Window_Utama", 4, inb), (Terms{{"INB:NO_HANDPHONE", false}}));
  // An empty order removes the entry.
  ASSERT_TRUE(framework::saveSort(ini, "Window_Utama", 3, {}));
  EXPECT_FALSE(ini.tryGet("Window_Utama", "SortHeader_3"));
}

}  // namespace
