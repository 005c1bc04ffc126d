// QUIRA:INIT and QUIRA:KILL act once: the first init hands its error object
// to the module's files and starts the data module; a second init changes
// nothing; kill stops the data module once.
//
// The module state lives for the whole process, so this binary holds one
// test that walks the whole life cycle in order.
#include <gtest/gtest.h>

#include "ledra/access.h"
#include "ledra/errors.h"
#include "ledra/ini_file.h"
#include "ledra/module.h"
#include "quira/module.h"

namespace {

using ledra::FileId;

TEST(QuiraModule, StartsAndStopsOnce) {
  quira::MAIN_QUIRA();
  EXPECT_FALSE(quira::started());
  EXPECT_EQ(quira::ini().path(), "quira.INI");
  ASSERT_FALSE(ledra::started());

  // Static: the data module keeps using them after the test.
  static ledra::ErrorClass errors;
  static ledra::IniFile ini("Tirva.INI");
  quira::init(&errors, &ini);
  EXPECT_TRUE(quira::started());
  EXPECT_TRUE(ledra::started());
  EXPECT_EQ(&quira::errors(), &errors);
  EXPECT_EQ(&quira::ini(), &ini);
  EXPECT_EQ(&ledra::globalErrors(), &errors);
  for (FileId id : {FileId::CONTACT, FileId::GRUP_KONTAK, FileId::CONTACT_ALIAS, FileId::INBOX, FileId::TRASH,
                    FileId::SENT_ITEM, FileId::DRAFT, FileId::HASIL_PENCARIAN, FileId::OUTBOX}) {
    EXPECT_EQ(ledra::access(id).errors(), &errors) << static_cast<int>(id);
  }

  static ledra::ErrorClass other;
  quira::init(&other, nullptr);
  EXPECT_EQ(&quira::errors(), &errors);
  EXPECT_EQ(ledra::access(FileId::OUTBOX).errors(), &errors);

  quira::kill();
  EXPECT_TRUE(quira::stopped());
  EXPECT_TRUE(ledra::stopped());
  quira::kill();
  EXPECT_TRUE(quira::stopped());
}

}  // namespace
