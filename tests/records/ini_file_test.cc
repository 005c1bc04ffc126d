// The INI object: reading Windows-style INI files, changes that keep the
// rest of the file, durable rewrites.
#include "ledra/ini_file.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using ledra::IniFile;

// Fixture giving each case a fresh temporary folder with one INI path in it; writeRaw and readRaw
// bypass IniFile so a case can set up and check the exact bytes, CR LF endings included.
class IniFileTest : public ::testing::Test {
 protected:
  void writeRaw(const std::string& bytes) { testsupport::writeFile(path_, bytes); }
  std::string readRaw() const { return testsupport::readFile(path_); }
  // Counts every entry in the temporary folder; a count of one after a rewrite means no side file
  // was left next to the INI file.
  std::size_t filesInFolder() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
  }

  // Declared before dir_ and path_ because members are initialised in declaration order, so the
  // folder exists and its name is known when the two strings below are built from it.
  testsupport::TempDir tmp_{"tirva-ini"};
  std::string dir_ = tmp_.string();
  std::string path_ = tmp_ / "Tirva.INI";
};

// A settings file as the program and a user's editor leave it.
const char* const kSample =
    "; Tirva window settings\r\n"
    "[Window_Utama]\r\n"
    "XPos=120\r\n"
    "YPos = 80 \r\n"
    "SortHeader_12=-CON:NAMA,CON:NO_HANDPHONE\r\n"
    "\r\n"
    "; list of the inbox\r\n"
    "[Browse_Inbox]\r\n"
    "Maximize=No\r\n";

// Each lookup passes "default" as the fallback, so the rows expecting "default" check lookups that
// must miss: a key that lives in another section, a section that is absent, and a comment line
// that must not be taken for a key.
TEST_F(IniFileTest, ReadsWindowsStyleFiles) {
  writeRaw(kSample);
  IniFile ini(path_);
  struct Row {
    const char* section;
    const char* key;
    const char* expected;
  } rows[] = {
      {"Window_Utama", "XPos", "120"},
      {"window_utama", "YPOS", "80"},  // names ignore case, blanks around values do not count
      {" Window_Utama ", " SortHeader_12 ", "-CON:NAMA,CON:NO_HANDPHONE"},
      {"Browse_Inbox", "Maximize", "No"},
      {"Browse_Inbox", "XPos", "default"},
      {"Missing", "XPos", "default"},
      {"Window_Utama", "; Tirva window settings", "default"},
  };
  for (const Row& r : rows) EXPECT_EQ(ini.get(r.section, r.key, "default"), r.expected) << r.section << "/" << r.key;
  // getLong falls back to its default when the stored text is not a number, as the "No" of
  // Maximize shows.
  EXPECT_EQ(ini.getLong("Window_Utama", "XPos", -1), 120);
  EXPECT_EQ(ini.getLong("Browse_Inbox", "Maximize", -1), -1);
  // sections and keys give names in file order and with the spelling the file uses, even when the
  // section is asked for in another case.
  EXPECT_EQ(ini.sections(), (std::vector<std::string>{"Window_Utama", "Browse_Inbox"}));
  EXPECT_EQ(ini.keys("WINDOW_UTAMA"), (std::vector<std::string>{"XPos", "YPos", "SortHeader_12"}));
}

// A file that does not exist reads like an empty one; tryGet gives an empty optional instead of a
// fallback, and the last check shows that reading did not create the file.
TEST_F(IniFileTest, MissingFileReadsEmptyAndIsNotCreatedByReading) {
  IniFile ini(path_);
  EXPECT_EQ(ini.get("Window_Utama", "XPos", "7"), "7");
  EXPECT_FALSE(ini.tryGet("Window_Utama", "XPos").has_value());
  EXPECT_TRUE(ini.sections().empty());
  EXPECT_FALSE(fs::exists(path_));
}

// The expected bytes show what set keeps: comments, blank lines and the padded "YPos = 80 " line
// stay byte for byte; a new key goes right after its section's last key, ahead of the blank line;
// a new section follows a blank line and uses the CR LF the file already has.
TEST_F(IniFileTest, ChangesKeepCommentsOrderAndLineEnds) {
  writeRaw(kSample);
  IniFile ini(path_);
  ASSERT_TRUE(ini.set("WINDOW_UTAMA", "xpos", "200").ok());         // existing: keeps its spelling
  ASSERT_TRUE(ini.set("Window_Utama", "Width", "640").ok());        // new key: after the section's keys
  ASSERT_TRUE(ini.set("Pilih_Kontak", "SortHeader_3", "CON:ALAMAT").ok());  // new section: at the end
  EXPECT_EQ(readRaw(),
            "; Tirva window settings\r\n"
            "[Window_Utama]\r\n"
            "XPos=200\r\n"
            "YPos = 80 \r\n"
            "SortHeader_12=-CON:NAMA,CON:NO_HANDPHONE\r\n"
            "Width=640\r\n"
            "\r\n"
            "; list of the inbox\r\n"
            "[Browse_Inbox]\r\n"
            "Maximize=No\r\n"
            "\r\n"
            "[Pilih_Kontak]\r\n"
            "SortHeader_3=CON:ALAMAT\r\n");
  EXPECT_EQ(ini.get("pilih_kontak", "sortheader_3"), "CON:ALAMAT");
}

// With no existing file to copy line ends from, the written file uses LF; the key with an empty
// section name lands above the first section, and a blank line separates the two sections.
TEST_F(IniFileTest, RoundTripOnANewFile) {
  IniFile ini(path_);
  struct Row {
    const char* section;
    const char* key;
    const char* value;
  } rows[] = {
      {"Window_Utama", "XPos", "10"},
      {"Window_Utama", "Caption", "Tirva SMS \xE2\x80\x93 kotak masuk"},
      {"Daftar Grup", "SortHeader_1", "GRPKONT:NAMA_GRUP"},
      {"", "Version", "1"},  // before any section
      {"Window_Utama", "Empty", ""},
  };
  for (const Row& r : rows) ASSERT_TRUE(ini.set(r.section, r.key, r.value).ok()) << r.key;
  IniFile again(path_);  // a second object sees the writes of the first
  for (const Row& r : rows) EXPECT_EQ(again.get(r.section, r.key, "missing"), r.value) << r.key;
  EXPECT_EQ(readRaw(),
            "Version=1\n"
            "[Window_Utama]\n"
            "XPos=10\n"
            "Caption=Tirva SMS \xE2\x80\x93 kotak masuk\n"
            "Empty=\n"
            "\n"
            "[Daftar Grup]\n"
            "SortHeader_1=GRPKONT:NAMA_GRUP\n");
}

// Case folding reaches beyond ASCII: names stored with capital accented letters are found when
// asked for with the small ones.
TEST_F(IniFileTest, AccentedNamesIgnoreCase) {
  IniFile ini(path_);
  ASSERT_TRUE(ini.set("\xC3\x9C" "bersicht", "\xC3\x89tat", "1").ok());  // "Übersicht", "État"
  EXPECT_EQ(ini.get("\xC3\xBC" "BERSICHT", "\xC3\xA9TAT"), "1");        // "üBERSICHT", "éTAT"
}

// The file repeats key k and has the section twice under different case; get takes the first k of
// the first header, j in the second header stays unseen, and set rewrites only that first k line.
TEST_F(IniFileTest, FirstOccurrenceCounts) {
  writeRaw("[A]\nk=1\nk=2\n[a]\nk=3\nj=4\n");
  IniFile ini(path_);
  EXPECT_EQ(ini.get("A", "k"), "1");
  EXPECT_EQ(ini.get("A", "j", "none"), "none");
  ASSERT_TRUE(ini.set("a", "K", "9").ok());
  EXPECT_EQ(readRaw(), "[A]\nk=9\nk=2\n[a]\nk=3\nj=4\n");
}

// Removing an absent key or section still succeeds and changes nothing; removing a section drops
// its header and keys, while the comment line above the header stays in the file.
TEST_F(IniFileTest, RemoveKeysAndSections) {
  writeRaw(kSample);
  IniFile ini(path_);
  ASSERT_TRUE(ini.remove("window_utama", "YPOS").ok());
  ASSERT_TRUE(ini.remove("Window_Utama", "NotThere").ok());
  ASSERT_TRUE(ini.removeSection("NotThere").ok());
  ASSERT_TRUE(ini.removeSection("BROWSE_INBOX").ok());
  EXPECT_EQ(readRaw(),
            "; Tirva window settings\r\n"
            "[Window_Utama]\r\n"
            "XPos=120\r\n"
            "SortHeader_12=-CON:NAMA,CON:NO_HANDPHONE\r\n"
            "\r\n"
            "; list of the inbox\r\n");
}

// Each row would put a line break, a closing bracket, an equals sign, a comment or section start,
// an empty key or a NUL byte into the file; every one is refused with kStoreError and EINVAL, and
// the final check shows none of them wrote anything.
TEST_F(IniFileTest, RefusesTextThatWouldBreakTheFile) {
  writeRaw(kSample);
  IniFile ini(path_);
  struct Row {
    std::string section, key, value;
  } rows[] = {
      {"Window_Utama", "XPos", "1\n[Injected]\nk=v"},
      {"Window_Utama", "XPos", "1\r2"},
      {"Win]dow", "XPos", "1"},
      {"Window\nUtama", "XPos", "1"},
      {"Window_Utama", "X=Pos", "1"},
      {"Window_Utama", "", "1"},
      {"Window_Utama", ";XPos", "1"},
      {"Window_Utama", "[XPos", "1"},
      {"Window_Utama", std::string("X\0Pos", 5), "1"},
  };
  for (const Row& r : rows) {
    const ledra::Status s = ini.set(r.section, r.key, r.value);
    EXPECT_EQ(s.code, ledra::kStoreError) << r.key;
    EXPECT_EQ(s.fileCode, EINVAL) << r.key;
  }
  EXPECT_EQ(readRaw(), kSample);
}

// A new file is created with mode 0600; once chmod makes it 0644, a later rewrite keeps 0644, and
// the folder count shows the rewrite left no other file behind.
TEST_F(IniFileTest, RewritesAreAtomicAndKeepPermissions) {
  IniFile ini(path_);
  ASSERT_TRUE(ini.set("S", "k", "1").ok());
  struct stat st;
  ASSERT_EQ(::stat(path_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);  // a new file: owner only
  ASSERT_EQ(::chmod(path_.c_str(), 0644), 0);
  ASSERT_TRUE(ini.set("S", "k", "2").ok());
  ASSERT_EQ(::stat(path_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  EXPECT_EQ(filesInFolder(), 1u);  // no temporary file left behind
}

// The first object points into a folder that does not exist, so set fails; the second is given the
// temporary folder itself as its path, so set fails and the folder stays a folder.
TEST_F(IniFileTest, FailedWriteKeepsTheOldFile) {
  writeRaw(kSample);
  IniFile ini(dir_ + "/missing-folder/Tirva.INI");
  EXPECT_FALSE(ini.set("S", "k", "1").ok());
  // A path that is a folder cannot be read: nothing is replaced.
  IniFile folder(dir_);
  EXPECT_FALSE(folder.set("S", "k", "1").ok());
  EXPECT_TRUE(fs::is_directory(dir_));
  EXPECT_EQ(readRaw(), kSample);
}

// Two forked children each add 150 keys to the same section through their own IniFile; if one
// rewrite could drop another process's change, fewer than 300 keys would remain. A child exits
// with 2 on a failed set so the parent sees it in the status.
TEST_F(IniFileTest, ChangesFromTwoProcessesAllSurvive) {
  constexpr int kKeys = 150;
  std::vector<pid_t> children;
  for (const char* who : {"A", "B"}) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      IniFile ini(path_);
      for (int i = 0; i < kKeys; ++i)
        if (!ini.set("Window_Utama", std::string(who) + std::to_string(i), std::to_string(i)).ok()) ::_exit(2);
      ::_exit(0);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = -1;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  IniFile ini(path_);
  EXPECT_EQ(ini.keys("Window_Utama").size(), 2u * kKeys);
  for (int i = 0; i < kKeys; ++i) {
    EXPECT_EQ(ini.get("Window_Utama", "A" + std::to_string(i)), std::to_string(i));
    EXPECT_EQ(ini.get("Window_Utama", "B" + std::to_string(i)), std::to_string(i));
  }
}

// A leading UTF-8 byte order mark is skipped on reading and kept on rewriting; a value that is not
// valid UTF-8 is read as Windows-1252, so the single byte E9 comes back as the two-byte UTF-8
// form.
TEST_F(IniFileTest, ByteOrderMarkAndWindows1252) {
  writeRaw("\xEF\xBB\xBF[Kontak]\nNama=Andr\xC3\xA9\n");
  IniFile ini(path_);
  EXPECT_EQ(ini.get("Kontak", "Nama"), "Andr\xC3\xA9");
  ASSERT_TRUE(ini.set("Kontak", "Kota", "Bandung").ok());
  EXPECT_EQ(readRaw(), "\xEF\xBB\xBF[Kontak]\nNama=Andr\xC3\xA9\nKota=Bandung\n");

  writeRaw("[Kontak]\nNama=Andr\xE9\n");  // an editor that saved in Windows-1252
  // The same object sees bytes written behind its back without being built again.
  EXPECT_EQ(ini.get("Kontak", "Nama"), "Andr\xC3\xA9");
}

}  // namespace
