// Import_Kontak_Handphone headless against the virtual phone: its texts,
// " Ambil dan Tambahkan" reading both phone books into new contacts (the
// "+62" rule, numbers already stored, entries without or with too long a
// number), a phone without a phone book and a phone that stops answering,
// which both leave CONTACT as it was.
#include "import_kontak_handphone.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>

#include "phone_window_fixture.h"
#include "framework/help.h"
#include "ledra/errors.h"
#include "ledra/globals.h"
#include "ledra/ini_file.h"
#include "modem/phonesim_process.h"
#include "phone_connection.h"
#include "sms_object.h"
#include "support/contact_records.h"
#include "support/gui.h"
#include "support/temp_dir.h"

namespace {

namespace glo = ledra::glo;
using ledra::FileId;
namespace CON = ledra::CON;

// name, number
using Contact = std::pair<std::string, std::string>;

// Each test writes the virtual phone's phone-book files with book(), then calls startPhone, runs
// the dialog through take() and reads CONTACT back with contacts().
class ImportKontakHandphoneTest : public apptest::PhoneWindowFixture {
 protected:
  ImportKontakHandphoneTest() : PhoneWindowFixture("import-hp") {}
  void SetUp() override {
    PhoneWindowFixture::SetUp();
    // Creates the "data" folder in the working directory once the base fixture's SetUp has run.
    std::filesystem::create_directories("data");
  }
  void book(const std::string& memory, const std::string& lines) {
    // Writes PB_<memory>.txt into the phone's state folder, one "number TAB name" entry per line;
    // the tests use the memories "SM" and "ME" and write them before startPhone.
    testsupport::writeFile((phone_->state() / ("PB_" + memory + ".txt")).string(), lines);
  }
  // Every contact by CON:NO.
  static std::vector<std::pair<long, Contact>> contacts() {
    std::vector<std::pair<long, Contact>> out;
    ledra::FileManager& f = ledra::access(FileId::CONTACT);
    // A failed open is reported but does not stop the walk; a failed positioning leaves the result
    // empty.
    EXPECT_EQ(f.open(), 0);
    if (f.positionKeyStart(CON::PRIMARYKEY).ok())
      while (f.next().ok())
        out.push_back({static_cast<long>(f.buffer().number(CON::NO)),
                       {f.buffer().text(CON::NAMA), f.buffer().text(CON::NO_HANDPHONE)}});
    (void)f.close();
    // Sorting by CON:NO makes the comparison independent of the primary key's order.
    std::sort(out.begin(), out.end());
    return out;
  }
  void take() {
    // The handler is scheduled before the blocking call below, which only returns once the dialog
    // is closed; it takes the phone books and then leaves.
    testsupport::runWhenModal(
        [](QWidget* w) {
          testsupport::clickButton(w, " &Ambil dan Tambahkan");
          testsupport::clickButton(w, " &Keluar");
        },
        15000);
    tirva::Import_Kontak_Handphone(*connection_);
    // Checks that no modal window is left open after the dialog has returned.
    testsupport::expectNoModalLeft();
  }
};

TEST_F(ImportKontakHandphoneTest, TheDialogItsTextsAndHelp) {
  startPhone();
  QStringList topics;
  // Help requests are collected instead of shown; the previous handler is put back after the
  // dialog so later tests get it.
  auto previous = framework::setHelpHandler([&](const QString& t) { topics << t; });
  testsupport::runWhenModal([](QWidget* w) {
    EXPECT_EQ(w->windowTitle(), "Import Kontak Dari Handphone");
    QStringList labels;
    for (QLabel* l : w->findChildren<QLabel*>()) labels << l->text();
    EXPECT_TRUE(labels.contains("Dialog ini akan membantu anda untuk mengambil data kontak dari handphone."));
    EXPECT_TRUE(labels.contains("Data kontak yang diambil akan langsung ditambahkan ke bagian Contact. "));
    auto* ambil = testsupport::child<QAbstractButton>(w, "AMBIL");
    EXPECT_EQ(ambil->toolTip(), "Mengambil data kontak dari handphone\ndan menambahkan ke bagian Contact");
    EXPECT_TRUE(ambil->hasFocus());
    testsupport::pressKey(w, Qt::Key_F1);
    testsupport::clickButton(w, " &Keluar");
  });
  tirva::Import_Kontak_Handphone(*connection_);
  framework::setHelpHandler(previous);
  EXPECT_EQ(topics, QStringList{"ImportKontakHandphone.htm"});
}

TEST_F(ImportKontakHandphoneTest, BothPhoneBooksBecomeNewContacts) {
  testsupport::addContact(4, "Budi", "+628123456789");
  // Traced: SM's Budi matches contact 4 in its "+62" form and SM's Ani is new; the entry with no
  // number and the 40-digit one are counted but not taken; ME's Ani is then found already stored
  // and Kantor is new, giving 2 new and 2 skipped.
  book("SM",
       "08123456789\tBudi di SIM\n"          // already stored in its "+62" form
       "081355501234\tAni \xF0\x9F\x98\x8A\n"
       "\tTanpa Nomor\n" +
           std::string(40, '1') + "\tNomor Panjang\n");
  book("ME", "+6281355501234\tAni di HP\n0856\tKantor\n");  // Ani again, from the phone's memory
  startPhone();
  testsupport::Answers answers;
  answers
      .expect("Data kontak dari handphone telah ditambahkan ke bagian Contact.\n"
              "Kontak baru: 2, dilewati karena nomornya sudah ada: 2.\n"
              "Tanpa nomor (tidak diambil): 1.\nNomor lebih dari 15 karakter (tidak diambil): 1.",
              1)
      .icon = framework::Icon::Information;
  take();
  // New contacts get the numbers after the highest existing one, 4, in reading order SM then ME;
  // "0856" is stored with its leading 0 replaced by "+62".
  EXPECT_EQ(contacts(), (std::vector<std::pair<long, Contact>>{{4, {"Budi", "+628123456789"}},
                                                              {5, {"Ani \xF0\x9F\x98\x8A", "+6281355501234"}},
                                                              {6, {"Kantor", "+62856"}}}));
  // The activity counter is expected back at 0 once the dialog has closed.
  EXPECT_EQ(glo::AKTIFITAS, 0);
}

TEST_F(ImportKontakHandphoneTest, APhoneWithoutAPhoneBookIsToldAndNothingChanges) {
  testsupport::addContact(1, "Budi", "+628123456789");
  startPhone({"--no-phonebook"});
  testsupport::Answers answers;
  answers.expect(
      "Handphone ini tidak mempunyai buku telepon yang dapat dibaca (baik di SIM maupun di memori handphone).\n"
      "Tidak ada kontak yang diambil.",
      1);
  take();
  EXPECT_EQ(contacts().size(), 1u);
}

TEST_F(ImportKontakHandphoneTest, APhoneThatStopsAnsweringLeavesContactUnchanged) {
  testsupport::addContact(1, "Budi", "+628123456789");
  book("SM", "0813\tAni\n");
  book("ME", "0856\tKantor\n");
  // The virtual phone stops answering at the +CPBR command, the phone-book read.
  startPhone({"--hang-on", "+CPBR"});
  framework::ScriptedAnswers answers;  // the reason's wording is the component's
  take();
  // Exactly one warning is expected, and only its start is compared.
  ASSERT_EQ(answers.shown().size(), 1u);
  EXPECT_EQ(answers.shown().front().icon, framework::Icon::Warning);
  EXPECT_TRUE(answers.shown().front().text.startsWith(
      "Buku telepon handphone tidak dapat dibaca, data kontak tidak diubah.\nErrorcode : 9003"));
  EXPECT_EQ(contacts().size(), 1u);
}

}  // namespace
