// The contacts module: adding after the highest number, changing what the
// form shows and keeping the rest, deleting with its status (a contact gone
// meanwhile, a delete the disk refuses), and the group name by code.
#include "contacts.h"

#include <gtest/gtest.h>

#include "framework/open_files.h"
#include "ledra/module.h"
#include "send_test_support.h"
#include "support/contact_records.h"
#include "support/file_size_limit.h"

namespace {

using ledra::FileId;
namespace CON = ledra::CON;

class Contacts : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::addGroup(4, "Kantor");
    testsupport::addContact(3, "Ani", "+6281100001", 4, "Jl. Mawar 1");
    testsupport::addContact(7, "Budi", "+6281100002");
  }
  // The contact `no` as "name|number|address|group", "" when there is none.
  static std::string stored(std::int64_t no) {
    if (!tirva::fetchContact(no).ok()) return "";
    const ledra::RecordBuffer& r = ledra::access(FileId::CONTACT).buffer();
    return r.text(CON::NAMA) + "|" + r.text(CON::NO_HANDPHONE) + "|" + r.text(CON::ALAMAT) + "|" +
           std::to_string(r.number(CON::KODE_GRUP));
  }
  sendtest::ProgramFolder folder_;
};

tirva::ContactFields nameAndNumber(const std::string& name, const std::string& number) {
  return [name, number](ledra::RecordBuffer& r) {
    r.setText(CON::NAMA, name);
    r.setText(CON::NO_HANDPHONE, number);
  };
}

TEST_F(Contacts, AddChangeAndReadBack) {
  framework::OpenFiles files({FileId::CONTACT, FileId::GRUP_KONTAK});
  const tirva::ContactWrite added = tirva::addContact(nameAndNumber("Citra", "+6281100003"), 4);
  ASSERT_TRUE(added.status.ok()) << added.status.text;
  EXPECT_EQ(added.no, 8);  // after the highest in use
  EXPECT_EQ(stored(8), "Citra|+6281100003||4");

  // A change writes what the form holds and keeps the address it does not show.
  ASSERT_TRUE(tirva::changeContact(3, nameAndNumber("Ani S.", "+6281100009"), 0).ok());
  EXPECT_EQ(stored(3), "Ani S.|+6281100009|Jl. Mawar 1|0");
  EXPECT_EQ(tirva::changeContact(99, nameAndNumber("X", "1"), 0).code, ledra::kRecordNotAvailable);
  EXPECT_EQ(stored(99), "");
}

TEST_F(Contacts, TheGroupNameByCode) {
  framework::OpenFiles files({FileId::CONTACT, FileId::GRUP_KONTAK});
  EXPECT_EQ(tirva::groupName(4), "Kantor");
  EXPECT_EQ(tirva::groupName(5), "");
  EXPECT_EQ(tirva::groupName(0), "");
}

TEST_F(Contacts, DeleteSaysWhatHappened) {
  framework::OpenFiles files({FileId::CONTACT});
  ASSERT_TRUE(tirva::deleteContact(7).ok());
  EXPECT_EQ(stored(7), "");
  EXPECT_EQ(tirva::deleteContact(7).code, ledra::kRecordNotAvailable);  // gone already

  // A disk that takes nothing more: the delete fails and says so; the
  // contact stays.
  EXPECT_NE(stored(3), "");  // the file in use
  ledra::Status refused;
  {
    testsupport::DiskFull full;
    refused = tirva::deleteContact(3);
  }
  EXPECT_FALSE(refused.ok());
  EXPECT_NE(refused.code, ledra::kRecordNotAvailable);
  EXPECT_EQ(stored(3), "Ani|+6281100001|Jl. Mawar 1|4");
}

}  // namespace
