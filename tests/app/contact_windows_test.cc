// The contact form and the group windows, driven as a user would: typing,
// Tab and Enter, the buttons, the pickers they open, and their messages.
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <filesystem>
#include <functional>

#include "framework/framework_test_support.h"
#include "framework/record_list_view.h"
#include "support/contact_records.h"
#include "support/file_size_limit.h"
#include "grup.h"
#include "ledra/globals.h"
#include "ledra/numbering.h"
#include "update_grup.h"
#include "update_kontak.h"

namespace {

using ledra::FileId;
namespace CON = ledra::CON;
namespace GRPKONT = ledra::GRPKONT;
using testsupport::clickButton;
using testsupport::runWhenModal;
using testsupport::typeInto;

// Drives the contact form, the group list and form, and the group-membership window as a user
// would. Each test registers a callback with runWhenModal before calling Update_Kontak, Grup,
// Update_Grup or Seting_Grup_Kontak, and the callback works the window that call opens and then
// closes it. Nested runWhenModal calls handle the pickers and forms a window opens in turn.
// Messages the windows raise are matched against answers_, which expect fills in the order they
// will appear, with the answer choosing the button. After the window returns, contacts and groups
// reopen CONTACT and GRUP_KONTAK and read every record back, so each test checks what was really
// stored.
struct Contact {
  std::int64_t no;
  std::string nama, nomor, alamat;
  std::int64_t grup;
  bool operator==(const Contact&) const = default;
};

class ContactWindows : public frameworktest::WorkFolder {
 protected:
  // The helper takes the group before the address, so the fields are passed in that order.
  static void addContact(const Contact& c) { testsupport::addContact(c.no, c.nama, c.nomor, c.grup, c.alamat); }
  static void addGroup(std::int64_t code, const std::string& name) { testsupport::addGroup(code, name); }
  // The file is opened and closed around the read so it also works after the window under test has
  // closed it; if positionStart fails the list is empty.
  std::vector<Contact> contacts() {
    std::vector<Contact> out;
    ledra::FileManager& f = ledra::access(FileId::CONTACT);
    EXPECT_EQ(f.open(), 0);
    if (f.positionStart().ok())
      while (f.next().ok()) {
        const ledra::RecordBuffer& b = f.buffer();
        out.push_back({b.number(CON::NO), b.text(CON::NAMA), b.text(CON::NO_HANDPHONE), b.text(CON::ALAMAT),
                       b.number(CON::KODE_GRUP)});
      }
    (void)f.close();
    return out;
  }
  std::vector<std::pair<std::int64_t, std::string>> groups() {
    std::vector<std::pair<std::int64_t, std::string>> out;
    ledra::FileManager& f = ledra::access(FileId::GRUP_KONTAK);
    EXPECT_EQ(f.open(), 0);
    if (f.positionStart().ok())
      while (f.next().ok()) out.emplace_back(f.buffer().number(GRPKONT::KODE_GRUP), f.buffer().text(GRPKONT::NAMA_GRUP));
    (void)f.close();
    return out;
  }
  // Expects a message with the program's caption, its icon and buttons.
  void expect(const char* text, framework::Icon icon, int answer = 1) {
    auto& e = answers_.expect(text, answer);
    e.caption = "Tirva";
    e.icon = icon;
    // Question messages carry the two buttons with the second as default, so an answer of 1 picks
    // the first button and 2 the second.
    if (icon == framework::Icon::Question) {
      e.buttons = "&Ya|&Tidak";
      e.defaultButton = 2;
    }
  }
  static QString entryText(QWidget* w, const char* name) { return testsupport::child<QLineEdit>(w, name)->text(); }
  // Tab moves focus out of the entry, which is what applies the number rule in the first test.
  static void leave(QWidget* w, const char* entry) {
    QTest::keyClick(w->findChild<QWidget*>(entry), Qt::Key_Tab);
  }

  // Scripted answers, taken in order by the messages the windows show.
  testsupport::Answers answers_;
};

TEST_F(ContactWindows, NumberRuleAppliesWhenTheFieldIsLeft) {
  struct Case {
    const char* typed;
    const char* kept;
  } const cases[] = {
      {"08123112345", "+628123112345"},  {"628123112345", "+628123112345"}, {"+628123112345", "+628123112345"},
      {"8123112345", "8123112345"},      {" 08123", " 08123"},  // a leading blank: left as typed
      {"012345678901234", "012345678901234"},  // its "+62" form would not fit: left whole, never cut
  };
  runWhenModal([&](QWidget* w) {
    for (const Case& c : cases) {
      typeInto(w, "LOC:NOMOR_HANDPHONE", c.typed);
      leave(w, "LOC:NOMOR_HANDPHONE");
      EXPECT_EQ(entryText(w, "LOC:NOMOR_HANDPHONE"), c.kept) << c.typed;
    }
    clickButton(w, " &Keluar");
  });
  // kAddMode with 0 opens an empty form, and leaving with Keluar stores nothing, so none of the
  // typed numbers reach the file.
  tirva::Update_Kontak(tirva::kAddMode, 0);
  EXPECT_TRUE(contacts().empty());
}

TEST_F(ContactWindows, AddingSeveralInARowGivesConsecutiveNumbers) {
  // The stored contact 41 makes the new ones 42 and 43: adding numbers on from the existing
  // record.
  addContact({41, "Lama", "+621", "", 0});
  // The four expected messages come in order: the two refusals, then the question after each save,
  // answered 1 to add another and 2 to close.
  expect("Setidaknya nama kontak anda isi.", framework::Icon::Information);
  expect("Setidaknya nomor handphone anda isi.", framework::Icon::Information);
  expect("Data telah disimpan.\nMenambahkan data kontak lagi ?", framework::Icon::Question, 1);
  expect("Data telah disimpan.\nMenambahkan data kontak lagi ?", framework::Icon::Question, 2);
  QString captured, focusAfterYes;
  runWhenModal([&](QWidget* w) {
    captured = w->windowTitle();
    // A name of only blanks counts as no name.
    typeInto(w, "LOC:NAMA", "   ");
    clickButton(w, " &Simpan");  // no name
    EXPECT_TRUE(w->findChild<QWidget*>("LOC:NAMA")->hasFocus());
    typeInto(w, "LOC:NAMA", "Ani");
    QTest::keyClick(w->findChild<QWidget*>("LOC:NAMA"), Qt::Key_Return);  // Enter moves on
    EXPECT_TRUE(w->findChild<QWidget*>("LOC:ALAMAT")->hasFocus());
    clickButton(w, " &Simpan");  // no number
    EXPECT_TRUE(w->findChild<QWidget*>("LOC:NOMOR_HANDPHONE")->hasFocus());
    typeInto(w, "LOC:NOMOR_HANDPHONE", "0811");
    clickButton(w, " &Simpan");  // "Ya": the form empties for the next one
    EXPECT_TRUE(entryText(w, "LOC:NAMA").isEmpty());
    EXPECT_TRUE(w->findChild<QWidget*>("LOC:NAMA")->hasFocus());
    typeInto(w, "LOC:NAMA", "Budi");
    typeInto(w, "LOC:ALAMAT", "Jl. Sudirman 5");
    typeInto(w, "LOC:NOMOR_HANDPHONE", "62822");
    clickButton(w, " &Simpan");  // "Tidak": closes
  });
  tirva::Update_Kontak(tirva::kAddMode, 0);
  EXPECT_EQ(captured, "Menambah Kontak");
  // The numbers typed as "0811" and "62822" are stored in "+62" form, and Ani's empty address
  // stays empty.
  EXPECT_EQ(contacts(), (std::vector<Contact>{{41, "Lama", "+621", "", 0},
                                               {42, "Ani", "+62811", "", 0},
                                               {43, "Budi", "+62822", "Jl. Sudirman 5", 0}}));
}

TEST_F(ContactWindows, ChangingAContactWithItsGroupChosenInThePicker) {
  addGroup(3, "Keluarga");
  addGroup(5, "Kantor");
  addContact({7, "Ani", "+62811", "Bandung", 3});
  runWhenModal([&](QWidget* w) {
    EXPECT_EQ(w->windowTitle(), "Mengubah Kontak");
    EXPECT_EQ(entryText(w, "LOC:NAMA"), "Ani");
    // The form shows the name found for the contact's stored group code 3.
    EXPECT_EQ(entryText(w, "LOC:NAMA_GRUP"), "Keluarga");
    runWhenModal([](QWidget* picker) {
      auto* list = testsupport::child<framework::RecordListView>(picker, "LIST");
      list->selectRow(0);  // "Kantor" comes first by name
      clickButton(picker, "&Pilih");
    });
    clickButton(w, "&Cari Grup");
    EXPECT_EQ(entryText(w, "LOC:NAMA_GRUP"), "Kantor");
    typeInto(w, "LOC:ALAMAT", "Jakarta");
    clickButton(w, " &Simpan");
  });
  tirva::Update_Kontak(tirva::kChangeMode, 7);
  EXPECT_EQ(contacts(), (std::vector<Contact>{{7, "Ani", "+62811", "Jakarta", 5}}));

  // Cancelling the picker takes the contact out of its group.
  runWhenModal([&](QWidget* w) {
    runWhenModal([](QWidget* picker) { clickButton(picker, "&Batal"); });
    clickButton(w, "&Cari Grup");
    EXPECT_TRUE(entryText(w, "LOC:NAMA_GRUP").isEmpty());
    clickButton(w, " &Simpan");
  });
  tirva::Update_Kontak(tirva::kChangeMode, 7);
  // A cancelled pick leaves no group name, and the contact is stored with group 0.
  EXPECT_EQ(contacts()[0].grup, 0);
}

TEST_F(ContactWindows, ChangingAContactDeletedMeanwhileDoesNothingAndStaysOpen) {
  addContact({7, "Ani", "+62811", "", 0});
  bool stillOpen = false;
  runWhenModal([&](QWidget* w) {
    ledra::FileManager& f = ledra::access(FileId::CONTACT);
    f.buffer().blank();
    f.buffer().setNumber(CON::NO, 7);
    // Fetching by primary key positions the file on record 7, so remove deletes that record behind
    // the open form.
    ASSERT_TRUE(ledra::fetch(f, CON::PRIMARYKEY).ok());
    ASSERT_TRUE(f.remove().ok());
    typeInto(w, "LOC:NAMA", "Ani Baru");
    clickButton(w, " &Simpan");
    stillOpen = w->isVisible();
    clickButton(w, " &Keluar");
  });
  tirva::Update_Kontak(tirva::kChangeMode, 7);
  EXPECT_TRUE(stillOpen);
  EXPECT_TRUE(contacts().empty());
}

// tabTo reaches the Simpan button with Tab and pressOnFocused sends Return to whatever holds
// focus, so the save comes from the key, not a click.
TEST_F(ContactWindows, EnterOnAFocusedSimpanSavesTheForm) {
  expect("Data telah disimpan.\nMenambahkan data kontak lagi ?", framework::Icon::Question, 2);
  runWhenModal([&](QWidget* w) {
    typeInto(w, "LOC:NAMA", "Ani");
    typeInto(w, "LOC:NOMOR_HANDPHONE", "62811");
    testsupport::tabTo(w, testsupport::child<QWidget>(w, "SIMPAN"));
    testsupport::pressOnFocused(Qt::Key_Return);
  });
  tirva::Update_Kontak(tirva::kAddMode, 0);
  // With no stored contacts, the first new contact gets NO 1.
  EXPECT_EQ(contacts(), (std::vector<Contact>{{1, "Ani", "+62811", "", 0}}));
}

// Return on the group list opens the change form for the selected row. Return on Keluar leaves
// that form without saving the typed name, and Escape then closes the list.
TEST_F(ContactWindows, EnterOnAGroupRowOpensItAndEnterOnKeluarLeavesTheForm) {
  addGroup(4, "Teman");
  QString formTitle;
  runWhenModal([&](QWidget* w) {
    testsupport::tabTo(w, testsupport::child<QWidget>(w, "LIST"));
    runWhenModal([&](QWidget* form) {
      formTitle = form->windowTitle();
      typeInto(form, "LOC:NAMA_GRUP", "Teman Lama");
      testsupport::tabTo(form, testsupport::child<QWidget>(form, "KELUAR"));
      testsupport::pressOnFocused(Qt::Key_Return);  // leaves without saving
    });
    testsupport::pressOnFocused(Qt::Key_Return);
    w->activateWindow();  // back from the form
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    testsupport::pressOnFocused(Qt::Key_Escape);
  });
  tirva::Grup();
  EXPECT_EQ(formTitle, "Mengubah Grup");
  // The group keeps its old name.
  EXPECT_EQ(groups(), (std::vector<std::pair<std::int64_t, std::string>>{{4, "Teman"}}));
}

TEST_F(ContactWindows, GroupFormAddsWithTheNextCodeAndRefusesPast999) {
  addGroup(998, "Lama");
  // The messages come in order: the empty-name refusal from the first Simpan, the question after
  // Marketing is saved, then the refusal at the code limit.
  expect("Setidaknya nama grup anda isi.", framework::Icon::Information);
  expect("Data telah disimpan.\nMenambahkan grup lagi ?", framework::Icon::Question, 1);
  expect("Grup tidak dapat ditambahkan.\nKode grup sudah mencapai batas 999.", framework::Icon::Information);
  runWhenModal([&](QWidget* w) {
    EXPECT_EQ(w->windowTitle(), "Menambah Grup");
    clickButton(w, " &Simpan");
    typeInto(w, "LOC:NAMA_GRUP", "Marketing");
    typeInto(w, "LOC:KETERANGAN", "Tim pemasaran");
    clickButton(w, " &Simpan");  // 999, then "Ya"
    typeInto(w, "LOC:NAMA_GRUP", "Satu lagi");
    clickButton(w, " &Simpan");  // would be 1000: refused, the form stays
    clickButton(w, " &Keluar");
  });
  tirva::Update_Grup(tirva::kAddMode, 0);
  EXPECT_EQ(groups(), (std::vector<std::pair<std::int64_t, std::string>>{{998, "Lama"}, {999, "Marketing"}}));
}

TEST_F(ContactWindows, DeletingAGroupReleasesItsMembers) {
  addGroup(1, "Teman");
  addGroup(2, "Teman");  // two groups may share a name
  addContact({1, "Ani", "+621", "", 1});
  addContact({2, "Budi", "+622", "", 2});
  addContact({3, "Citra", "+623", "", 1});
  // The first Hapus is answered 2 and deletes nothing; the second is answered 1 and deletes group
  // 1.
  expect("Hapus grup Teman ?", framework::Icon::Question, 2);
  expect("Hapus grup Teman ?", framework::Icon::Question, 1);
  runWhenModal([&](QWidget* w) {
    EXPECT_EQ(w->windowTitle(), "Grup Kontak");
    auto* list = testsupport::child<framework::RecordListView>(w, "LIST");
    ASSERT_EQ(list->model()->rowCount(), 2);
    list->selectRow(0);  // code 1: equal names keep storage order
    clickButton(w, "Hapus");  // "Tidak"
    EXPECT_EQ(list->model()->rowCount(), 2);
    clickButton(w, "Hapus");  // "Ya"
    EXPECT_EQ(list->model()->rowCount(), 1);
    QTest::keyClick(w, Qt::Key_Escape);
  });
  tirva::Grup();
  EXPECT_EQ(groups(), (std::vector<std::pair<std::int64_t, std::string>>{{2, "Teman"}}));
  std::vector<std::int64_t> codes;
  for (const Contact& c : contacts()) codes.push_back(c.grup);
  // Ani and Citra, members of the deleted group 1, now have group 0, and Budi keeps group 2.
  EXPECT_EQ(codes, (std::vector<std::int64_t>{0, 2, 0}));
}

TEST_F(ContactWindows, MembershipIsEditedInACopyAndSavedOnlyOnSimpan) {
  addGroup(1, "Teman");
  addGroup(2, "Kantor");
  addContact({1, "Ani", "+621", "", 1});
  addContact({2, "Budi", "+622", "", 2});
  addContact({3, "Citra", "+623", "", 0});
  // Picks the contact on row `row` of the picker (name order: Ani, Budi, Citra).
  auto pick = [](int row) {
    runWhenModal([row](QWidget* picker) {
      testsupport::child<framework::RecordListView>(picker, "LIST")->selectRow(row);
      clickButton(picker, "&Pilih");
    });
  };
  // The messages come in order: Ani is already listed, then Budi is refused because he is in
  // Kantor. Citra is added without a message.
  expect("Contact sudah terdapat dalam daftar.", framework::Icon::Information);
  expect("Contact tidak dapat ditambahkan.\nContact sudah terdaftar pada grup Kantor.\n"
         "Tirva hanya dapat mencatat 1 Contact di 1 Grup.",
         framework::Icon::Information);
  std::string tmpName;
  runWhenModal([&](QWidget* w) {
    // CONTACT_TMP holds the working copy's file name while the window is open, so the test can
    // later check that the file is gone.
    tmpName = ledra::glo::CONTACT_TMP.value();
    EXPECT_EQ(w->windowTitle(), "Seting Grup Contact - Teman");
    auto* count = testsupport::child<QLabel>(w, "PROMPT_JUMLAH_CONTACT");
    // The count starts from the stored members of group 1, which is only Ani.
    EXPECT_EQ(count->text(), "Jumlah Contact : 1");
    pick(0);
    clickButton(w, "&Tambahkan Contact");  // Ani is listed already
    pick(1);
    clickButton(w, "&Tambahkan Contact");  // Budi belongs to Kantor
    pick(2);
    w->activateWindow();  // keys reach the active window only
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    testsupport::pressKey(w, Qt::Key_Insert);  // Insert adds as the button does
    EXPECT_EQ(count->text(), "Jumlah Contact : 2");
    auto* list = testsupport::child<framework::RecordListView>(w, "LIST");
    list->selectRow(0);  // Ani
    w->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    // Delete on the list removes the selected member from the working copy only.
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(count->text(), "Jumlah Contact : 1");
    clickButton(w, "&Keluar");  // nothing saved
  });
  tirva::Seting_Grup_Kontak("Teman", 1);
  // After Keluar the stored file is untouched: Ani is still in group 1 and Citra still in 0.
  EXPECT_EQ(contacts()[0].grup, 1);
  EXPECT_EQ(contacts()[2].grup, 0);
  EXPECT_FALSE(tmpName.empty());
  EXPECT_FALSE(std::filesystem::exists(tmpName));  // the working copy is gone

  // In the second window Citra is added and Ani removed, and this time Simpan writes the copy
  // back.
  expect("Data telah disimpan.", framework::Icon::Information);
  runWhenModal([&](QWidget* w) {
    pick(2);
    clickButton(w, "&Tambahkan Contact");
    auto* list = testsupport::child<framework::RecordListView>(w, "LIST");
    list->selectRow(0);
    clickButton(w, "&Hapus");
    clickButton(w, "&Simpan");
    EXPECT_TRUE(w->isVisible());  // saving keeps the window open
    clickButton(w, "&Keluar");
  });
  tirva::Seting_Grup_Kontak("Teman", 1);
  std::vector<std::int64_t> codes;
  for (const Contact& c : contacts()) codes.push_back(c.grup);
  // Ani leaves group 1, Budi stays in 2 and Citra joins 1.
  EXPECT_EQ(codes, (std::vector<std::int64_t>{0, 2, 1}));
}

// "&Simpan" of the members window refuses, with the store's error, when the
// working copy cannot be read or the disk is full; the stored membership
// stays exactly as it was.
TEST_F(ContactWindows, MembershipThatCannotBeSavedIsRefusedAndLeftAsStored) {
  addGroup(1, "Teman");
  addContact({1, "Ani", "+621", "", 1});
  addContact({2, "Budi", "+622", "", 1});
  addContact({3, "Citra", "+623", "", 0});
  struct Case {
    const char* what;
    std::function<void(QWidget*)> save;
  };
  const Case cases[] = {
      {"the working copy cannot be read",
       [](QWidget* w) {
         // The copy is closed as many times as it is open so Simpan cannot read it. It is then
         // reopened the same number of times so the window can still close normally.
         ledra::FileManager& copy = ledra::access(FileId::CONTACT_TMP);
         const int uses = copy.opened();
         for (int i = 0; i < uses; ++i) (void)copy.close();
         clickButton(w, "&Simpan");
         for (int i = 0; i < uses; ++i) (void)copy.open();
       }},
      {"the disk is full",
       [](QWidget* w) {
         // While full lives, the file size limit makes the writes of Simpan fail as on a full
         // disk.
         testsupport::FileSizeLimit full(1);
         clickButton(w, "&Simpan");
       }},
  };
  // A contact's group as stored now.
  const auto groupOf = [this](std::int64_t no) {
    for (const Contact& c : contacts())
      if (c.no == no) return c.grup;
    return std::int64_t{-1};
  };
  const std::vector<Contact> before = contacts();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case ends with Keluar after a refused save, so the stored contacts must still equal
    // before when the next case starts.
    ASSERT_EQ(contacts(), before);  // each case from the same membership
    // A local ScriptedAnswers collects the single warning the refused save shows, so its icon and
    // text can be checked.
    framework::ScriptedAnswers answers;
    runWhenModal([&](QWidget* w) {
      runWhenModal([](QWidget* picker) {
        testsupport::child<framework::RecordListView>(picker, "LIST")->selectRow(2);  // Citra
        clickButton(picker, "&Pilih");
      });
      clickButton(w, "&Tambahkan Contact");
      auto* list = testsupport::child<framework::RecordListView>(w, "LIST");
      list->selectRow(0);  // Ani
      clickButton(w, "&Hapus");
      c.save(w);
      clickButton(w, "&Keluar");
    });
    tirva::Seting_Grup_Kontak("Teman", 1);
    ASSERT_EQ(answers.shown().size(), 1u);
    EXPECT_EQ(answers.shown()[0].icon, framework::Icon::Warning);
    EXPECT_NE(answers.shown()[0].text, "Data telah disimpan.");
    EXPECT_EQ(contacts(), before);
  }
  // Once there is room again, the same window saves: the failure left no
  // half-ended batch behind.
  expect("Data telah disimpan.", framework::Icon::Information);
  runWhenModal([&](QWidget* w) {
    runWhenModal([](QWidget* picker) {
      testsupport::child<framework::RecordListView>(picker, "LIST")->selectRow(2);  // Citra
      clickButton(picker, "&Pilih");
    });
    clickButton(w, "&Tambahkan Contact");
    {
      // The first Simpan fails under the size limit and shows one message. The second, with room
      // again, must then write the membership.
      testsupport::FileSizeLimit full(1);
      framework::ScriptedAnswers refused;
      clickButton(w, "&Simpan");
      EXPECT_EQ(refused.shown().size(), 1u);
    }
    clickButton(w, "&Simpan");
    clickButton(w, "&Keluar");
  });
  tirva::Seting_Grup_Kontak("Teman", 1);
  // Ani stays in group 1 because this window only added Citra, who now belongs to it as well.
  EXPECT_EQ(groupOf(1), 1);
  EXPECT_EQ(groupOf(3), 1);
}

}  // namespace
