// The bare window that declares fenum's files: it holds them open while it is
// shown and closes every one of them again.
#include <gtest/gtest.h>

#include "fenum/windows.h"
#include "ledra/globals.h"
#include "ledra/store.h"
#include "records/record_test_support.h"
#include "support/gui.h"

namespace {

using ledra::FileId;

class DummyFileDeclaration : public ledra::testing::WorkFolder {
 protected:
  static void SetUpTestSuite() { testsupport::ensureApp(); }
  void SetUp() override {
    WorkFolder::SetUp();
    ASSERT_TRUE(ledra::createRecordFile(FileId::CONFIG, "config.dat").ok());
    ledra::glo::LOG_PROGRAM = std::filesystem::current_path().string() + "/tirva.log";
  }
  void TearDown() override {
    ledra::glo::LOG_PROGRAM = "";
    ledra::glo::EXPORT_TEXT = "";
    testsupport::expectNoModalLeft();
    EXPECT_TRUE(display_.shown.empty()) << display_.shown.front().text;
    WorkFolder::TearDown();
  }
  static int opened(FileId id) { return ledra::access(id).opened(); }
};

TEST_F(DummyFileDeclaration, HoldsItsFilesOpenWhileShown) {
  ledra::glo::EXPORT_TEXT = std::filesystem::current_path().string() + "/ekspor.txt";
  testsupport::runWhenModal([](QWidget* w) {
    EXPECT_EQ(w->windowTitle(), "Caption");
    for (FileId id : {FileId::CONFIG, FileId::CONTACT, FileId::EXPORT_TEXT, FileId::LOG_PROGRAM})
      EXPECT_EQ(opened(id), 1) << static_cast<int>(id);
    testsupport::pressKey(w, Qt::Key_Escape);
  });
  fenum::DUMMYFILEDECLARATION_PROGRAM();
  for (FileId id : {FileId::CONFIG, FileId::CONTACT, FileId::EXPORT_TEXT, FileId::LOG_PROGRAM})
    EXPECT_EQ(opened(id), 0) << static_cast<int>(id);
}

// Before any export the export file has no name: it is left closed instead
// of being a fatal error.
TEST_F(DummyFileDeclaration, AnUnnamedExportFileIsLeftClosed) {
  testsupport::runWhenModal([](QWidget* w) {
    EXPECT_EQ(opened(FileId::EXPORT_TEXT), 0);
    EXPECT_EQ(opened(FileId::CONFIG), 1);
    w->close();
  });
  fenum::DUMMYFILEDECLARATION_PROGRAM();
  EXPECT_EQ(opened(FileId::CONFIG), 0);
}

}  // namespace
