// RunFile: documents open through the desktop launcher; failures show the
// launcher's reason and the file name in a box without caption text.
#include "run_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/message.h"
#include "support/temp_dir.h"

using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;

namespace tirva {
namespace {

// Each row pairs a launcher result with the text runFileFailureText must give; the rows with an
// empty text check that results 1, 32, 33 and 42 give no text at all.
TEST(RunFile, FailureTexts) {
  struct Row {
    int result;
    const char* text;
  };
  const Row rows[] = {
      {0, "Out of memory or file is corrupt when running program"},
      {2, "File not found"},
      {3, "Path not found"},
      {5, "Sharing violation"},
      {11, "Invalid program file.  Non Windows or corrupt .exe file"},
      {31, "No program associated with this file"},
      {1, ""},
      {32, ""},
      {33, ""},
      {42, ""},
  };
  // The streamed result names the failing row, since several rows share an empty expected text.
  for (const Row& r : rows) EXPECT_EQ(runFileFailureText(r.result), r.text) << r.result;
}

// Sets TIRVA_OPENER to a script that appends every argument it gets to opened.txt, and catches
// every message box request, answering 1, so that what RunFile launched and what it showed can
// both be checked afterwards.
class RunFileShown : public testing::Test {
 protected:
  void SetUp() override {
    // A stand-in for xdg-open that records its arguments.
    opener_ = tmp_ / "opener.sh";
    // printf '%s\n' writes each argument on its own line, so a single argument makes opened.txt
    // exactly that argument plus one newline.
    writeFile(opener_, "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + (tmp_ / "opened.txt") + "'\n");
    // owner_all gives the script its execute bit; without it the launch itself would fail.
    std::filesystem::permissions(opener_, std::filesystem::perms::owner_all);
    ::setenv("TIRVA_OPENER", opener_.c_str(), 1);
    framework::setMessageHandler([this](const framework::MessageRequest& r) {
      shown_.push_back(r);
      return 1;
    });
  }
  void TearDown() override {
    // Clears the handler so that later tests do not push into this fixture's vector after it is
    // gone.
    framework::setMessageHandler({});
    ::unsetenv("TIRVA_OPENER");
  }

  TempDir tmp_{"tirva-runfile"};
  std::string opener_;
  std::vector<framework::MessageRequest> shown_;
};

// Spaces around the name must be stripped: opened.txt equal to doc plus one newline proves the
// script got exactly one argument, the trimmed path.
TEST_F(RunFileShown, OpensTheTrimmedNameAndShowsNothing) {
  const std::string doc = tmp_ / "update.txt";
  writeFile(doc, "catatan");
  RunFile(nullptr, "  " + doc + "  ");
  EXPECT_TRUE(shown_.empty());
  EXPECT_EQ(readFile(tmp_ / "opened.txt"), doc + "\n");
}

// For a missing file the box text is the reason, a newline and the trimmed name, with an empty
// caption, and no opened.txt proves the opener never ran.
TEST_F(RunFileShown, MissingFileShowsReasonAndName) {
  const std::string doc = tmp_ / "tidak-ada.txt";
  RunFile(nullptr, doc + " ");
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].text.toStdString(), "File not found\n" + doc);
  EXPECT_EQ(shown_[0].caption.toStdString(), "");
  EXPECT_FALSE(std::filesystem::exists(tmp_ / "opened.txt"));
}

}  // namespace
}  // namespace tirva
