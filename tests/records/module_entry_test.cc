// ModuleEntry: the once-only start and stop a module above the data module
// keeps. Each case runs in its own process (CTest starts one per case), so
// the data module is not started yet when a case begins.
#include "ledra/module_entry.h"

#include <gtest/gtest.h>

#include "ledra/access.h"
#include "ledra/module.h"

namespace {

using ledra::FileId;

TEST(ModuleEntry, WithoutGivenObjectsUsesItsOwn) {
  // The data module already runs (the program starts it first), so what the
  // entry hands to its files stays there.
  ledra::init(nullptr, nullptr);
  ledra::ModuleEntry entry("mine.INI");
  EXPECT_FALSE(entry.started());
  EXPECT_EQ(entry.ini().path(), "mine.INI");
  ledra::ErrorClass& own = entry.errors();

  EXPECT_TRUE(entry.start(nullptr, nullptr, {FileId::CONTACT, FileId::INBOX}));
  EXPECT_TRUE(entry.started());
  EXPECT_EQ(&entry.errors(), &own);
  EXPECT_EQ(entry.ini().path(), "mine.INI");
  // The listed files report through the module's own error object; the
  // others keep the data module's.
  EXPECT_EQ(ledra::access(FileId::CONTACT).errors(), &own);
  EXPECT_EQ(ledra::access(FileId::INBOX).errors(), &own);
  EXPECT_EQ(ledra::access(FileId::OUTBOX).errors(), &ledra::ownErrors());
  EXPECT_EQ(&ledra::globalErrors(), &ledra::ownErrors());
  EXPECT_EQ(ledra::iniObject(), &ledra::ownIni());
}

TEST(ModuleEntry, StartsTheDataModuleAfterTheHandOver) {
  ledra::ModuleEntry entry("mine.INI");
  ASSERT_FALSE(ledra::started());
  EXPECT_TRUE(entry.start(nullptr, nullptr, {FileId::CONTACT}));
  EXPECT_TRUE(ledra::started());
  // The data module's start hands its own error object to every file of the
  // thread, the listed ones too.
  EXPECT_EQ(ledra::access(FileId::CONTACT).errors(), &ledra::ownErrors());
}

TEST(ModuleEntry, GivenObjectsAreUsedAndPassedOnOnce) {
  ledra::ModuleEntry entry("mine.INI");
  // Static: the data module keeps using them after the test.
  static ledra::ErrorClass errors;
  static ledra::IniFile ini("Tirva.INI");
  EXPECT_TRUE(entry.start(&errors, &ini, {FileId::CONFIG}));
  EXPECT_EQ(&entry.errors(), &errors);
  EXPECT_EQ(&entry.ini(), &ini);
  EXPECT_EQ(ledra::access(FileId::CONFIG).errors(), &errors);
  EXPECT_EQ(&ledra::globalErrors(), &errors);
  EXPECT_EQ(ledra::iniObject(), &ini);

  // A second start with other objects changes nothing.
  static ledra::ErrorClass other;
  static ledra::IniFile otherIni("other.INI");
  EXPECT_FALSE(entry.start(&other, &otherIni, {FileId::CONFIG, FileId::INBOX}));
  EXPECT_EQ(&entry.errors(), &errors);
  EXPECT_EQ(&entry.ini(), &ini);
  EXPECT_EQ(ledra::access(FileId::CONFIG).errors(), &errors);
  EXPECT_EQ(ledra::access(FileId::INBOX).errors(), &errors);
}

TEST(ModuleEntry, StopsOnceAndStopsTheDataModule) {
  ledra::ModuleEntry entry("mine.INI");
  EXPECT_TRUE(entry.start(nullptr, nullptr, {}));
  EXPECT_FALSE(entry.stopped());
  EXPECT_FALSE(ledra::stopped());
  EXPECT_TRUE(entry.stop());
  EXPECT_TRUE(entry.stopped());
  EXPECT_TRUE(ledra::stopped());
  EXPECT_FALSE(entry.stop());
  EXPECT_TRUE(entry.stopped());
}

}  // namespace
