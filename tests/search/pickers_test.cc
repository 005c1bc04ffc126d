// The contact and group pickers, driven as a user would: typing in the tab's
// entry, switching tabs, choosing with the button, a double click or Esc.
#include "quira/pickers.h"

#include <QTabWidget>
#include <QTest>

#include "framework/framework_test_support.h"
#include "framework/filter_entry.h"
#include "framework/record_list_view.h"
#include "support/contact_records.h"

namespace {

using ledra::FileId;
namespace CON = ledra::CON;
namespace GRPKONT = ledra::GRPKONT;

class Pickers : public frameworktest::WorkFolder {
 protected:
  static void addContacts(const std::vector<std::tuple<int, const char*, const char*>>& rows) {
    for (const auto& [no, name, number] : rows) testsupport::addContact(no, name, number);
  }
  // The names listed, top to bottom.
  static std::vector<QString> names(QWidget* picker) {
    auto* list = testsupport::child<framework::RecordListView>(picker, "LIST");
    std::vector<QString> out;
    for (int r = 0; r < list->model()->rowCount(); ++r) out.push_back(list->model()->index(r, 0).data().toString());
    return out;
  }
  // Tab from the entry into the list, then Down from its first row.
  static void toSecondRowByKeys(QWidget* picker) {
    auto* list = testsupport::child<framework::RecordListView>(picker, "LIST");
    testsupport::tabTo(picker, list);
    // Selecting row 0 first makes Down land on row 1, whatever row was current before.
    list->selectRow(0);
    testsupport::pressOnFocused(Qt::Key_Down);
  }
  static void typeAndAccept(QWidget* picker, const char* entry, const QString& text) {
    testsupport::typeInto(picker, entry, text);
    QTest::keyClick(picker->findChild<QWidget*>(entry), Qt::Key_Return);
  }
};

// Typing alone filters nothing; after Return the list keeps names containing the text in any case,
// so "SAN" keeps "Budi Santoso" and "Sandi"; an accepted empty entry lists everyone again; leaving
// with reject gives 0.
TEST_F(Pickers, ContactFilterMatchesAnywhereInAnyCaseOnceAccepted) {
  addContacts({{1, "Budi Santoso", "+6281111"}, {2, "Ani", "+6282222"}, {3, "Sandi", "+6283333"}});
  std::vector<QString> typed, accepted, emptied;
  testsupport::runWhenModal([&](QWidget* w) {
    EXPECT_EQ(w->windowTitle(), "Mencari Kontak.......");
    // Names are listed in name order on the first tab.
    EXPECT_EQ(names(w), (std::vector<QString>{"Ani", "Budi Santoso", "Sandi"}));
    testsupport::typeInto(w, "CON:NAMA", "SAN");
    typed = names(w);  // not applied before the entry is accepted
    QTest::keyClick(w->findChild<QWidget*>("CON:NAMA"), Qt::Key_Return);
    accepted = names(w);
    typeAndAccept(w, "CON:NAMA", "");
    emptied = names(w);
    static_cast<QDialog*>(w)->reject();
  });
  EXPECT_EQ(quira::CARI_KONTAK(), 0);
  EXPECT_EQ(typed.size(), 3u);
  EXPECT_EQ(accepted, (std::vector<QString>{"Budi Santoso", "Sandi"}));
  EXPECT_EQ(emptied.size(), 3u);
  EXPECT_EQ(ledra::access(FileId::CONTACT).opened(), 0);  // closed on leaving
}

// The second tab orders by number, so "+6281111", "+6285555", "+6289999" give Ani, Citra, Budi,
// and its own entry keeps the numbers that contain "555".
TEST_F(Pickers, NumberTabSwitchesTheOrderAndItsEntryFilters) {
  addContacts({{1, "Budi", "+6289999"}, {2, "Ani", "+6281111"}, {3, "Citra", "+6285555"}});
  std::vector<QString> byNumber, filtered;
  testsupport::runWhenModal([&](QWidget* w) {
    auto* sheet = testsupport::child<QTabWidget>(w, "SHEET");
    ASSERT_EQ(sheet->count(), 2);
    EXPECT_EQ(sheet->tabText(0), " &Nama");
    EXPECT_EQ(sheet->tabText(1), " &No. Handphone");
    sheet->setCurrentIndex(1);
    byNumber = names(w);
    typeAndAccept(w, "CON:NO_HANDPHONE", "555");
    filtered = names(w);
    QTest::keyClick(w, Qt::Key_Escape);
  });
  EXPECT_EQ(quira::CARI_KONTAK(), 0);
  EXPECT_EQ(byNumber, (std::vector<QString>{"Ani", "Citra", "Budi"}));
  EXPECT_EQ(filtered, (std::vector<QString>{"Citra"}));
}

// Each of the four ways of choosing must return row 1's contact number, 20, not its row or name.
TEST_F(Pickers, ChoosingGivesTheHighlightedNumber) {
  addContacts({{10, "Ani", "+621"}, {20, "Budi", "+622"}});
  struct Case {
    const char* how;
    std::function<void(QWidget*)> choose;
  };
  const Case cases[] = {
      {"&Pilih", [](QWidget* w) { testsupport::clickButton(w, "&Pilih"); }},
      {"double click",
       [](QWidget* w) {
         auto* list = testsupport::child<framework::RecordListView>(w, "LIST");
         const QRect cell = list->visualRect(list->model()->index(1, 0));
         // A real double click: a click, then the second press as a double click.
         QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
         QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
       }},
      {"Tab to the list, Down to the row, Enter",
       [](QWidget* w) {
         toSecondRowByKeys(w);
         testsupport::pressOnFocused(Qt::Key_Return);
       }},
      {"Down in the list, Tab on to &Pilih, keypad Enter",
       [](QWidget* w) {
         toSecondRowByKeys(w);
         testsupport::tabTo(w, testsupport::child<QWidget>(w, "PILIH"));
         testsupport::pressOnFocused(Qt::Key_Enter, Qt::KeypadModifier);
       }},
  };
  for (const Case& c : cases) {
    testsupport::runWhenModal([&c](QWidget* w) {
      // Selects row 1 up front for the "&Pilih" and double-click cases; the keyboard cases reach
      // it again by keys.
      testsupport::child<framework::RecordListView>(w, "LIST")->selectRow(1);
      c.choose(w);
    });
    EXPECT_EQ(quira::CARI_KONTAK(), 20) << c.how;
  }
}

// "&Pilih" on an empty group file gives 0; once group 7 is added, the same press gives 7.
TEST_F(Pickers, GroupPickerOnAnEmptyFileGivesZero) {
  testsupport::runWhenModal([](QWidget* w) {
    EXPECT_EQ(w->windowTitle(), "Mencari Grup.......");
    EXPECT_EQ(testsupport::child<QTabWidget>(w, "SHEET")->tabText(0), " Deskripsi");
    testsupport::clickButton(w, "&Pilih");
  });
  EXPECT_EQ(quira::CARI_GRUP(), 0);

  testsupport::addGroup(7, "Marketing");
  testsupport::runWhenModal([](QWidget* w) { testsupport::clickButton(w, "&Pilih"); });
  EXPECT_EQ(quira::CARI_GRUP(), 7);
}

}  // namespace
