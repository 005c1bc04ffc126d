// CsvFile on real files: open and create, the file bytes written, reading
// both ways, empty, batches, locks, encodings and write failures.
#include "delimo/csv_file.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace delimo {
namespace {

namespace fs = std::filesystem;
using Values = std::vector<std::string>;

const std::vector<FieldSpec> kContact = {
    {"CONCSV:NAMA", 50, true}, {"CONCSV:ALAMAT", 50, true}, {"CONCSV:NO_HP", 20, true}};

// Each test gets its own temporary folder. path_ names kontak.csv inside it, and the file does not
// exist until a test writes it or opens it with create.
class CsvFileTest : public ::testing::Test {
 protected:
  void writeFile(const std::string& bytes) { testsupport::writeFile(path_, bytes); }
  std::string fileBytes() const { return testsupport::readFile(path_); }
  // Every record from the start, each read into a fresh buffer.
  static std::vector<Values> readAll(CsvFile& f) {
    // setStart comes first so the walk begins before the first record, wherever the cursor was
    // left.
    f.setStart();
    std::vector<Values> out;
    for (;;) {
      // A fresh buffer filled with "~" for each record makes any field the read did not set show
      // up in the result.
      Values v(3, "~");
      if (!f.next(v).ok()) break;
      out.push_back(v);
    }
    return out;
  }

  // tmp_ is declared before dir_ and path_, so it is built first and both can be taken from it.
  testsupport::TempDir tmp_{"delimo-test"};
  fs::path dir_ = tmp_.path();
  std::string path_ = tmp_ / "kontak.csv";
};

TEST_F(CsvFileTest, MissingFileWithoutCreateIsNotFound) {
  CsvFile f(kContact);
  // The two flags after the mode are exclusive and create, as the tests below use them. With
  // create false, a missing file fails and must not be made.
  const Status s = f.open(path_, OpenMode::ReadWrite, false, false);
  EXPECT_EQ(s.code, 2);
  EXPECT_EQ(s.text, "File Not Found");
  EXPECT_FALSE(f.isOpen());
  EXPECT_FALSE(fs::exists(path_));
}

TEST_F(CsvFileTest, CreateMakesAnEmptyFileForTheOwnerOnly) {
  CsvFile f(kContact);
  ASSERT_TRUE(f.open(path_, OpenMode::ReadWrite, true, true).ok());
  struct stat st;
  ASSERT_EQ(::stat(path_.c_str(), &st), 0);
  // Only the permission bits are compared: 0600 is read and write for the owner and nothing for
  // group or others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_size, 0);
  long n = -1;
  ASSERT_TRUE(f.count(n).ok());
  EXPECT_EQ(n, 0);
  Values v;
  // On an empty file, both directions give code 33, the same code a read past either end gives in
  // the tests below.
  EXPECT_EQ(f.next(v).code, 33);
  EXPECT_EQ(f.previous(v).code, 33);
}

TEST_F(CsvFileTest, OperationsOnAClosedFileReportFileNotOpen) {
  CsvFile f(kContact);
  Values v;
  long n;
  // Every call made before any successful open returns code 37 instead of touching a file.
  EXPECT_EQ(f.next(v).code, 37);
  EXPECT_EQ(f.previous(v).code, 37);
  EXPECT_EQ(f.add({"a", "b", "c"}).code, 37);
  EXPECT_EQ(f.empty().code, 37);
  EXPECT_EQ(f.flush().code, 37);
  EXPECT_EQ(f.count(n).code, 37);
}

TEST_F(CsvFileTest, AddWritesQuotedFieldsWithoutTrailingBlanksAndCrLf) {
  CsvFile f(kContact);
  ASSERT_TRUE(f.open(path_, OpenMode::ReadWrite, true, true).ok());
  ASSERT_TRUE(f.add({"Budi Santoso      ", "Jl. Merdeka 10, Bandung", "081234567890"}).ok());
  ASSERT_TRUE(f.add({"Ani \"Nona\" W", "     ", ""}).ok());
  ASSERT_TRUE(f.add({"Jos\xC3\xA9", "Jl. Asia 5\r\nRT 3", "+62 812"}).ok());
  // Every text value is quoted. Trailing blanks are dropped, while leading and inner ones stay. A
  // quote inside a value is doubled. An all-blank value becomes "". A CR LF inside a value is
  // written as is, between the quotes.
  EXPECT_EQ(fileBytes(),
            "\"Budi Santoso\",\"Jl. Merdeka 10, Bandung\",\"081234567890\"\r\n"
            "\"Ani \"\"Nona\"\" W\",\"\",\"\"\r\n"
            "\"Jos\xC3\xA9\",\"Jl. Asia 5\r\nRT 3\",\"+62 812\"\r\n");
}

TEST_F(CsvFileTest, WrittenRecordsReadBackWithoutTrailingBlanks) {
  const std::vector<Values> written = {
      {"Budi Santoso      ", "Jl. Merdeka 10, Bandung", "081234567890"},
      {"  Ani \"Nona\" W  ", "Jl. Asia 5\r\nRT 3", "0813"},
      {"Ren\xC3\xA9", "Stra\xC3\x9F" "e \xE2\x82\xAC", ""},
  };
  {
    // The writer lives in its own block, so its destructor closes it before the file is opened
    // again read-only.
    CsvFile f(kContact);
    ASSERT_TRUE(f.open(path_, OpenMode::ReadWrite, true, true).ok());
    for (const auto& r : written) ASSERT_TRUE(f.add(r).ok());
  }
  CsvFile f(kContact);
  ASSERT_TRUE(f.open(path_, OpenMode::ReadOnly, false, false).ok());
  // The leading blanks of the second name survive because add quoted the value; the reader drops
  // blanks only before unquoted values.
  EXPECT_EQ(readAll(f), (std::vector<Values>{
                            {"Budi Santoso", "Jl. Merdeka 10, Bandung", "081234567890"},
                            {"  Ani \"Nona\" W", "Jl. Asia 5\r\nRT 3", "0813"},
                            {"Ren\xC3\xA9", "Stra\xC3\x9F" "e \xE2\x82\xAC", ""},
                        }));
}

TEST_F(CsvFileTest, AddCutsValuesToTheirWidthAndDropsCtrlZ) {
  CsvFile f(kContact);
  ASSERT_TRUE(f.open(path_, OpenMode::ReadWrite, true, true).ok());
  ASSERT_TRUE(f.add({std::string(60, 'N'), "a\x1A" "b", "+628123456789012345678"}).ok());
  // Widths count characters: the 60 N's keep 50, and the 22-character phone number keeps its first
  // 20. The Ctrl-Z inside the address is removed rather than written.
  EXPECT_EQ(fileBytes(), "\"" + std::string(50, 'N') + "\",\"ab\",\"+6281234567890123456\"\r\n");
}

TEST_F(CsvFileTest, NumberFieldsArePlainDecimalText) {
  // NO has the flag false and is written as unquoted decimal text. " 42 " gives 42 and an empty
  // value gives 0. A value that is not a number is refused with code 90, and nothing of that
  // record reaches the file.
  CsvFile f({{"NO", 7, false}, {"NAMA", 10, true}});
  ASSERT_TRUE(f.open(path_, OpenMode::ReadWrite, true, true).ok());
  ASSERT_TRUE(f.add({" 42 ", "x"}).ok());
  ASSERT_TRUE(f.add({"", "y"}).ok());
  const Status bad = f.add({"4,2\"", "z"});
  EXPECT_EQ(bad.code, 90);
  EXPECT_EQ(fileBytes(), "42,\"x\"\r\n0,\"y\"\r\n");
}

TEST_F(CsvFileTest, ReadsBothWaysFromAnyPosition) {
  writeFile("a,1\r\nb,2\r\nc,3\r\n");
  CsvFile f(kContact);
  ASSERT_TRUE(f.open(path_, OpenMode::ReadOnly, false, false).ok());
  // All reads share one buffer, and name() returns its first field after each call.
  Values v;
  const auto name = [&] { return v[0]; };
  // Right after open and after setStart, previous gives the last record.
  ASSERT_TRUE(f.previous(v).ok());
  EXPECT_EQ(name(), "c");
  ASSERT_TRUE(f.previous(v).ok());
  EXPECT_EQ(name(), "b");
  ASSERT_TRUE(f.previous(v).ok());
  EXPECT_EQ(name(), "a");
  // Before the first record, previous fails; the next that follows does not fail but gives the
  // first record.
  EXPECT_EQ(f.previous(v).code, 33);
  ASSERT_TRUE(f.next(v).ok());  // after the beginning: the first record
  EXPECT_EQ(name(), "a");
  ASSERT_TRUE(f.next(v).ok());
  EXPECT_EQ(name(), "b");
  ASSERT_TRUE(f.previous(v).ok());  // the record before the current one
  EXPECT_EQ(name(), "a");
  f.setStart();
  ASSERT_TRUE(f.previous(v).ok());
  EXPECT_EQ(name(), "c");
  EXPECT_EQ(f.next(v).code, 33);
  ASSERT_TRUE(f.previous(v).ok());  // after the end: the last record
  EXPECT_EQ(name(), "c");
  long n;
  ASSERT_TRUE(f.count(n).ok());
  EXPECT_EQ(n, 3);
}

TEST_F(CsvFileTest, ANextAfterTheEndReadsARecordAddedSince) {
  writeFile("a,1\r\n");
  CsvFile f(kContact);
  ASSERT_TRUE(f.open(path_, OpenMode::ReadWrite, false, false).ok());
  Values v;
  ASSERT_TRUE(f.next(v).ok());
  // The failed next at the end does not stick. After this same object appends a record, next
  // continues from the old end and returns the new one.
  EXPECT_EQ(f.next(v).code, 33);
  ASSERT_TRUE(f.add({"b", "2", ""}).ok());
  ASSERT_TRUE(f.next(v).ok());
  EXPECT_EQ(v[0], "b");
}

TEST_F(CsvFileTest, EmptyRemovesEveryRecord) {
  writeFile("a,1\r\nb,2\r\n");
  CsvFile f(kContact);
  // The file is opened exclusive and without create. empty is called partway through a read.
  ASSERT_TRUE(f.open(path_, OpenMode::ReadWrite, true, false).ok());
  Values v;
  ASSERT_TRUE(f.next(v).ok());
  ASSERT_TRUE(f.empty().ok());
  EXPECT_EQ(f.next(v).code, 33);
  f.setStart();
  // After empty, next fails both from the old position and after setStart, and the file on disk is
  // truncated to zero bytes.
  EXPECT_EQ(f.next(v).code, 33);
  long n = -1;
  ASSERT_TRUE(f.count(n).ok());
  EXPECT_EQ(n, 0);
  EXPECT_EQ(fileBytes(), "");
}

TEST_F(CsvFileTest, BatchHoldsWritesUntilFlush) {
  CsvFile f(kContact);
  // The file does not exist yet; create makes it, and it starts empty.
  ASSERT_TRUE(f.open(path_, OpenMode::ReadWrite, false, true).ok());
  f.beginBatch();
  ASSERT_TRUE(f.add({"a", "1", ""}).ok());
  ASSERT_TRUE(f.add({"b", "2", ""}).ok());
  // The two records are held in memory, so the file on disk is still empty.
  EXPECT_EQ(fileBytes(), "");
  long n;
  ASSERT_TRUE(f.count(n).ok());  // reads on this file see the batch
  EXPECT_EQ(n, 2);
  ASSERT_TRUE(f.flush().ok());
  EXPECT_EQ(fileBytes(), "\"a\",\"1\",\"\"\r\n\"b\",\"2\",\"\"\r\n");
  ASSERT_TRUE(f.add({"c", "3", ""}).ok());  // flush ended the batch: written through
  // Each record line is 12 bytes, so 36 bytes means the third record reached the disk without
  // another flush.
  EXPECT_EQ(fileBytes().size(), 3 * std::string("\"a\",\"1\",\"\"\r\n").size());
}

TEST_F(CsvFileTest, CloseWritesWhatABatchHolds) {
  {
    // The object is destroyed at the end of the block, and that alone must write the batched
    // record.
    CsvFile f(kContact);
    ASSERT_TRUE(f.open(path_, OpenMode::ReadWrite, false, true).ok());
    f.beginBatch();
    ASSERT_TRUE(f.add({"a", "1", ""}).ok());
  }
  EXPECT_EQ(fileBytes(), "\"a\",\"1\",\"\"\r\n");
}

TEST_F(CsvFileTest, ReadOnlyRefusesWrites) {
  writeFile("a,1\r\n");
  CsvFile f(kContact);
  ASSERT_TRUE(f.open(path_, OpenMode::ReadOnly, false, false).ok());
  // Writes on a read-only opening return 5, the same code as a refused open, and the file bytes
  // stay as they were.
  EXPECT_EQ(f.add({"b", "2", ""}).code, 5);
  EXPECT_EQ(f.empty().code, 5);
  EXPECT_EQ(fileBytes(), "a,1\r\n");
}

TEST_F(CsvFileTest, ExclusiveOpenKeepsOthersOut) {
  writeFile("a,1\r\n");
  CsvFile first(kContact), second(kContact), third(kContact);
  // An exclusive opening refuses every other open, even a read-only one. Shared read-only openings
  // can coexist, and an exclusive open then fails while any of them is held.
  ASSERT_TRUE(first.open(path_, OpenMode::ReadWrite, true, false).ok());
  const Status s = second.open(path_, OpenMode::ReadOnly, false, false);
  EXPECT_EQ(s.code, 5);
  EXPECT_EQ(s.text, "Access Denied");
  first.close();
  ASSERT_TRUE(second.open(path_, OpenMode::ReadOnly, false, false).ok());
  ASSERT_TRUE(third.open(path_, OpenMode::ReadOnly, false, false).ok());  // shared with shared
  EXPECT_EQ(first.open(path_, OpenMode::ReadWrite, true, false).code, 5);
}

TEST_F(CsvFileTest, SetStartSeesRecordsAnotherOpeningAdded) {
  writeFile("a,1\r\n");
  CsvFile reader(kContact), writer(kContact);
  ASSERT_TRUE(reader.open(path_, OpenMode::ReadOnly, false, false).ok());
  // Both openings are shared, so the writer can open while the reader is open. The reader's
  // setStart inside readAll picks up the record added after it opened.
  ASSERT_TRUE(writer.open(path_, OpenMode::ReadWrite, false, false).ok());
  ASSERT_TRUE(writer.add({"b", "2", ""}).ok());
  EXPECT_EQ(readAll(reader).size(), 2u);
}

TEST_F(CsvFileTest, AddToAWindows1252FileKeepsItWindows1252) {
  // The high byte is not valid UTF-8, so the file is taken as Windows-1252 and add converts new
  // values into that encoding. Characters Windows-1252 has are written as single bytes, and the
  // CJK character becomes '?'. Reading converts everything back to UTF-8.
  writeFile("Ren\xE9,Paris,1\r\n");
  const std::vector<Values> expected = {{"Ren\xC3\xA9", "Paris", "1"}, {"Zo\xC3\xAB \xE2\x82\xAC", "?", ""}};
  {
    CsvFile f(kContact);
    ASSERT_TRUE(f.open(path_, OpenMode::ReadWrite, false, false).ok());
    ASSERT_TRUE(f.add({"Zo\xC3\xAB \xE2\x82\xAC", "\xE4\xB8\xAD", ""}).ok());  // "Zoë €", a CJK character
    EXPECT_EQ(readAll(f), expected);
  }
  EXPECT_EQ(fileBytes(), "Ren\xE9,Paris,1\r\n\"Zo\xEB \x80\",\"?\",\"\"\r\n");
  CsvFile f(kContact);
  ASSERT_TRUE(f.open(path_, OpenMode::ReadOnly, false, false).ok());
  EXPECT_EQ(readAll(f), expected);
}

TEST_F(CsvFileTest, AddAfterALastLineWithoutLineEndStartsANewLine) {
  writeFile("a,1,x");
  CsvFile f(kContact);
  ASSERT_TRUE(f.open(path_, OpenMode::ReadWrite, false, false).ok());
  // The last line has no line end, so add writes CR LF first. The old line is otherwise left byte
  // for byte, and the new record gets a line of its own.
  ASSERT_TRUE(f.add({"b", "2", "y"}).ok());
  EXPECT_EQ(readAll(f), (std::vector<Values>{{"a", "1", "x"}, {"b", "2", "y"}}));
  EXPECT_EQ(fileBytes(), "a,1,x\r\n\"b\",\"2\",\"y\"\r\n");
}

TEST_F(CsvFileTest, AddReplacesTheTextAfterAnEndOfFileCtrlZ) {
  // A DOS-era file ending in Ctrl-Z: a record written behind it would never be read.
  writeFile("a,1,x\r\n\x1A");
  CsvFile f(kContact);
  ASSERT_TRUE(f.open(path_, OpenMode::ReadWrite, false, false).ok());
  ASSERT_TRUE(f.add({"b", "2", "y"}).ok());
  // The trailing Ctrl-Z is gone and the new record stands in its place, so a fresh opening reads
  // both records.
  EXPECT_EQ(fileBytes(), "a,1,x\r\n\"b\",\"2\",\"y\"\r\n");
  CsvFile again(kContact);
  ASSERT_TRUE(again.open(path_, OpenMode::ReadOnly, false, false).ok());
  EXPECT_EQ(readAll(again).size(), 2u);
}

TEST_F(CsvFileTest, AddKeepsTheBytesAfterACtrlZInsideTheFile) {
  // Only a Ctrl-Z at the very end is an end-of-file mark that an add may
  // replace; one with text behind it leaves that text where it is.
  const std::string before = "a,1,x\r\n\x1A" "b,2,y\r\n";
  writeFile(before);
  CsvFile f(kContact);
  ASSERT_TRUE(f.open(path_, OpenMode::ReadWrite, false, false).ok());
  ASSERT_TRUE(f.add({"c", "3", "z"}).ok());
  // The file only grows by the new line at its end, and every earlier byte, including the inner
  // Ctrl-Z, stays in place.
  EXPECT_EQ(fileBytes(), before + "\"c\",\"3\",\"z\"\r\n");
}

TEST_F(CsvFileTest, AByteOrderMarkIsSkippedAndKept) {
  writeFile("\xEF\xBB\xBFNama,Alamat,No HP\n");
  CsvFile f(kContact);
  ASSERT_TRUE(f.open(path_, OpenMode::ReadWrite, false, false).ok());
  ASSERT_TRUE(f.add({"Budi", "Bandung", "0812"}).ok());
  // The UTF-8 mark is not part of the first value and stays at the front of the file. The first
  // line keeps its bare LF, while the added line ends with CR LF.
  EXPECT_EQ(readAll(f), (std::vector<Values>{{"Nama", "Alamat", "No HP"}, {"Budi", "Bandung", "0812"}}));
  EXPECT_EQ(fileBytes(), "\xEF\xBB\xBFNama,Alamat,No HP\n\"Budi\",\"Bandung\",\"0812\"\r\n");
}

TEST_F(CsvFileTest, AShortWriteFailsWithAccessErrorAndLeavesNoHalfRecord) {
  writeFile("a,1\r\n");
  // The size limit applies to the child only; it makes write() stop short.
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    // SIGXFSZ is ignored above, so passing the size limit makes write return short instead of
    // ending the child.
    CsvFile f(kContact);
    // Each failing step exits with its own status, so a nonzero exit status tells the parent which
    // step went wrong.
    if (!f.open(path_, OpenMode::ReadWrite, false, false).ok()) ::_exit(10);
    // The limit is set only after open. The file already holds 5 bytes, so the record of more than
    // 40 bytes cannot fit in the 15 that remain.
    const rlimit limit{20, 20};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const Status s = f.add({std::string(40, 'x'), "y", "z"});
    if (s.code != 5) ::_exit(11);
    long n = 0;
    if (!f.count(n).ok() || n != 1) ::_exit(12);  // the failed record is not there
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  // WIFEXITED rules out a child that ended on a signal before WEXITSTATUS is read.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // No part of the failed record remains on disk: the file holds exactly its first record.
  EXPECT_EQ(fileBytes(), "a,1\r\n");
}

}  // namespace
}  // namespace delimo
