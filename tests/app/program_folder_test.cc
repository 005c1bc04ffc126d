// The program folder: where it is, what the first start copies into it, and
// that a start never overwrites the user's files.
#include "program_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "ledra/globals.h"
#include "support/env_var.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using testsupport::EnvVar;
using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;

namespace tirva {
namespace {

// Returns the permission bits of p, including setuid, setgid and sticky. A failed stat is recorded
// as a test failure and, since st starts zeroed, gives 0.
unsigned modeOf(const fs::path& p) {
  struct stat st{};
  EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
  return st.st_mode & 07777;
}

// Each environment value is optional, so a row can tell an empty variable apart from std::nullopt;
// expected is the full path programFolderPath must return.
struct PathCase {
  const char* label;
  std::optional<std::string> tirvaHome, xdgDataHome, home;
  std::string expected;
};

class FolderPath : public testing::TestWithParam<PathCase> {};

// The rows fix the precedence: a non-empty TIRVA_HOME is used verbatim, trailing slash included;
// otherwise an absolute XDG_DATA_HOME gets /tirva appended; otherwise HOME gets
// /.local/share/tirva. An empty TIRVA_HOME and a relative XDG_DATA_HOME are both passed over.
TEST_P(FolderPath, FromTheEnvironment) {
  const PathCase& c = GetParam();
  EnvVar a("TIRVA_HOME", c.tirvaHome), b("XDG_DATA_HOME", c.xdgDataHome), h("HOME", c.home);
  EXPECT_EQ(programFolderPath(), c.expected);
}

const PathCase kPathCases[] = {
    {"tirva_home_first", "/srv/sms", "/x/data", "/home/ani", "/srv/sms"},
    {"tirva_home_trailing_slash", "/srv/sms/", std::nullopt, "/home/ani", "/srv/sms/"},
    {"xdg_data_home", std::nullopt, "/x/data", "/home/ani", "/x/data/tirva"},
    {"empty_tirva_home_ignored", "", "/x/data", "/home/ani", "/x/data/tirva"},
    {"home_default", std::nullopt, std::nullopt, "/home/ani", "/home/ani/.local/share/tirva"},
    {"relative_xdg_ignored", std::nullopt, "rel/data", "/home/ani", "/home/ani/.local/share/tirva"},
};

// Test names come from the labels, which is why the labels use only letters and underscores as
// gtest requires.
INSTANTIATE_TEST_SUITE_P(ProgramFolder, FolderPath, testing::ValuesIn(kPathCases),
                         [](const auto& info) { return std::string(info.param.label); });

// Without TIRVA_SHARE_DIR the shipped folder follows the program path: /opt/tirva/bin/tirva leads
// to /opt/tirva/share/tirva, two levels up plus share/tirva. With the variable set, its value is
// returned as is. The inner block ends the first EnvVar before the second is made.
TEST(ProgramFolder, ShippedFilesBesideTheProgramOrFromTheEnvironment) {
  {
    EnvVar s("TIRVA_SHARE_DIR", std::nullopt);
    EXPECT_EQ(shippedFilesFolder("/opt/tirva/bin/tirva"), "/opt/tirva/share/tirva");
  }
  EnvVar s("TIRVA_SHARE_DIR", "/elsewhere/share");
  EXPECT_EQ(shippedFilesFolder("/opt/tirva/bin/tirva"), "/elsewhere/share");
}

// Builds a small shipped folder of two top-level files and two subfolders, clears APPPATH and puts
// a marker into LOG_PROGRAM so a test can see whether settling wrote it. TearDown restores the
// working directory because settling changes it.
class Settle : public testing::Test {
 protected:
  void SetUp() override {
    before_ = fs::current_path();
    fs::create_directories(tmp_.path() / "share" / "suara");
    fs::create_directories(tmp_.path() / "share" / "help");
    writeFile(tmp_ / "share/config.dat", "shipped settings");
    writeFile(tmp_ / "share/update.txt", "catatan versi");
    writeFile(tmp_ / "share/suara/sms_ok.wav", "RIFF ok");
    writeFile(tmp_ / "share/help/Pengantar.htm", "<html>");
    ledra::glo::APPPATH = "";
    ledra::glo::LOG_PROGRAM = "unchanged";
  }
  void TearDown() override { fs::current_path(before_); }

  std::string share() const { return tmp_ / "share"; }
  // Two levels below the temporary folder, so the first settle must also create a and b.
  fs::path home() const { return tmp_.path() / "a" / "b" / "tirva"; }

  TempDir tmp_{"tirva-folder"};
  fs::path before_;
};

// A first settle creates the folder and its parents with mode 0700, copies files as 0600 and
// folders as 0700, adds a data folder, moves the working directory there, sets APPPATH and points
// LOG_PROGRAM at tirva.log inside it.
TEST_F(Settle, FirstStartMakesThePrivateFolderAndCopiesEverything) {
  const FolderResult r = settleProgramFolder(home().string(), share());
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(r.warning.empty()) << r.warning;
  EXPECT_EQ(r.folder, home().string());
  EXPECT_EQ(modeOf(home()), 0700u);
  EXPECT_EQ(modeOf(tmp_.path() / "a"), 0700u);  // folders it had to make on the way
  EXPECT_EQ(readFile(home() / "config.dat"), "shipped settings");
  EXPECT_EQ(readFile(home() / "update.txt"), "catatan versi");
  EXPECT_EQ(readFile(home() / "suara/sms_ok.wav"), "RIFF ok");
  EXPECT_EQ(readFile(home() / "help/Pengantar.htm"), "<html>");
  EXPECT_EQ(modeOf(home() / "config.dat"), 0600u);
  EXPECT_EQ(modeOf(home() / "suara"), 0700u);
  EXPECT_TRUE(fs::is_directory(home() / "data"));
  EXPECT_EQ(modeOf(home() / "data"), 0700u);
  // Nothing half-written is left behind.
  for (const auto& e : fs::recursive_directory_iterator(home()))
    EXPECT_NE(e.path().filename().string().front(), '.') << e.path();

  // equivalent compares the directories themselves, so a differently spelled path to the same
  // place still passes.
  EXPECT_TRUE(fs::equivalent(fs::current_path(), home()));
  EXPECT_EQ(ledra::glo::APPPATH, home().string());
  EXPECT_TRUE(r.moved);
  EXPECT_EQ(ledra::glo::LOG_PROGRAM, home().string() + "/tirva.log");
}

// A later settle copies only what is absent: the edited config.dat stays, while the removed file
// and the removed suara folder come back from the shipped folder.
TEST_F(Settle, NeverOverwritesAndBringsBackWhatIsMissing) {
  ASSERT_TRUE(settleProgramFolder(home().string(), share()).ok);
  writeFile((home() / "config.dat").string(), "the user's settings");
  fs::remove(home() / "update.txt");
  fs::remove_all(home() / "suara");

  const FolderResult r = settleProgramFolder(home().string(), share());
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(readFile(home() / "config.dat"), "the user's settings");
  EXPECT_EQ(readFile(home() / "update.txt"), "catatan versi");
  EXPECT_EQ(readFile(home() / "suara/sms_ok.wav"), "RIFF ok");
}

// When the working directory already is the folder, moved stays false and LOG_PROGRAM keeps its
// marker, yet APPPATH is still set and the trailing slash is dropped from the reported folder.
TEST_F(Settle, LogNameSetOnlyWhenTheWorkingDirectoryMoves) {
  fs::create_directories(home());
  fs::current_path(home());
  const FolderResult r = settleProgramFolder(home().string() + "/", share());
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_FALSE(r.moved);
  EXPECT_EQ(r.folder, home().string());  // no trailing "/"
  EXPECT_EQ(ledra::glo::APPPATH, home().string());
  EXPECT_EQ(ledra::glo::LOG_PROGRAM, "unchanged");
}

// symlink_status looks at the entry itself, so this checks that the link was neither copied as a
// link nor followed into a copy of the file outside the share.
TEST_F(Settle, SymbolicLinksInTheShippedFilesAreNotFollowed) {
  writeFile(tmp_ / "secret.txt", "outside");
  fs::create_symlink(tmp_.path() / "secret.txt", tmp_.path() / "share" / "link.txt");
  ASSERT_TRUE(settleProgramFolder(home().string(), share()).ok);
  EXPECT_FALSE(fs::exists(fs::symlink_status(home() / "link.txt")));
}

// A missing shipped folder is not an error: the program folder and its data folder are still made,
// only without shipped files.
TEST_F(Settle, MissingShippedFolderStillMakesTheProgramFolder) {
  const FolderResult r = settleProgramFolder(home().string(), tmp_ / "no-such-share");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(fs::is_directory(home() / "data"));
  EXPECT_FALSE(fs::exists(home() / "config.dat"));
}

// A regular file in the path makes the folder impossible to create; the error names that path and
// the working directory stays where it was.
TEST_F(Settle, AFolderThatCannotBeMadeIsAClearError) {
  writeFile(tmp_ / "plain-file", "x");
  const FolderResult r = settleProgramFolder(tmp_ / "plain-file/tirva", share());
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("plain-file"), std::string::npos) << r.error;
  EXPECT_NE(r.error.find("tidak dapat dibuat"), std::string::npos) << r.error;
  EXPECT_TRUE(fs::equivalent(fs::current_path(), before_));
}

TEST_F(Settle, AFolderTooLongForTheLogPathIsRefusedWithAClearMessage) {
  // "<folder>/tirva.log" may be 254 characters; one more would be cut.
  const std::string base = tmp_.string() + "/";
  // Builds a folder whose log path, the folder plus the 10 characters of /tirva.log, is exactly
  // logPathLength long. Components hold at most 100 p characters; the last is sized so the name
  // with its trailing slash reaches logPathLength minus 9, and pop_back drops that slash to land
  // on minus 10.
  const auto folderOf = [&](std::size_t logPathLength) {
    std::string name = base;
    while (name.size() + 1 + 9 < logPathLength) name += std::string(std::min<std::size_t>(100, logPathLength - 10 - name.size()), 'p') + "/";
    name.pop_back();
    return name;
  };
  const std::string fits = folderOf(254), tooLong = folderOf(255);
  ASSERT_EQ(fits.size() + 10, 254u);
  ASSERT_EQ(tooLong.size() + 10, 255u);

  // One character over the limit is refused before anything is made: the message names the length
  // 255, no folder exists afterwards and the working directory has not moved.
  const FolderResult refused = settleProgramFolder(tooLong, share());
  EXPECT_FALSE(refused.ok);
  EXPECT_NE(refused.error.find("terlalu panjang"), std::string::npos) << refused.error;
  EXPECT_NE(refused.error.find("255"), std::string::npos) << refused.error;
  EXPECT_FALSE(fs::exists(tooLong));
  EXPECT_TRUE(fs::equivalent(fs::current_path(), before_));

  // At exactly 254 the folder is accepted and the full log path is kept.
  const FolderResult r = settleProgramFolder(fits, share());
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(ledra::glo::LOG_PROGRAM, fits + "/tirva.log");
}

}  // namespace
}  // namespace tirva
