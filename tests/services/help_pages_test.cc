// The shipped help pages: every page a window opens with F1 is there, every
// link between pages reaches a page, and "website.url" names the index.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

fs::path shipped() {
  const char* bin = std::getenv("TIRVA_BIN_DIR");
  return fs::path(bin ? bin : "bin") / "../share/tirva";
}

std::string readAll(const fs::path& p) {
  std::ostringstream all;
  all << std::ifstream(p, std::ios::binary).rdbuf();
  return all.str();
}

TEST(HelpPages, EveryWindowTopicIsShipped) {
  // The topics the windows attach to F1 (main window, lock, phone
  // information and terminal, configuration, about and contribution,
  // contacts, groups and their pickers).
  for (const char* topic :
       {"Pengantar.htm", "Proteksi.htm", "Koneksi.htm", "Konfigurasi.htm", "Tentang.htm", "Kontak.htm", "Grup.htm"})
    EXPECT_TRUE(fs::is_regular_file(shipped() / "help" / topic)) << topic;
}

TEST(HelpPages, LinksBetweenPagesReachAPage) {
  const std::regex link(R"(href="([^"#:]+)(#[^"]*)?")");
  int pages = 0;
  for (const auto& entry : fs::directory_iterator(shipped() / "help")) {
    ++pages;
    const std::string html = readAll(entry.path());
    EXPECT_NE(html.find("<html lang=\"id\">"), std::string::npos) << entry.path();
    for (std::sregex_iterator it(html.begin(), html.end(), link), end; it != end; ++it)
      EXPECT_TRUE(fs::is_regular_file(entry.path().parent_path() / (*it)[1].str()))
          << entry.path().filename() << " links to " << (*it)[1];
  }
  EXPECT_GT(pages, 0);
}

TEST(HelpPages, TheWebsiteShortcutOpensTheIndex) {
  const std::string url = readAll(shipped() / "website.url");
  EXPECT_NE(url.find("URL=help/Pengantar.htm"), std::string::npos) << url;
}

}  // namespace
