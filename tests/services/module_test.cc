// FENUM:INIT and FENUM:KILL act once: the first init hands its error object
// to the module's files and starts the data module and the cipher; a second
// init changes nothing; kill stops the data module once.
//
// The module state lives for the whole process, so this binary holds one
// test that walks the whole life cycle in order.
#include <gtest/gtest.h>

#include "fenum/module.h"
#include "ledra/access.h"
#include "ledra/errors.h"
#include "ledra/ini_file.h"
#include "ledra/module.h"

namespace {

using ledra::FileId;

TEST(FenumModule, StartsAndStopsOnce) {
  EXPECT_EQ(fenum::MAIN_PROGRAM(), 0);
  EXPECT_FALSE(fenum::started());
  EXPECT_EQ(fenum::ini().path(), "fenum.INI");
  ASSERT_FALSE(ledra::started());

  // Static: the data module keeps using them after the test.
  static ledra::ErrorClass errors;
  static ledra::IniFile ini("Tirva.INI");
  fenum::init(&errors, &ini);
  EXPECT_TRUE(fenum::started());
  EXPECT_TRUE(ledra::started());
  EXPECT_EQ(&fenum::errors(), &errors);
  EXPECT_EQ(&fenum::ini(), &ini);
  EXPECT_EQ(&ledra::globalErrors(), &errors);  // the data module got the same two
  EXPECT_EQ(ledra::iniObject(), &ini);
  for (FileId id : {FileId::CONTACT, FileId::LOG_PROGRAM, FileId::CONFIG, FileId::INBOX, FileId::SENT_ITEM,
                    FileId::EXPORT_TEXT}) {
    EXPECT_EQ(ledra::access(id).errors(), &errors) << static_cast<int>(id);
  }

  // A second init with other objects changes nothing.
  static ledra::ErrorClass other;
  static ledra::IniFile otherIni("other.INI");
  fenum::init(&other, &otherIni);
  EXPECT_EQ(&fenum::errors(), &errors);
  EXPECT_EQ(&fenum::ini(), &ini);
  EXPECT_EQ(ledra::access(FileId::CONFIG).errors(), &errors);
  EXPECT_EQ(&ledra::globalErrors(), &errors);

  EXPECT_FALSE(ledra::stopped());
  fenum::kill();
  EXPECT_TRUE(fenum::stopped());
  EXPECT_TRUE(ledra::stopped());
  fenum::kill();  // no effect the second time
  EXPECT_TRUE(fenum::stopped());
}

}  // namespace
