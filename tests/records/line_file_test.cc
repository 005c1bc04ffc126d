// Plain-text line files: records as lines, widths, positions, sharing and
// appends from two processes.
#include "ledra/line_file.h"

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
#include <vector>

namespace {

namespace fs = std::filesystem;
using ledra::LineFile;

// Fixture with a fresh temporary folder and one log path per case; forward and backward both begin
// at setStart and collect records until next or previous stops returning ok, so one start position
// serves both directions.
class LineFileTest : public ::testing::Test {
 protected:
  void writeRaw(const std::string& bytes) { testsupport::writeFile(path_, bytes); }
  std::string readRaw() const { return testsupport::readFile(path_); }
  // Every record read forwards from the start.
  static std::vector<std::string> forward(LineFile& f) {
    std::vector<std::string> lines;
    EXPECT_TRUE(f.setStart().ok());
    std::string line;
    while (f.next(line).ok()) lines.push_back(line);
    return lines;
  }
  // After setStart, previous yields the last record first, as the reversed expectations below
  // show.
  static std::vector<std::string> backward(LineFile& f) {
    std::vector<std::string> lines;
    EXPECT_TRUE(f.setStart().ok());
    std::string line;
    while (f.previous(line).ok()) lines.push_back(line);
    return lines;
  }

  testsupport::TempDir tmp_{"tirva-linefile"};
  std::string dir_ = tmp_.string();
  std::string path_ = tmp_ / "tirva.log";
};

// The rows cover line ends from other tools: CR LF is one end, a missing final LF still ends the
// last record, trailing blanks are trimmed but leading ones kept, a lone CR stays inside the
// record, and bytes that are not valid UTF-8 are read as Windows-1252; count matches the record
// count every time.
TEST_F(LineFileTest, ReadsLinesAsOtherToolsWriteThem) {
  struct Row {
    const char* name;
    std::string bytes;
    std::vector<std::string> records;
  } rows[] = {
      {"empty", "", {}},
      {"LF", "a\nb\n", {"a", "b"}},
      {"CR LF", "a\r\nb\r\n", {"a", "b"}},
      {"no final LF", "a\nb", {"a", "b"}},
      {"empty lines", "\n\nx\n\n", {"", "", "x", ""}},
      {"trailing blanks", "a  \n  b\n", {"a", "  b"}},
      {"lone CR inside", "a\rb\n", {"a\rb"}},
      {"Windows-1252", "caf\xE9\n", {"caf\xC3\xA9"}},
      {"UTF-8", "caf\xC3\xA9 \xE2\x82\xAC\n", {"caf\xC3\xA9 \xE2\x82\xAC"}},
  };
  for (const Row& r : rows) {
    writeRaw(r.bytes);
    LineFile f(255);
    ASSERT_TRUE(f.open(path_, LineFile::kShared).ok()) << r.name;
    EXPECT_EQ(forward(f), r.records) << r.name;
    std::vector<std::string> reversed(r.records.rbegin(), r.records.rend());
    EXPECT_EQ(backward(f), reversed) << r.name;
    std::uint64_t n = 99;
    ASSERT_TRUE(f.count(n).ok());
    EXPECT_EQ(n, r.records.size()) << r.name;
  }
}

// Trace: next gives 1, then 2; previous gives 1, the record before the current one; a previous
// that fails at the start keeps the position, so next gives 2; after next gives 3 and then fails
// at the end, previous gives 2.
TEST_F(LineFileTest, NextAndPreviousMoveFromTheCurrentRecord) {
  writeRaw("1\n2\n3\n");
  LineFile f(255);
  ASSERT_TRUE(f.open(path_, LineFile::kShared).ok());
  std::string line;
  ASSERT_TRUE(f.next(line).ok());
  ASSERT_TRUE(f.next(line).ok());
  EXPECT_EQ(line, "2");
  ASSERT_TRUE(f.previous(line).ok());
  EXPECT_EQ(line, "1");
  EXPECT_EQ(f.previous(line).code, ledra::kRecordNotAvailable);
  ASSERT_TRUE(f.next(line).ok());
  EXPECT_EQ(line, "2");
  ASSERT_TRUE(f.next(line).ok());
  ASSERT_TRUE(f.next(line).code == ledra::kRecordNotAvailable);
  ASSERT_TRUE(f.previous(line).ok());
  EXPECT_EQ(line, "2");
}

// Width 255 cuts by characters: 300 euro signs keep 255 of them, 765 bytes. Trailing blanks are
// written as given but trimmed on read; in the fourth row the cut leaves 254 y and one blank,
// stored on disk and dropped on read.
TEST_F(LineFileTest, WrittenRecordsAreCutAndReadBackTrimmed) {
  const std::string euro = "\xE2\x82\xAC";
  std::string manyEuros;
  for (int i = 0; i < 300; ++i) manyEuros += euro;
  struct Row {
    std::string written, read, disk;
  } rows[] = {
      {std::string(300, 'x'), std::string(255, 'x'), std::string(255, 'x')},
      {manyEuros, manyEuros.substr(0, 255 * 3), manyEuros.substr(0, 255 * 3)},  // cut by characters, not bytes
      {"pesan   ", "pesan", "pesan   "},  // written exactly, read trimmed
      {std::string(254, 'y') + "   z", std::string(254, 'y'), std::string(254, 'y') + " "},
      {"", "", ""},
  };
  LineFile f(255);
  ASSERT_TRUE(f.openOrCreate(path_, LineFile::kShared).ok());
  for (const Row& r : rows) ASSERT_TRUE(f.append(r.written).ok());
  std::vector<std::string> expected;
  for (const Row& r : rows) expected.push_back(r.read);
  EXPECT_EQ(forward(f), expected);
  ASSERT_TRUE(f.close().ok());
  // On disk: exactly those lines, LF-terminated.
  std::string disk;
  for (const Row& r : rows) disk += r.disk + "\n";
  EXPECT_EQ(readRaw(), disk);
}

// A 3,000,000-byte line from elsewhere comes back as its first 2000 characters, and the record
// after it is still found in both directions.
TEST_F(LineFileTest, HugeForeignLineIsCutWhenRead) {
  writeRaw(std::string(3'000'000, 'q') + "\nnext\n");
  LineFile f(2000);
  ASSERT_TRUE(f.open(path_, LineFile::kExclusive).ok());
  EXPECT_EQ(forward(f), (std::vector<std::string>{std::string(2000, 'q'), "next"}));
  EXPECT_EQ(backward(f), (std::vector<std::string>{"next", std::string(2000, 'q')}));
}

// The file ends without LF, so append first ends that line; otherwise "new" would join it.
TEST_F(LineFileTest, AppendAfterForeignLastLineStartsANewLine) {
  writeRaw("old line without end");
  LineFile f(255);
  ASSERT_TRUE(f.open(path_, LineFile::kShared).ok());
  ASSERT_TRUE(f.append("new").ok());
  ASSERT_TRUE(f.close().ok());
  EXPECT_EQ(readRaw(), "old line without end\nnew\n");
}

// Before any open, next, append and close give kFileNotOpen; open never creates, so a missing file
// gives kFileNotFound; create and openOrCreate give kPathNotFound for a missing folder; a folder
// path gives kAccessDenied.
TEST_F(LineFileTest, OpenCreateAndCloseReportTheirCodes) {
  LineFile f(255);
  std::string line;
  EXPECT_EQ(f.next(line).code, ledra::kFileNotOpen);
  EXPECT_EQ(f.append("x").code, ledra::kFileNotOpen);
  EXPECT_EQ(f.close().code, ledra::kFileNotOpen);
  EXPECT_EQ(f.open(path_, LineFile::kShared).code, ledra::kFileNotFound);
  EXPECT_EQ(LineFile::create(dir_ + "/missing/tirva.log").code, ledra::kPathNotFound);
  EXPECT_EQ(f.openOrCreate(dir_ + "/missing/tirva.log", LineFile::kShared).code, ledra::kPathNotFound);
  EXPECT_EQ(f.open(dir_, LineFile::kShared).code, ledra::kAccessDenied);  // a folder

  // openOrCreate makes the file with mode 0600; an empty file counts 0 records and has nothing to
  // read in either direction.
  ASSERT_TRUE(f.openOrCreate(path_, LineFile::kShared).ok());
  struct stat st;
  ASSERT_EQ(::stat(path_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::uint64_t n = 9;
  ASSERT_TRUE(f.count(n).ok());
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(f.next(line).code, ledra::kRecordNotAvailable);
  EXPECT_EQ(f.previous(line).code, ledra::kRecordNotAvailable);
  ASSERT_TRUE(f.close().ok());
  EXPECT_FALSE(f.isOpen());
}

// create on a file that already exists leaves its contents as they were.
TEST_F(LineFileTest, CreateKeepsAnExistingFile) {
  writeRaw("keep\n");
  ASSERT_TRUE(LineFile::create(path_).ok());
  EXPECT_EQ(readRaw(), "keep\n");
}

// Each row opens a with the first mode and then b with the second while a is still open; only two
// shared opens, or a shared open with a read-only deny-none one, may be held together.
TEST_F(LineFileTest, ExclusiveOpenShutsOthersOut) {
  ASSERT_TRUE(LineFile::create(path_).ok());
  struct Row {
    int first, second;
    int expected;
  } rows[] = {
      {LineFile::kExclusive, LineFile::kShared, ledra::kAccessDenied},
      {LineFile::kShared, LineFile::kExclusive, ledra::kAccessDenied},
      {LineFile::kExclusive, LineFile::kExclusive, ledra::kAccessDenied},
      {LineFile::kShared, LineFile::kShared, ledra::kNoError},
      {LineFile::kShared, LineFile::kReadOnly | LineFile::kDenyNone, ledra::kNoError},
  };
  for (const Row& r : rows) {
    LineFile a(255), b(255);
    ASSERT_TRUE(a.open(path_, r.first).ok());
    EXPECT_EQ(b.open(path_, r.second).code, r.expected) << r.first << " then " << r.second;
  }
  // Closing releases the lock.
  LineFile a(255), b(255);
  ASSERT_TRUE(a.open(path_, LineFile::kExclusive).ok());
  ASSERT_TRUE(a.close().ok());
  EXPECT_TRUE(b.open(path_, LineFile::kExclusive).ok());
}

// A read-only open refuses append with kAccessDenied but still reads the existing records.
TEST_F(LineFileTest, ReadOnlyRefusesWrites) {
  writeRaw("a\n");
  LineFile f(255);
  ASSERT_TRUE(f.open(path_, LineFile::kReadOnly | LineFile::kDenyNone).ok());
  EXPECT_EQ(f.append("b").code, ledra::kAccessDenied);
  EXPECT_EQ(forward(f), std::vector<std::string>{"a"});
}

// empty needs an exclusive open, and a shared open gets kExclusiveRequired; after empty, count is
// 0 and the next append is the file's only line.
TEST_F(LineFileTest, EmptyNeedsExclusiveOpen) {
  writeRaw("a\nb\n");
  {
    LineFile shared(255);
    ASSERT_TRUE(shared.open(path_, LineFile::kShared).ok());
    EXPECT_EQ(shared.empty().code, ledra::kExclusiveRequired);
  }
  LineFile f(2000);
  ASSERT_TRUE(f.open(path_, LineFile::kExclusive).ok());
  ASSERT_TRUE(f.empty().ok());
  std::uint64_t n = 9;
  ASSERT_TRUE(f.count(n).ok());
  EXPECT_EQ(n, 0u);
  ASSERT_TRUE(f.append("second export").ok());
  ASSERT_TRUE(f.close().ok());
  EXPECT_EQ(readRaw(), "second export\n");
}

// Between beginBatch and flush, appends stay with the writer; after flush, appends go to disk at
// once again. count on the writer includes pending lines: three on disk plus "four" gives 4. A
// second beginBatch with "four" still pending succeeds, and close writes both pending lines.
TEST_F(LineFileTest, BatchIsWrittenAtFlush) {
  LineFile f(255);
  ASSERT_TRUE(f.openOrCreate(path_, LineFile::kShared).ok());
  ASSERT_TRUE(f.beginBatch().ok());
  ASSERT_TRUE(f.append("one").ok());
  ASSERT_TRUE(f.append("two").ok());
  EXPECT_EQ(readRaw(), "");  // nothing on disk yet
  ASSERT_TRUE(f.flush().ok());
  EXPECT_EQ(readRaw(), "one\ntwo\n");
  ASSERT_TRUE(f.append("three").ok());  // outside the batch again: at once
  EXPECT_EQ(readRaw(), "one\ntwo\nthree\n");
  // Reads of the writer see its pending lines; close writes them.
  ASSERT_TRUE(f.beginBatch().ok());
  ASSERT_TRUE(f.append("four").ok());
  std::uint64_t n = 0;
  ASSERT_TRUE(f.count(n).ok());
  EXPECT_EQ(n, 4u);
  ASSERT_TRUE(f.beginBatch().ok());
  ASSERT_TRUE(f.append("five").ok());
  ASSERT_TRUE(f.close().ok());
  EXPECT_EQ(readRaw(), "one\ntwo\nthree\nfour\nfive\n");
}

// Two forked children each append 1500 lines of over 200 bytes through shared opens; the parent
// then checks that every line is whole and that each child's lines appear complete and in its own
// order. Exit codes 2, 3 and 4 tell which step failed.
TEST_F(LineFileTest, TwoProcessesAppendingGiveWholeLines) {
  ASSERT_TRUE(LineFile::create(path_).ok());
  constexpr int kLines = 1500;
  auto writer = [&](char tag) {
    LineFile f(255);
    if (!f.open(path_, LineFile::kShared).ok()) ::_exit(2);
    for (int i = 0; i < kLines; ++i) {
      // Long lines make a torn write visible.
      std::string line = std::string(1, tag) + std::to_string(i) + " " + std::string(200, tag);
      if (!f.append(line).ok()) ::_exit(3);
    }
    ::_exit(f.close().ok() ? 0 : 4);
  };
  std::vector<pid_t> children;
  for (char tag : {'A', 'B'}) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) writer(tag);
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = -1;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  LineFile f(255);
  ASSERT_TRUE(f.open(path_, LineFile::kShared).ok());
  // The next number expected from each writer, indexed by tag minus 'A'; both must end at kLines.
  int nextOf[2] = {0, 0};
  for (const std::string& line : forward(f)) {
    ASSERT_FALSE(line.empty());
    const char tag = line[0];
    ASSERT_TRUE(tag == 'A' || tag == 'B') << line;
    const int index = tag - 'A';
    EXPECT_EQ(line, std::string(1, tag) + std::to_string(nextOf[index]) + " " + std::string(200, tag));
    ++nextOf[index];
  }
  EXPECT_EQ(nextOf[0], kLines);
  EXPECT_EQ(nextOf[1], kLines);
}

}  // namespace
