// The building blocks of windows: command tables, form bindings, the files of
// a window, the fixed message shapes, the busy window and the tab keys.
#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include "framework/busy_window.h"
#include "framework/commands.h"
#include "framework/form_binding.h"
#include "framework/message.h"
#include "framework/open_files.h"
#include "framework/tab_keys.h"
#include "framework_test_support.h"

namespace {

using ledra::FileId;
namespace CON = ledra::CON;

// Every test below uses the WorkFolder fixture as it stands; the empty body adds nothing to it.
class WindowBlocks : public frameworktest::WorkFolder {};

TEST_F(WindowBlocks, CommandTableMakesNamedButtonsWithTipsActionsAndKeys) {
  QWidget window;
  auto* row = new QHBoxLayout(&window);
  int added = 0, removed = 0;
  // Each entry gives object name, text, tip, action and an optional key: the first has all five,
  // the second an action but no tip, the third an empty action, which addButtons must accept.
  const auto buttons = framework::addButtons(
      row, &window,
      {{"TAMBAH", "&Tambahkan Contact", "Menambah data grup.\nShortcut : Insert", [&] { ++added; },
        QKeySequence(Qt::Key_Insert)},
       {"HAPUS", "&Hapus", "", [&] { ++removed; }},
       {"NANTI", "Nanti", "", {}}});
  ASSERT_EQ(buttons.size(), 3u);
  EXPECT_EQ(buttons[0]->objectName(), "TAMBAH");
  EXPECT_EQ(buttons[0]->text(), "&Tambahkan Contact");
  EXPECT_EQ(buttons[0]->toolTip(), "Menambah data grup.\nShortcut : Insert");
  EXPECT_TRUE(buttons[1]->toolTip().isEmpty());
  // autoDefault is off, so in Qt a button does not turn into the default just by taking focus.
  EXPECT_FALSE(buttons[0]->autoDefault());

  // One click on each of the three buttons leaves added and removed at 1 each.
  buttons[0]->click();
  buttons[1]->click();
  buttons[2]->click();  // no action: nothing happens
  EXPECT_EQ(added, 1);
  EXPECT_EQ(removed, 1);

  // The key is looked up as a QShortcut child of the window passed to addButtons, named "KEY_"
  // plus the command's object name.
  auto* key = window.findChild<QShortcut*>("KEY_TAMBAH");
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->key(), QKeySequence(Qt::Key_Insert));
  // Emitting activated runs the same action as a click without any key event, taking added from 1
  // to 2.
  emit key->activated();
  EXPECT_EQ(added, 2);
}

// A form-like dialog: an entry, a check box, the default "&OK" and " &Keluar".
struct EnterDialog {
  QDialog dialog;
  QLineEdit* entry = new QLineEdit(&dialog);
  QCheckBox* box = new QCheckBox(QStringLiteral("Pilihan"), &dialog);
  int ok = 0, keluar = 0;
  QPushButton* okButton;
  QPushButton* keluarButton;
  // Shows the dialog and waits until it is active, because the key presses in the tests go to the
  // focused widget; focus starts in the entry.
  EnterDialog() {
    entry->setObjectName("ENTRY");
    box->setObjectName("BOX");
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(entry);
    layout->addWidget(box);
    auto* row = new QHBoxLayout;
    layout->addLayout(row);
    const auto made = framework::addButtons(row, &dialog,
                                            {{"OK", "&OK", "", [this] { ++ok; }},
                                             {"KELUAR", " &Keluar", "", [this] { ++keluar; }}});
    okButton = made[0];
    keluarButton = made[1];
    // setDefaultButton marks OK as the button Enter presses while an entry has the focus.
    framework::setDefaultButton(okButton);
    dialog.show();
    dialog.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
    entry->setFocus();
  }
};

TEST_F(WindowBlocks, EnterPressesTheFocusedButtonAndTheDefaultOnlyFromAnEntry) {
  struct Case {
    const char* what;
    const char* focus;  // object name moved to by Tab
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int ok, keluar;
  };
  // Each row builds a fresh EnterDialog, so ok and keluar start at 0 and show how often each
  // action ran after one key press.
  const Case cases[] = {
      {"Enter in the entry presses the default", "ENTRY", Qt::Key_Return, Qt::NoModifier, 1, 0},
      {"keypad Enter in the entry too", "ENTRY", Qt::Key_Enter, Qt::KeypadModifier, 1, 0},
      {"Enter on the focused other button presses it", "KELUAR", Qt::Key_Return, Qt::NoModifier, 0, 1},
      {"keypad Enter on it as well", "KELUAR", Qt::Key_Enter, Qt::KeypadModifier, 0, 1},
      {"Enter on the default button itself", "OK", Qt::Key_Return, Qt::NoModifier, 1, 0},
      {"Enter on a check box presses nothing", "BOX", Qt::Key_Return, Qt::NoModifier, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EnterDialog d;
    // The ASSERT ends the case if tabTo reports that the named widget could not be reached with
    // Tab.
    ASSERT_TRUE(testsupport::tabTo(&d.dialog, d.dialog.findChild<QWidget*>(c.focus)));
    testsupport::pressOnFocused(c.key, c.mods);
    EXPECT_EQ(d.ok, c.ok);
    EXPECT_EQ(d.keluar, c.keluar);
  }
  // After the focus was on " &Keluar", Enter back in the entry presses the
  // default again, not the button focused last.
  EnterDialog d;
  ASSERT_TRUE(testsupport::tabTo(&d.dialog, d.keluarButton));
  ASSERT_TRUE(testsupport::tabTo(&d.dialog, d.entry));
  testsupport::pressOnFocused(Qt::Key_Return);
  EXPECT_EQ(d.ok, 1);
  EXPECT_EQ(d.keluar, 0);
  // Esc is the window's cancel.
  testsupport::pressOnFocused(Qt::Key_Escape);
  // Esc hides the dialog with the Rejected result, as QDialog's cancel does.
  EXPECT_FALSE(d.dialog.isVisible());
  EXPECT_EQ(d.dialog.result(), QDialog::Rejected);
}

TEST_F(WindowBlocks, FormBindingSizesEntriesByTheirFieldsAndCopiesRecords) {
  QWidget window;
  auto* form = new QFormLayout(&window);
  framework::FormBinding binding(FileId::CONTACT);
  // addEntry makes a labelled entry in the form, names it with its third argument and ties it to a
  // CONTACT field.
  QLineEdit* nama = binding.addEntry(form, "Nama :", "LOC:NAMA", CON::NAMA);
  QLineEdit* alamat = binding.addEntry(form, "Alamat : ", "LOC:ALAMAT", CON::ALAMAT);
  auto* nomor = new QLineEdit(&window);
  // bind adds an entry made outside the binding; it gets the same length limit and takes part in
  // load, store and clear.
  binding.bind(nomor, CON::NO_HANDPHONE);

  EXPECT_EQ(nama->objectName(), "LOC:NAMA");
  // Each maxLength follows the width of its CONTACT field: 30 for NAMA, 40 for ALAMAT and 15 for
  // NO_HANDPHONE.
  EXPECT_EQ(nama->maxLength(), 30);
  EXPECT_EQ(alamat->maxLength(), 40);
  EXPECT_EQ(nomor->maxLength(), 15);
  auto* label = qobject_cast<QLabel*>(form->labelForField(nama));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->buddy(), nama);  // a screen reader names the entry by its label

  ledra::RecordBuffer record(ledra::declaration(FileId::CONTACT));
  record.setNumber(CON::NO, 7);
  // The name holds non-ASCII bytes; the check at 215 requires load to read record text as UTF-8.
  record.setText(CON::NAMA, "Siti Ã„minah");
  record.setText(CON::ALAMAT, "Jl. Merdeka 1");
  record.setText(CON::NO_HANDPHONE, "+628123");
  binding.load(record);
  EXPECT_EQ(nama->text(), QString::fromUtf8("Siti Ã„minah"));
  EXPECT_EQ(nomor->text(), "+628123");

  nama->setText("Budi");
  ledra::RecordBuffer out(ledra::declaration(FileId::CONTACT));
  out.setNumber(CON::NO, 9);
  // store writes only bound fields into out: NAMA from the edited entry, ALAMAT still as loaded,
  // while NO keeps the 9 set just before.
  binding.store(out);
  EXPECT_EQ(out.text(CON::NAMA), "Budi");
  EXPECT_EQ(out.text(CON::ALAMAT), "Jl. Merdeka 1");
  EXPECT_EQ(out.number(CON::NO), 9);  // fields without an entry stay

  // clear empties every bound entry, the one added by bind included.
  binding.clear();
  EXPECT_TRUE(nama->text().isEmpty());
  EXPECT_TRUE(nomor->text().isEmpty());
}

TEST_F(WindowBlocks, EnterInABoundEntryMovesOnAsTabDoes) {
  QWidget window;
  auto* form = new QFormLayout(&window);
  framework::FormBinding binding(FileId::CONTACT);
  QLineEdit* nama = binding.addEntry(form, "Nama :", "LOC:NAMA", CON::NAMA);
  QLineEdit* alamat = binding.addEntry(form, "Alamat : ", "LOC:ALAMAT", CON::ALAMAT);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  nama->setFocus();
  // Return in a bound entry moves focus to the next entry, here from NAMA to ALAMAT, instead of
  // pressing a button.
  QTest::keyClick(nama, Qt::Key_Return);
  EXPECT_TRUE(alamat->hasFocus());
}

TEST_F(WindowBlocks, TabKeysGoRoundTheTabsFromAListThatWouldTakeCtrlTab) {
  QWidget window;
  auto* row = new QHBoxLayout(&window);
  auto* outside = new QLineEdit;  // the focus may also be outside the sheet
  row->addWidget(outside);
  auto* sheet = new QTabWidget;
  row->addWidget(sheet);
  auto* list = new QTableView;  // takes Ctrl+Tab for itself (tab key navigation)
  sheet->addTab(list, "Satu");
  sheet->addTab(new QWidget, "Dua");
  sheet->addTab(new QWidget, "Tiga");
  sheet->addTab(new QWidget, "Empat");
  // Tab 2, "Tiga", is switched off, so the tab keys must jump over it in both directions.
  sheet->setTabEnabled(2, false);
  framework::addTabKeys(sheet);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  list->setFocus();

  struct Press {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int tab;  // shown afterwards
  };
  const Qt::KeyboardModifiers ctrl = Qt::ControlModifier, ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
  // Starting on tab 0: Ctrl+Tab gives 1, then 3 over the switched-off 2; Ctrl+PageDown wraps to 0;
  // Ctrl+Shift+Backtab wraps back to 3; Ctrl+Shift+Tab goes to 1 over 2; Ctrl+PageUp ends on 0.
  for (const Press& p : {Press{Qt::Key_Tab, ctrl, 1}, Press{Qt::Key_Tab, ctrl, 3},  // the switched-off tab is skipped
                         Press{Qt::Key_PageDown, ctrl, 0},                          // round to the first
                         Press{Qt::Key_Backtab, ctrlShift, 3}, Press{Qt::Key_Tab, ctrlShift, 1},
                         Press{Qt::Key_PageUp, ctrl, 0}}) {
    // Keys go to whatever holds focus, so the table, which handles Ctrl+Tab itself, keeps focus
    // throughout.
    QTest::keyClick(QApplication::focusWidget(), p.key, p.modifiers);
    EXPECT_EQ(sheet->currentIndex(), p.tab) << "key " << p.key;
  }
  outside->setFocus();
  QTest::keyClick(outside, Qt::Key_Tab, ctrl);
  // From the entry outside the sheet, Ctrl+Tab still moves the sheet, from 0 to 1.
  EXPECT_EQ(sheet->currentIndex(), 1);
}

TEST_F(WindowBlocks, OpenFilesCountsOneUseEachAndClosesThemAfterwards) {
  {
    framework::OpenFiles files({FileId::CONTACT, FileId::GRUP_KONTAK});
    EXPECT_TRUE(files.ok());
    // opened() counts uses per file; one OpenFiles adds exactly one for each file it lists.
    EXPECT_EQ(ledra::access(FileId::CONTACT).opened(), 1);
    EXPECT_EQ(ledra::access(FileId::GRUP_KONTAK).opened(), 1);
    files.close();
    // The second close changes nothing, so the count is 0 after both, not below.
    files.close();  // idempotent
    EXPECT_EQ(ledra::access(FileId::CONTACT).opened(), 0);
  }
  {
    framework::OpenFiles files({FileId::INBOX});
    EXPECT_EQ(ledra::access(FileId::INBOX).opened(), 1);
  }
  // The second block never calls close; leaving its scope alone brings INBOX back to 0.
  EXPECT_EQ(ledra::access(FileId::INBOX).opened(), 0);
}

TEST_F(WindowBlocks, FixedMessageShapes) {
  testsupport::Answers answers;
  // expect queues the answer the Answers helper gives to the next message with this text, plus the
  // caption, icon, '|'-separated buttons and default, with buttons counted from 1.
  auto expect = [&](const char* text, framework::Icon icon, const char* buttons, int defaultButton, int answer) {
    auto& e = answers.expect(text, answer);
    e.caption = "Tirva";
    e.icon = icon;
    e.buttons = buttons;
    e.defaultButton = defaultButton;
  };
  expect("Data telah disimpan.", framework::Icon::Information, "&OK", 1, 1);
  framework::inform("Data telah disimpan.");
  expect("disk penuh", framework::Icon::Warning, "&OK", 1, 1);
  framework::warn("disk penuh");
  // ask offers Ya and Tidak with Tidak, button 2, as default; answer 1 makes it return true and
  // answer 2 false.
  expect("Hapus grup Teman ?", framework::Icon::Question, "&Ya|&Tidak", 2, 1);
  EXPECT_TRUE(framework::ask("Hapus grup Teman ?"));
  expect("Hapus grup Teman ?", framework::Icon::Question, "&Ya|&Tidak", 2, 2);
  EXPECT_FALSE(framework::ask("Hapus grup Teman ?"));
}

TEST_F(WindowBlocks, BusyWindowHoldsInputBackButNotesEsc) {
  QWidget window;
  auto* row = new QHBoxLayout(&window);
  int clicks = 0;
  auto* button = framework::commandButton(&window, {"KIRIM", "&Kirim", "", [&] { ++clicks; }});
  row->addWidget(button);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  {
    framework::BusyWindow busy(&window);
    EXPECT_EQ(framework::BusyWindow::current(), &busy);
    // While a BusyWindow lives, current() points to it and an override cursor is set.
    EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    // keepResponsive lets the queued click be handled, yet clicks stays 0; the final count of 1 at
    // 341 shows the held click was dropped, not replayed later.
    busy.keepResponsive();
    EXPECT_EQ(clicks, 0);  // no second command while the routine runs
    EXPECT_FALSE(busy.stopRequested());
    QTest::keyClick(button, Qt::Key_Escape);
    busy.keepResponsive();
    // Esc does not close anything here; keepResponsive handles it and it only sets stopRequested.
    EXPECT_TRUE(busy.stopRequested());
  }
  EXPECT_EQ(framework::BusyWindow::current(), nullptr);
  // Destroying the BusyWindow clears current() and removes the override cursor.
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(clicks, 1);
}

// Window shortcuts, a menu item's shortcut and keys of a second window already shown are all
// blocked while busy.
TEST_F(WindowBlocks, BusyWindowHoldsBackWindowKeysAndMenuItemsOfEveryWindow) {
  QWidget window, other;
  auto* entry = new QLineEdit(&window);
  auto* row = new QHBoxLayout(&window);
  row->addWidget(entry);
  int f5 = 0, ctrlD = 0, otherKey = 0, esc = 0;
  auto* key = new QShortcut(QKeySequence(Qt::Key_F5), &window);
  QObject::connect(key, &QShortcut::activated, [&] { ++f5; });
  auto* item = new QAction(QStringLiteral("Database SMS"), &window);
  item->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
  window.addAction(item);
  QObject::connect(item, &QAction::triggered, [&] { ++ctrlD; });
  auto* escKey = new QShortcut(QKeySequence(Qt::Key_Escape), &window);
  QObject::connect(escKey, &QShortcut::activated, [&] { ++esc; });
  auto* otherShortcut = new QShortcut(QKeySequence(Qt::Key_F6), &other);
  QObject::connect(otherShortcut, &QShortcut::activated, [&] { ++otherKey; });
  other.show();
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  entry->setFocus();
  {
    framework::BusyWindow busy(&window);
    QTest::keyClick(entry, Qt::Key_F5);
    QTest::keyClick(entry, Qt::Key_D, Qt::ControlModifier);
    // After F5 and Ctrl+D are handled, neither counter moves and stopRequested stays false, so
    // only Esc asks to stop.
    busy.keepResponsive();
    EXPECT_EQ(f5, 0);
    EXPECT_EQ(ctrlD, 0);
    EXPECT_FALSE(busy.stopRequested());
    // Another window open before the routine began is held back too.
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    // other was shown before the BusyWindow existed, so its F6 shortcut stays silent even while
    // other is the active window.
    QTest::keyClick(&other, Qt::Key_F6);
    EXPECT_EQ(otherKey, 0);
    // A window the routine opens gets its keys.
    QWidget box;
    int boxKey = 0;
    auto* boxShortcut = new QShortcut(QKeySequence(Qt::Key_F6), &box);
    QObject::connect(boxShortcut, &QShortcut::activated, [&] { ++boxKey; });
    box.show();
    box.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    QTest::keyClick(&box, Qt::Key_F6);
    EXPECT_EQ(boxKey, 1);
    box.close();
    // Esc bound as a window key still stops the routine, and runs nothing.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(entry, Qt::Key_Escape);
    EXPECT_TRUE(busy.stopRequested());
    EXPECT_EQ(esc, 0);
  }
  QTest::keyClick(entry, Qt::Key_F5);
  // Once the busy scope is gone, the same F5 reaches its shortcut again.
  EXPECT_EQ(f5, 1);
}

}  // namespace
