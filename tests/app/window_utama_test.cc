// The main window headless: its controls, menus and keys, the lists and
// counts over real record files, opening with and without a phone, a phone
// that goes away, a damaged data file, the Terminal tab, the memory choice,
// lock now, deleting a contact, the sent messages of a contact, closing with
// the emptying question, and the interactive start.
#include "window_utama.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <deque>
#include <filesystem>

#include "app_test_support.h"
#include "fenum/config.h"
#include "fenum/lock_password.h"
#include "framework/clipboard.h"
#include "framework/message.h"
#include "framework/record_list_model.h"
#include "framework/record_list_view.h"
#include "interactive_start.h"
#include "ledra/dates.h"
#include "ledra/errors.h"
#include "ledra/globals.h"
#include "ledra/ini_file.h"
#include "ledra/module.h"
#include "ledra/store.h"
#include "ledra/system_helpers.h"
#include "modem/phonesim_process.h"
#include "support/contact_records.h"
#include "support/file_size_limit.h"
#include "support/env_var.h"
#include "support/gui.h"
#include "support/temp_dir.h"

namespace {

namespace glo = ledra::glo;
using apptest::recordCount;
using ledra::FileId;
using tirva::Tab;
using tirva::WindowUtama;

// The program's message boxes as the test sees them: every box shown is
// recorded and answered from a queue (the default button when the queue is
// empty). A box the test never looked at fails the test: each look at the
// list (its size, a box, clear()) accounts for the boxes shown so far, and a
// box shown after the last look is unexpected.
class ShownBoxes {
 public:
  // Records the request; it counts as unseen until the next look.
  void add(const framework::MessageRequest& r) { boxes_.push_back(r); }
  std::size_t size() const { return seen(boxes_.size()); }
  bool empty() const { return size() == 0; }
  // Calls size() only for its side effect, so reading one box marks every box shown so far as
  // seen.
  const framework::MessageRequest& operator[](std::size_t i) const {
    size();
    return boxes_.at(i);
  }
  // Goes through operator[], so it marks the boxes as seen too.
  const framework::MessageRequest& back() const { return (*this)[boxes_.size() - 1]; }
  // Resets seen_ along with the list, so counting starts again from index 0.
  void clear() {
    boxes_.clear();
    seen_ = 0;
  }
  // The comma expression marks all boxes as seen before handing out the iterator; texts() and
  // range loops rely on this.
  auto begin() const { return size(), boxes_.begin(); }
  auto end() const { return boxes_.end(); }
  // The boxes shown after the test last looked.
  std::vector<QString> unseen() const {
    std::vector<QString> out;
    // Starts at seen_, the count stored by the last look.
    for (std::size_t i = seen_; i < boxes_.size(); ++i) out.push_back(boxes_[i].text);
    return out;
  }

 private:
  // Declared const, yet it stores n into the mutable seen_ and returns it, which lets size() both
  // answer and mark.
  std::size_t seen(std::size_t n) const { return seen_ = n; }
  std::vector<framework::MessageRequest> boxes_;
  mutable std::size_t seen_ = 0;
};

class Messages {
 public:
  // Installs the handler for this object's lifetime, so every box the program shows comes here
  // instead of appearing on screen.
  Messages() {
    framework::setMessageHandler([this](const framework::MessageRequest& r) {
      shown.add(r);
      // With no queued answer, the box's default button is returned, e.g. 2 for the delete
      // question.
      if (answers.empty()) return r.defaultButton;
      // Queued answers are used front first, one per box.
      const int a = answers.front();
      answers.pop_front();
      return a;
    });
  }
  ~Messages() {
    // The handler is removed first; then each box shown after the last look fails the test,
    // reported by its text.
    framework::setMessageHandler({});
    for (const QString& text : shown.unseen()) ADD_FAILURE() << "unexpected message box: " << text.toStdString();
  }
  std::vector<QString> texts() const {
    std::vector<QString> t;
    // Iterating through begin() marks every box as seen.
    for (const auto& r : shown) t.push_back(r.text);
    return t;
  }
  ShownBoxes shown;
  std::deque<int> answers;
};

// The one box a window opened without a phone shows, taken off the list.
void expectNoPhoneBox(Messages& messages) {
  // Exactly one box is required; clearing it lets the test count its own boxes from zero.
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_TRUE(messages.shown[0].text.startsWith("Komputer tidak terhubung dengan hardware."))
      << messages.shown[0].text.toStdString();
  messages.shown.clear();
}

using apptest::RecordingDisplay;

class WindowTest : public apptest::ProgramFolderTest {
 protected:
  WindowTest() : ProgramFolderTest("tirva-window") {}
  void SetUp() override {
    ProgramFolderTest::SetUp();
    // The XDG and temp paths point into home_, so the contact copies land under home_/tmp/tirva,
    // as the SMS button test checks.
    setVariable("XDG_STATE_HOME", home_ / "state");
    setVariable("XDG_RUNTIME_DIR", home_ / "tmp");
    setVariable("TMPDIR", home_ / "tmp");
    // Errors shown by the record layer go to display_, which the damaged-file test reads; TearDown
    // unhooks it.
    ledra::globalErrors().setDisplay(&display_);
    // The simulated phone is created but not started; tests that want a phone call start().
    phone_ = std::make_unique<testing_modem::PhoneSim>(apptest::testFolderName());
    // The port table in Tirva.INI names the phone's link.
    apptest::writePortTable("Tirva.INI", phone_->link());
    ASSERT_TRUE(ledra::createRecordFile(FileId::CONFIG, "config.dat").ok());
    // A fresh config with an empty SIMPIN and "T" for every emptying, warning and ESCMIN flag.
    // Tests that need a flag on write "Y" before opening.
    for (auto [key, value] : std::vector<std::pair<const char*, const char*>>{
             {"COMPORT", "COM1"}, {"BAUDRATE", "115200"}, {"DATABITS", "8"}, {"PARITY", "N"},
             {"STOPBITS", "1"}, {"SIMPIN", ""}, {"EMPTYINBOX", "T"}, {"EMPTYSENT", "T"},
             {"EMPTYDRAFT", "T"}, {"EMPTYTRASH", "T"}, {"WARNEMPTY", "T"}, {"ESCMIN", "T"}})
      EXPECT_TRUE(fenum::UPDATE_KONFIGURASI(value, key).ok());
    // The lock is off unless a test sets it to "Y".
    glo::PROTEKSIPASSWORD = "T";
  }
  void TearDown() override {
    // The window is destroyed before the phone it may still be connected to.
    window_.reset();
    phone_.reset();
    ledra::globalErrors().setDisplay(nullptr);
    ProgramFolderTest::TearDown();
  }

  // A window over the test's program folder; the after-open steps run when
  // the test calls open().
  WindowUtama& makeWindow() {
    tirva::WindowOptions o;
    // The real component, every call recorded.
    o.componentFactory = [this] {
      // Every call to the component is appended to calls_ as text, e.g. "Set_SIMPIN(\"9999\")".
      return std::make_unique<apptest::RecordingObject>(automation::create("SMS_Project.SMS"), &calls_);
    };
    // The probe reads idle_ through this, so tests can change the idle time between steps.
    o.idleSeconds = [this] { return idle_; };
    // Pauses return at once.
    o.pause = [](int) {};
    // The connection and the other after-open steps wait for afterOpen(), so tests that only call
    // makeWindow see no phone box.
    o.openImmediately = false;
    window_ = std::make_unique<WindowUtama>(std::move(o));
    return *window_;
  }
  WindowUtama& openWindow() {
    WindowUtama& w = makeWindow();
    // The window is shown before afterOpen, and openWindow keeps that order for every test.
    w.show();
    w.afterOpen();
    return w;
  }

  template <typename T = QWidget>
  T* find(const char* name) {
    // A missing child fails the test but still returns null, so some callers check the result
    // before use.
    T* w = window_->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  QAction* action(const char* name) { return find<QAction>(name); }

  static void addContact(long no, const std::string& name, const std::string& number, long group = 0) {
    testsupport::addContact(no, name, number, group);
  }
  // A message in a folder file: ID, date (y, m, d), time, number, text, TD.
  static void addMessage(FileId id, long no, int y, int m, int d, const std::string& number, const std::string& text,
                         int td = 0) {
    apptest::addMessage(id, no, y, m, d, number, text, td);
  }
  QString cell(Tab tab, int row, int column) {
    // Returns the text as displayed, through the model's default role.
    framework::RecordListModel* m = window_->model(tab);
    return m->data(m->index(row, column)).toString();
  }
  QString prompt() { return find<QLabel>("PROMPT_PHONE")->text(); }

  RecordingDisplay display_;
  std::unique_ptr<testing_modem::PhoneSim> phone_;
  std::vector<std::string> calls_;
  // Idle long enough for the probe to run on each timerStep; the probe test shows that 2 is too
  // short and 30 is enough.
  int idle_ = 100;
  std::unique_ptr<WindowUtama> window_;
};

// Only makeWindow is called, so there is no afterOpen, no connection and no box.
TEST_F(WindowTest, ControlsCarryTheirNamesAndTexts) {
  Messages messages;
  makeWindow();
  EXPECT_EQ(window_->windowTitle(), "Tirva");
  EXPECT_EQ(find<QLabel>("PROMPT_VERSI")->text(), "Build 100325.1200");
  EXPECT_EQ(prompt(), "");
  auto* memory = find<QComboBox>("STR_MEMORY_SMS");
  ASSERT_EQ(memory->count(), 3);
  EXPECT_EQ(memory->itemText(0), "SIM");
  EXPECT_EQ(memory->itemText(1), "Handphone");
  EXPECT_EQ(memory->itemText(2), "Keduanya");
  // Keduanya is the item chosen at start.
  EXPECT_EQ(memory->currentText(), "Keduanya");
  EXPECT_EQ(memory->toolTip(), "Memory SMS tersimpan");

  auto* sheet = find<QTabWidget>("SHEET");
  const char* tabNames[] = {"TAB_CONTACT", "TAB_INBOX", "TAB_SENT_ITEM", "TAB_DRAFT",
                            "TAB_TRASH",   "TAB_OUTBOX", "TAB_TERMINAL"};
  const char* tabTitles[] = {"Contact", "Inbox", "Sent Item", "Draft", "Trash", "Outbox", "Terminal"};
  ASSERT_EQ(sheet->count(), 7);
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(sheet->widget(i)->objectName(), tabNames[i]);
    EXPECT_EQ(sheet->tabText(i), tabTitles[i]);
  }
  for (const char* region : {"REGION_CONTACT", "REGION_INBOX", "REGION_SENT_ITEM", "REGION_DRAFT", "REGION_TRASH",
                             "REGION_OUTBOX", "REGION_HELP", "REGION_DONASI"})
    if (QWidget* r = find(region)) {
      EXPECT_EQ(r->cursor().shape(), Qt::PointingHandCursor) << region;
    }

  struct Button {
    const char* page;
    const char* text;
    const char* tip;
  };
  const Button buttons[] = {
      {"TAB_CONTACT", "Kontak &Baru", "Mencatat kontak baru"},
      {"TAB_CONTACT", "E&dit", "Mengubah data kontak"},
      {"TAB_CONTACT", "&Hapus", "Menghapus kontak"},
      {"TAB_CONTACT", "&Kirim SMS", "Kirim SMS"},
      {"TAB_CONTACT", "&SMS", "Menampilkan SMS di Inbox dan Sent Item, untuk Contact yang dipilih"},
      {"TAB_INBOX", "&Sinkron", "Sinkronisasi SMS di Inbox dengan Handphone"},
      {"TAB_INBOX", "Balas", "Balas SMS"},
      {"TAB_INBOX", "Teruskan", "Meneruskan SMS"},
      {"TAB_SENT_ITEM", "&Teruskan", "Meneruskan SMS ke kontak lain"},
      {"TAB_SENT_ITEM", "&Hapus", "Menghapus SMS dari Sent Item"},
      {"TAB_DRAFT", "&Kirim SMS", "Mengirim SMS"},
      {"TAB_DRAFT", "&Edit SMS", "Mengedit SMS sebelum dikirim"},
      {"TAB_DRAFT", "&Hapus", "Menghapus SMS dari Draft"},
      {"TAB_TRASH", "&Hapus", "Menghapus SMS dari Trash"},
      {"TAB_OUTBOX", "&Kirim SMS", "Mengirim SMS"},
      {"TAB_OUTBOX", "&Kirim Semua SMS", "Mengirim SMS"},
      {"TAB_OUTBOX", "&Hapus", "Menghapus SMS dari Outbox"},
  };
  // Each button is looked up by its text on its own tab page, since texts such as "&Hapus" repeat
  // across pages. A button that is not found is not checked.
  for (const Button& b : buttons) {
    QAbstractButton* button = testsupport::buttonByText(find(b.page), b.text);
    if (button) {
      EXPECT_EQ(button->toolTip(), b.tip) << b.page << " " << b.text;
    }
  }
  EXPECT_EQ(find<QPushButton>("COPY_SMS")->toolTip(), "Copy SMS ke Clipboard");
  EXPECT_EQ(find<QPushButton>("DEKRIPSI")->toolTip(), "Dekripsi SMS.");
  EXPECT_NE(find<QPushButton>("HAPUS_INBOX"), nullptr);
  EXPECT_NE(find<QPushButton>("EXECUTE"), nullptr);
  EXPECT_EQ(find<QLineEdit>("AT_COMMAND")->maxLength(), 100);
  // Either a fixed-pitch font or a Courier family passes.
  EXPECT_TRUE(find<QPlainTextEdit>("AT_ANSWER")->font().fixedPitch() ||
              find<QPlainTextEdit>("AT_ANSWER")->font().family().contains("Courier"));
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(WindowTest, MenuItemsTheirKeysAndOrder) {
  // No Messages object is needed, because the window is not opened.
  makeWindow();
  struct Item {
    const char* name;
    const char* text;
    QKeySequence key;
  };
  const Item items[] = {
      {"FILEIMPORTKONTAK", "Import Kontak", {}},
      {"FILEGRUPKONTAK", "Grup Kontak", {}},
      {"FILECEKKONEKSIDENGANHANDPHONE", "Cek Koneksi Dengan Handphone", {}},
      {"FILEIMPORTKONTAKDARIHANDPHONE", "Import Kontak Dari Handphone", {}},
      {"FILEEXPORT", "Export", {}},
      {"FILEEXIT", "Keluar", {}},
      {"EDITCOPY", "Copy", {}},
      {"EDITPASTE", "Paste", {}},
      {"EDITMENCARIDATA", "Mencari Data SMS", QKeySequence(Qt::CTRL | Qt::Key_F)},
      {"FILEKONFIGURASI", "Konfigurasi", {}},
      {"FILECONTACT", "Contact", QKeySequence(Qt::Key_F6)},
      {"FILEINBOX", "Inbox", QKeySequence(Qt::Key_F7)},
      {"FILESENTITEM", "Sent Item", QKeySequence(Qt::Key_F8)},
      {"FILEDRAFT", "Draft", QKeySequence(Qt::Key_F9)},
      {"FILEOUTBOX", "Outbox", QKeySequence(Qt::Key_F10)},
      {"FILETRASH", "Trash", QKeySequence(Qt::Key_F11)},
      {"SMSKIRIMSMS", "Kirim SMS", QKeySequence(Qt::Key_F5)},
      {"SMSDATABASESMS", "Database SMS", QKeySequence(Qt::CTRL | Qt::Key_D)},
      {"PROGRAMPROTEKSITIRVA", "Proteksi Program", {}},
      {"BANTUANDOKUMENTASI", "Dokumentasi", {}},
      {"PROGRAMCATATANVERSI", "Catatan Versi", {}},
      {"PROGRAM_WEBSITE", "Website", {}},
      {"BANTUANINFOHANDPHONE", "Informasi Handphone", {}},
      {"PROGRAMCEKPULSA", "Cek Pulsa", {}},
      {"BANTUANTENTANGPROGRAM", "Tentang Program", {}},
      {"PROGRAMKONTRIBUSIBALIK", "Kontribusi Balik", {}},
      {"PROGRAMLOGPROGRAM", "Log Program", {}},
  };
  for (const Item& i : items) {
    QAction* a = action(i.name);
    // A missing action has already failed in find and is skipped.
    if (!a) continue;
    EXPECT_EQ(a->text(), i.text) << i.name;
    EXPECT_EQ(a->shortcut(), i.key) << i.name;
  }
  QStringList menus;
  for (QAction* a : window_->menuBar()->actions()) menus << a->text();
  // Checks only the top-level titles, in order; the items themselves are checked by name above.
  EXPECT_EQ(menus, (QStringList{"&File", "&Edit", "&View", "&SMS", "&Program"}));
}

TEST_F(WindowTest, ListsShowTheirColumnsOrdersAndContactNames) {
  Messages messages;
  addContact(1, "Ani", "+6281111");
  addContact(2, "budi", "+6282222");
  addContact(3, "Citra", "+6283333");
  addMessage(FileId::INBOX, 1, 2010, 3, 25, "+6282222", "Halo dari Budi");
  // TD 1 marks this message, which is the one shown in red below.
  addMessage(FileId::INBOX, 2, 2010, 3, 26, "+6289999", "Dari orang asing", 1);
  addMessage(FileId::INBOX, 3, 2010, 3, 24, "+6281111", "Pesan Ani");
  addMessage(FileId::DRAFT, 1, 2010, 12, 31, "+6283333", "Draf untuk Citra");
  // makeWindow alone fills the lists; no afterOpen is needed.
  makeWindow();

  struct Columns {
    Tab tab;
    QStringList titles;
    std::vector<int> hidden;
  };
  const Columns columns[] = {
      {Tab::Contact, {"Nama", "No. Handphone", "Grup", "Alamat", "tipe", "no"}, {4, 5}},
      {Tab::Inbox, {"Index", "Tanggal", "Jam", "No. Handphone", "Kontak", "Pesan", "SMSC", "td"}, {7}},
      // "Status" (delivery reports) is out of sight while reports are not asked for.
      {Tab::SentItem, {"Index", "Tanggal", "Jam", "No. Handphone", "Kontak", "Pesan", "Referensi", "Status"}, {6, 7}},
      {Tab::Draft, {"Index", "Tanggal", "Jam", "No. Handphone", "Kontak", "Pesan"}, {}},
      {Tab::Trash, {"Index", "Tanggal", "Jam", "No. Handphone", "Kontak", "Pesan"}, {}},
      {Tab::Outbox, {"Index", "Tanggal", "Jam", "No. Handphone", "Kontak", "Pesan"}, {}},
  };
  for (const Columns& c : columns) {
    framework::RecordListModel* m = window_->model(c.tab);
    QStringList titles;
    for (int i = 0; i < m->columnCount(); ++i) titles << m->headerData(i, Qt::Horizontal).toString();
    EXPECT_EQ(titles, c.titles);
    // A hidden column has width 0.
    for (int h : c.hidden) EXPECT_EQ(window_->list(c.tab)->columnWidth(h), 0) << h;
  }
  const char* listNames[] = {"LIST_CONTACT", "LIST_INBOX", "LIST_SENT_ITEM", "LIST_DRAFT", "LIST_TRASH", "LIST_OUTBOX"};
  // Tab values 0 to 5 follow the list order used here.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(window_->list(static_cast<Tab>(i))->objectName(), listNames[i]);

  // Contacts by name without regard to case; the inbox newest number first.
  EXPECT_EQ(cell(Tab::Contact, 0, 0), "Ani");
  // "budi" sorts between Ani and Citra, so case is ignored.
  EXPECT_EQ(cell(Tab::Contact, 1, 0), "budi");
  EXPECT_EQ(cell(Tab::Contact, 2, 0), "Citra");
  // The inbox is in descending Index order, 3, 2, 1, not in date order, since ID 3 is the oldest.
  EXPECT_EQ(cell(Tab::Inbox, 0, 0), "3");
  EXPECT_EQ(cell(Tab::Inbox, 1, 0), "2");
  EXPECT_EQ(cell(Tab::Inbox, 2, 0), "1");
  // The inbox shows dates as year-month-day, while the draft below shows day-month-year. The time
  // is the one the helper writes.
  EXPECT_EQ(cell(Tab::Inbox, 2, 1), "2010-03-25");
  EXPECT_EQ(cell(Tab::Inbox, 2, 2), "10:30:05");
  // The contact name is looked up by number: +6282222 belongs to budi, while the stranger's
  // +6289999 has no contact.
  EXPECT_EQ(cell(Tab::Inbox, 2, 4), "budi");
  EXPECT_EQ(cell(Tab::Inbox, 1, 4), "");
  EXPECT_EQ(cell(Tab::Draft, 0, 1), "31-12-2010");
  EXPECT_EQ(cell(Tab::Draft, 0, 4), "Citra");

  // The marked message is red, the others keep the default colour.
  framework::RecordListModel* inbox = window_->model(Tab::Inbox);
  // Row 1 holds ID 2, the message with TD 1.
  const QVariant red = inbox->data(inbox->index(1, 0), Qt::ForegroundRole);
  ASSERT_TRUE(red.isValid());
  EXPECT_EQ(red.value<QBrush>().color(), QColor(Qt::red));
  EXPECT_FALSE(inbox->data(inbox->index(0, 0), Qt::ForegroundRole).isValid());

  // The counts and the highlighted message's text.
  window_->showFolder(Tab::Inbox);
  EXPECT_EQ(window_->countText(Tab::Inbox), "3");
  // Showing the folder highlights the first row, ID 3.
  EXPECT_EQ(find<QPlainTextEdit>("INB_TEXT")->toPlainText(), "Pesan Ani");
  window_->list(Tab::Inbox)->selectRow(2);
  // Selecting row 2, which is ID 1, updates the text box.
  EXPECT_EQ(find<QPlainTextEdit>("INB_TEXT")->toPlainText(), "Halo dari Budi");
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(WindowTest, AHeaderSortIsRememberedForTheNextWindow) {
  addMessage(FileId::INBOX, 1, 2010, 3, 25, "+62811", "a");
  addMessage(FileId::INBOX, 2, 2010, 3, 26, "+62833", "b");
  makeWindow();
  // The click is sent as the header's signal, and the chosen field is stored in the program's INI
  // at once.
  window_->list(Tab::Inbox)->horizontalHeader()->sectionClicked(3);  // "No. Handphone"
  EXPECT_EQ(apptest::programIni().get("Window_Utama", "SortHeader_2"), "INB:NO_HANDPHONE");
  // Sorted by number, +62811 (ID 1) now leads, where Index order would put ID 2 first.
  EXPECT_EQ(cell(Tab::Inbox, 0, 0), "1");
  window_.reset();

  makeWindow();
  // The new window reads the stored sort back: the same first row and column 3.
  EXPECT_EQ(cell(Tab::Inbox, 0, 0), "1");
  EXPECT_EQ(window_->model(Tab::Inbox)->sortColumn(), 3);
}

// No phone is started, so afterOpen fails to connect and shows a single warning with error code
// 9001.
TEST_F(WindowTest, OpeningWithoutAPhoneWarnsOnceAndTheWindowStaysUsable) {
  Messages messages;
  addContact(1, "Ani", "081234567");
  openWindow();
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_TRUE(messages.shown[0].text.startsWith(
      "Komputer tidak terhubung dengan hardware.\nCek koneksi.\nErrorcode : 9001\nDescripton : "));
  EXPECT_EQ(messages.shown[0].icon, framework::Icon::Warning);
  EXPECT_EQ(prompt(), "Tidak terhubung dengan hardware.");
  EXPECT_EQ(glo::ISCONNECTED, 0);
  EXPECT_EQ(window_->countText(Tab::Contact), "1");
  // The timer runs even without a phone.
  EXPECT_TRUE(window_->timerRunning());
  // The contact numbers are in the +62 form even without a phone.
  EXPECT_EQ(cell(Tab::Contact, 0, 1), "+6281234567");
  // The window goes on: tabs, lists and counts work.
  addMessage(FileId::TRASH, 1, 2010, 1, 1, "+62", "x");
  // Showing the folder rereads the file, so a message added after opening is counted.
  window_->showFolder(Tab::Trash);
  EXPECT_EQ(window_->countText(Tab::Trash), "1");
  const std::string log = testsupport::readFile("tirva.log");
  // The warning is also written to tirva.log.
  EXPECT_NE(log.find("Komputer tidak terhubung dengan hardware. "), std::string::npos) << log;
}

TEST_F(WindowTest, OpeningWithAPhoneNormalisesNumbersInOneBatch) {
  Messages messages;
  ASSERT_TRUE(phone_->start());
  addContact(1, "Ani", "081234567890");
  // A number starting with 62 just gains the plus, and a leading 0 becomes +62.
  addContact(2, "Budi", "6285711112222");
  addContact(3, "Citra", "+6287733334444");
  addContact(4, "Dewi", "08123456789012");  // its +62 form would not fit
  // A number in neither form, such as 1500, is left as it is.
  addContact(5, "Eko", "1500");
  openWindow();
  EXPECT_TRUE(messages.shown.empty()) << messages.shown[0].text.toStdString();
  EXPECT_EQ(prompt(), "Koneksi dengan hardware OK!");
  EXPECT_EQ(glo::ISCONNECTED, 1);
  EXPECT_EQ(glo::MODEM_MESSAGEMEMORY, "SM");
  EXPECT_EQ(window_->countText(Tab::Contact), "5");
  QStringList numbers;
  for (int r = 0; r < 5; ++r) numbers << cell(Tab::Contact, r, 1);
  EXPECT_EQ(numbers, (QStringList{"+6281234567890", "+6285711112222", "+6287733334444", "08123456789012", "1500"}));
  // The number left in its long form is counted in the log as 1 contact.
  EXPECT_NE(testsupport::readFile("tirva.log").find("melebihi 15 karakter: 1 kontak."), std::string::npos);
  // With SIMPIN empty, the component is told to skip the PIN check.
  EXPECT_NE(std::find(calls_.begin(), calls_.end(), "Set_DisableCheckPIN(1)"), calls_.end());
}

TEST_F(WindowTest, AWrongPinWarnsAndTheWindowGoesOnWithoutThePhone) {
  Messages messages;
  // The phone expects 1234 while the config holds 9999.
  ASSERT_TRUE(phone_->start({"--pin", "1234"}));
  EXPECT_TRUE(fenum::UPDATE_KONFIGURASI("9999", "SIMPIN").ok());
  openWindow();
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_TRUE(messages.shown[0].text.startsWith("Komputer tidak terhubung dengan hardware.\nCek koneksi.\nErrorcode : "));
  EXPECT_FALSE(messages.shown[0].text.contains("9999"));  // the PIN is never shown
  EXPECT_EQ(prompt(), "Tidak terhubung dengan hardware.");
  // The configured PIN is sent exactly once, at opening.
  EXPECT_EQ(std::count(calls_.begin(), calls_.end(), "Set_SIMPIN(\"9999\")"), 1);
  EXPECT_EQ(testsupport::readFile("tirva.log").find("9999"), std::string::npos);
  // The menu check sends no PIN: the SIM stays locked (and says so) until
  // the next start; the window goes on.
  messages.answers = {1};
  action("FILECEKKONEKSIDENGANHANDPHONE")->trigger();
  EXPECT_EQ(prompt(), "Tidak terhubung dengan hardware.");
  // The second box belongs to the menu check, and its answer 1 is taken from the queue.
  EXPECT_EQ(messages.shown.size(), 2u);
  // The count is still one, because the menu check sends no PIN.
  EXPECT_EQ(std::count(calls_.begin(), calls_.end(), "Set_SIMPIN(\"9999\")"), 1);
  EXPECT_TRUE(window_->timerRunning());
}

TEST_F(WindowTest, APortHeldByAnotherProgramIsNamed) {
  Messages messages;
  ASSERT_TRUE(phone_->start());
  // Another program (here a second component) holds the port.
  auto other = automation::create("SMS_Project.SMS");
  // The second component connects to the phone's link first, so the window finds the port taken.
  ASSERT_EQ(other->call("Modem_Connection(\"" + phone_->link() + "\",115200, \"N\", 8, \"1\")"), "1");
  ASSERT_EQ(other->call("Set_DisableCheckPIN(1)"), "1");
  ASSERT_EQ(other->call("Connect()"), "1");
  openWindow();
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_TRUE(messages.shown[0].text.contains("another program")) << messages.shown[0].text.toStdString();
  EXPECT_EQ(prompt(), "Tidak terhubung dengan hardware.");
  // killSMS releases the port, and the reset drops the component.
  other->call("killSMS()");
  other.reset();
  // Once the other program let go, the menu check connects.
  messages.answers = {1};
  action("FILECEKKONEKSIDENGANHANDPHONE")->trigger();
  EXPECT_EQ(prompt(), "Koneksi dengan hardware OK!");
  ASSERT_EQ(messages.shown.size(), 2u);
  // The first box is the failure at opening; the second is the success.
  EXPECT_TRUE(messages.shown[1].text.startsWith("Koneksi dengan Handphone OK!"));
}

TEST_F(WindowTest, DocumentsOfTheProgramMenuOpenWithTheDesktop) {
  Messages messages;
  openWindow();
  // Drops the no-phone box from opening.
  messages.shown.clear();
  // A stand-in for xdg-open that records what it was asked to open.
  const std::string opener = home_ / "opener.sh";
  testsupport::writeFile(opener, "#!/bin/sh\necho \"$1\" >> " + (home_ / "opened.txt") + "\n");
  std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  ::setenv("TIRVA_OPENER", opener.c_str(), 1);
  testsupport::writeFile("update.txt", "Catatan versi\n");
  testsupport::writeFile("tirva.log", "");
  // Each trigger runs the opener named by TIRVA_OPENER, which is set just above.
  action("PROGRAMCATATANVERSI")->trigger();
  action("PROGRAMLOGPROGRAM")->trigger();
  ::unsetenv("TIRVA_OPENER");
  // Each item opens the absolute path of its file in the program folder, in trigger order.
  EXPECT_EQ(testsupport::readFile(home_ / "opened.txt"),
            (home_.path() / "update.txt").string() + "\n" + (home_.path() / "tirva.log").string() + "\n");
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(WindowTest, TheInboxPopupCopiesTheNumber) {
  Messages messages;
  addMessage(FileId::INBOX, 1, 2010, 3, 25, "+6282222", "Halo");
  openWindow();
  expectNoPhoneBox(messages);
  window_->showFolder(Tab::Inbox);
  window_->list(Tab::Inbox)->selectRow(0);
  // The popup's action is found by name anywhere in the window; it copies the number of the
  // highlighted message.
  QAction* copy = window_->findChild<QAction*>("Copy_No_Handphone");
  ASSERT_NE(copy, nullptr);
  copy->trigger();
  EXPECT_EQ(framework::clipboardText(), "+6282222");
}

TEST_F(WindowTest, TabChangesRefreshAndTheTerminalTabStopsTheProbe) {
  Messages messages;
  ASSERT_TRUE(phone_->start());
  openWindow();
  auto* sheet = find<QTabWidget>("SHEET");
  EXPECT_TRUE(window_->timerRunning());
  addMessage(FileId::OUTBOX, 1, 2010, 1, 1, "+62811", "tertunda");
  // Changing tab rereads the outbox, so the message added after opening shows.
  sheet->setCurrentIndex(static_cast<int>(Tab::Outbox));
  EXPECT_EQ(window_->countText(Tab::Outbox), "1");
  EXPECT_EQ(window_->model(Tab::Outbox)->rowCount(), 1);

  sheet->setCurrentIndex(static_cast<int>(Tab::Terminal));
  // The Terminal tab stops the timer, and leaving it starts the timer again.
  EXPECT_FALSE(window_->timerRunning());
  sheet->setCurrentIndex(static_cast<int>(Tab::Inbox));
  EXPECT_TRUE(window_->timerRunning());

  // The View items and side regions show their folder.
  struct V {
    const char* action;
    Tab tab;
  };
  for (const V& v : {V{"FILECONTACT", Tab::Contact}, V{"FILEINBOX", Tab::Inbox}, V{"FILESENTITEM", Tab::SentItem},
                     V{"FILEDRAFT", Tab::Draft}, V{"FILEOUTBOX", Tab::Outbox}, V{"FILETRASH", Tab::Trash}}) {
    // Each View item switches the sheet to its folder's tab.
    action(v.action)->trigger();
    EXPECT_EQ(sheet->currentIndex(), static_cast<int>(v.tab)) << v.action;
  }
  QWidget* region = find("REGION_OUTBOX");
  // A click on the side region also switches tabs.
  QTest::mouseClick(region, Qt::LeftButton);
  EXPECT_EQ(sheet->currentIndex(), static_cast<int>(Tab::Outbox));

  // Ctrl+Shift+T shows the Terminal tab.
  window_->activateWindow();
  // Key events need the window to be active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  QTest::keyClick(window_.get(), Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(sheet->currentIndex(), static_cast<int>(Tab::Terminal));
  // Ctrl+Tab goes round to the Contact tab, and on from its list.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(sheet->currentIndex(), static_cast<int>(Tab::Contact));
  // With focus on the list rather than the sheet, Ctrl+Tab still moves to the next tab.
  sheet->currentWidget()->findChild<QAbstractItemView*>()->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(sheet->currentIndex(), static_cast<int>(Tab::Inbox));
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(WindowTest, TheTerminalTabSendsTheCommandAsTyped) {
  Messages messages;
  ASSERT_TRUE(phone_->start());
  openWindow();
  auto* command = find<QLineEdit>("AT_COMMAND");
  auto* answer = find<QPlainTextEdit>("AT_ANSWER");
  // Drops the calls made while opening.
  calls_.clear();
  command->setText("   ");
  // A blank command sends nothing.
  find<QPushButton>("EXECUTE")->click();
  EXPECT_TRUE(calls_.empty());

  command->setText("AT+CSQ");
  find<QPushButton>("EXECUTE")->click();
  EXPECT_EQ(calls_, (std::vector<std::string>{"SetCommand(\"AT+CSQ\")"}));
  EXPECT_EQ(answer->toPlainText(), "+CSQ: 20,99\nOK");
  // AKTIFITAS is back to 0 after the command.
  EXPECT_EQ(glo::AKTIFITAS, 0);

  // A command with quotes reaches the phone unchanged.
  command->setText("AT+CPMS=\"ME\"");
  find<QPushButton>("EXECUTE")->click();
  // The recorded call doubles each inner quote, and the +CPMS answer shows the command reached the
  // phone.
  EXPECT_EQ(calls_.back(), "SetCommand(\"AT+CPMS=\"\"ME\"\"\")");
  EXPECT_TRUE(answer->toPlainText().startsWith("+CPMS: ")) << answer->toPlainText().toStdString();
}

TEST_F(WindowTest, APhoneThatGoesAwayIsNoticedByTheProbe) {
  Messages messages;
  ASSERT_TRUE(phone_->start());
  openWindow();
  // Five steps with the default idle time probe the phone. The probe's prompt says handphone, not
  // hardware as after opening.
  for (int i = 0; i < 5; ++i) window_->timerStep();
  EXPECT_EQ(prompt(), "Koneksi dengan handphone OK!");
  EXPECT_EQ(find<QPlainTextEdit>("AT_ANSWER")->toPlainText(), "OK");

  phone_->stop();
  idle_ = 2;  // the user is at work: no probe yet
  // Ten steps at 2 idle seconds do not probe, so the stopped phone goes unnoticed.
  for (int i = 0; i < 10; ++i) window_->timerStep();
  EXPECT_EQ(prompt(), "Koneksi dengan handphone OK!");
  idle_ = 30;
  // At 30 the probe runs, finds no phone, disconnects and sets ISCONNECTED to 0 without showing a
  // box.
  window_->timerStep();
  EXPECT_EQ(prompt(), "Tidak terhubung dengan handphone.");
  EXPECT_EQ(glo::ISCONNECTED, 0);
  EXPECT_EQ(calls_.back(), "Disconnect()");
  EXPECT_TRUE(window_->timerRunning());
  EXPECT_TRUE(messages.shown.empty());

  // The memory choice now warns and leaves the memory alone.
  find<QComboBox>("STR_MEMORY_SMS")->setCurrentText("Handphone");
  // While disconnected, the choice shows one warning; the memory global stays SM while the combo
  // keeps the new text.
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_TRUE(messages.shown[0].text.startsWith("Komputer tidak terhubung dengan hardware. Cek koneksi.\nErrorcode : "));
  EXPECT_EQ(glo::MODEM_MESSAGEMEMORY, "SM");
  EXPECT_EQ(find<QComboBox>("STR_MEMORY_SMS")->currentText(), "Handphone");

  // The user reconnects from the menu once the phone is back.
  ASSERT_TRUE(phone_->start());
  messages.answers = {1};  // "&OK"
  action("FILECEKKONEKSIDENGANHANDPHONE")->trigger();
  // The first box is the memory warning.
  ASSERT_EQ(messages.shown.size(), 2u);
  EXPECT_EQ(messages.shown[1].text, "Koneksi dengan Handphone OK!\nTekan tombol Info untuk Informasi Handphone anda.");
  EXPECT_EQ(messages.shown[1].buttons, "&OK|&Info");
  EXPECT_EQ(prompt(), "Koneksi dengan hardware OK!");
}

TEST_F(WindowTest, TheMemoryChoiceSelectsThePhoneMemory) {
  Messages messages;
  ASSERT_TRUE(phone_->start());
  openWindow();
  auto* memory = find<QComboBox>("STR_MEMORY_SMS");
  struct C {
    const char* choice;
    const char* global;
    const char* call;
  };
  // Keduanya sets the global to SMME, yet asks the phone for SM.
  for (const C& c : {C{"Handphone", "ME", "setMessageMemory(\"ME\")"}, C{"SIM", "SM", "setMessageMemory(\"SM\")"},
                     C{"Keduanya", "SMME", "setMessageMemory(\"SM\")"}}) {
    calls_.clear();
    // Each choice first asks whether the component is connected, and ends with the memory call.
    memory->setCurrentText(c.choice);
    EXPECT_EQ(glo::MODEM_MESSAGEMEMORY, c.global) << c.choice;
    ASSERT_FALSE(calls_.empty());
    EXPECT_EQ(calls_.front(), "isConnected()");
    EXPECT_EQ(calls_.back(), c.call);
  }
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(WindowTest, CheckConnectionInfoOpensThePhoneInformation) {
  Messages messages;
  ASSERT_TRUE(phone_->start());
  openWindow();
  // Answer 2 picks Info.
  messages.answers = {2};  // "&Info"
  QString shown;
  // Set up before the trigger, so it handles the information window that the Info answer opens.
  testsupport::runWhenModal([&](QWidget* dialog) {
    EXPECT_EQ(dialog->objectName(), "INFORMASI_HANDPHONE");
    if (auto* text = dialog->findChild<QPlainTextEdit*>("TEXT")) shown = text->toPlainText();
    testsupport::clickButton(dialog, "&Keluar");
  });
  action("FILECEKKONEKSIDENGANHANDPHONE")->trigger();
  testsupport::expectNoModalLeft();
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].buttons, "&OK|&Info");
  EXPECT_TRUE(shown.contains("Manufacturer    : Tirva")) << shown.toStdString();
  EXPECT_TRUE(shown.contains("Battery Level   : 80%"));
  // The model name comes from the phone.
  EXPECT_EQ(glo::MODEM_MODEL, "Virtual Phone");
}

// "Program -> Cek Pulsa" on the window's own phone connection: Enter sends
// the offered code and the network's balance text is shown.
TEST_F(WindowTest, CekPulsaFromTheProgramMenuShowsTheBalance) {
  Messages messages;
  ASSERT_TRUE(phone_->start());
  openWindow();
  QString title, shown;
  // The handler gets a longer wait, 15000, passed as the second argument.
  testsupport::runWhenModal(
      [&](QWidget* dialog) {
        title = dialog->windowTitle();
        // Return sends the code the dialog offers, and the recorded calls show it went out through
        // SendUSSD.
        testsupport::pressKey(dialog, Qt::Key_Return);
        if (auto* text = dialog->findChild<QPlainTextEdit*>("JAWABAN")) shown = text->toPlainText();
        testsupport::pressKey(dialog, Qt::Key_Escape);
      },
      15000);
  action("PROGRAMCEKPULSA")->trigger();
  testsupport::expectNoModalLeft();
  EXPECT_EQ(title, "Cek Pulsa");
  EXPECT_EQ(shown, "Sisa pulsa Anda Rp 25.000. Aktif s.d. 31-12-2026. Info paket: *123#");
  EXPECT_NE(std::find(calls_.begin(), calls_.end(), "SendUSSD(\"*888#\")"), calls_.end());
  EXPECT_TRUE(messages.shown.empty());
}

// SetUp leaves the lock off, so Ctrl+L does nothing and the menu item only shows an explanation.
TEST_F(WindowTest, LockNowWithTheLockOff) {
  Messages messages;
  openWindow();
  messages.shown.clear();
  window_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  QTest::keyClick(window_.get(), Qt::Key_L, Qt::ControlModifier);  // nothing at all
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_TRUE(window_->isVisible());

  action("PROGRAMPROTEKSITIRVA")->trigger();
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text,
            "Program belum di-set menggunakan proteksi.\nLihat pada menu Edit - Konfigurasi pada Tab Proteksi.");
  EXPECT_EQ(messages.shown[0].icon, framework::Icon::Information);
  EXPECT_TRUE(window_->isVisible());
}

TEST_F(WindowTest, LockNowHidesTheWindowUntilThePassword) {
  Messages messages;
  openWindow();
  messages.shown.clear();
  // Turns the lock on, with the hash of the password the dialog will receive.
  glo::PROTEKSIPASSWORD = "Y";
  glo::PASSWORD = fenum::hashLockPassword("rahasia");
  bool hiddenWhileLocked = false;
  testsupport::runWhenModal([&](QWidget* dialog) {
    // Read while the lock dialog is up, when the window is hidden.
    hiddenWhileLocked = !window_->isVisible();
    testsupport::typeInto(dialog, "PASSWORD", "rahasia");
    testsupport::clickButton(dialog, "&OK");
  });
  // Returns after the dialog; the right password shows the window again without closing it.
  window_->lockNow(false);
  EXPECT_TRUE(hiddenWhileLocked);
  EXPECT_TRUE(window_->isVisible());
  EXPECT_FALSE(window_->closed());
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(WindowTest, LeavingFromTheLockClosesTheWindow) {
  Messages messages;
  openWindow();
  messages.shown.clear();
  glo::PROTEKSIPASSWORD = "Y";
  glo::PASSWORD = fenum::hashLockPassword("rahasia");
  // The lock window closed without an answer asks again; " &Keluar" and
  // "&Ya" end the program.
  testsupport::runWhenModal([&](QWidget* dialog) {
    // The second handler is for the window that closing the lock dialog brings up.
    testsupport::runWhenModal([&](QWidget* again) {
      // Queued inside the handler, so it answers the question asked after " &Keluar".
      messages.answers = {1};  // "&Ya" to "Keluar dari Tirva ?"
      testsupport::clickButton(again, " &Keluar");
    });
    // Closing the lock dialog without an answer brings up the asking window.
    dialog->close();
  });
  action("PROGRAMPROTEKSITIRVA")->trigger();
  EXPECT_TRUE(window_->closed());
  // Only the leaving question is shown as a box.
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, "Keluar dari Tirva ?");
}

TEST_F(WindowTest, DeleteContactAsksAndRereadsTheContact) {
  Messages messages;
  // The blanks around the name are trimmed in the question.
  addContact(1, " Ani ", "+6281111");
  addContact(2, "Budi", "+6282222");
  openWindow();
  messages.shown.clear();
  framework::RecordListView* list = window_->list(Tab::Contact);

  list->selectRow(0);
  messages.answers = {2};  // "&Tidak"
  // With answer 2 the contact stays.
  find<QPushButton>("HAPUS_KONTAK")->click();
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, "Hapus kontak Ani ?");
  EXPECT_EQ(messages.shown[0].buttons, "&Ya|&Tidak");
  // The default is 2, so an unanswered box keeps the contact.
  EXPECT_EQ(messages.shown[0].defaultButton, 2);
  EXPECT_EQ(recordCount(FileId::CONTACT), 2);

  messages.answers = {1};
  // Answer 1 deletes the contact; the list is reread and Budi is the only row left.
  find<QPushButton>("HAPUS_KONTAK")->click();
  EXPECT_EQ(recordCount(FileId::CONTACT), 1);
  EXPECT_EQ(window_->countText(Tab::Contact), "1");
  EXPECT_EQ(cell(Tab::Contact, 0, 0), "Budi");

  // Deleted behind the list's back: the contact is not found again.
  {
    // The first record, Budi, is removed directly through the file while the list still shows it.
    ledra::FileManager& f = ledra::access(FileId::CONTACT);
    ASSERT_EQ(f.open(), 0);
    ASSERT_TRUE(f.positionStart().ok());
    ASSERT_TRUE(f.next().ok());
    ASSERT_TRUE(f.remove().ok());
    (void)f.close();
    // Still opened once after this close, because the window holds its own open.
    ASSERT_EQ(f.opened(), 1);  // the window's own use
  }
  addContact(3, "Citra", "+6283333");  // the file is not empty
  list->selectRow(0);                  // still shows Budi
  messages.shown.clear();
  messages.answers = {1};
  find<QPushButton>("HAPUS_KONTAK")->click();
  // The question comes first, then the not-found box; Citra remains, so the count stays 1.
  ASSERT_EQ(messages.shown.size(), 2u);
  EXPECT_EQ(messages.shown[1].text, "Data kontak tidak ditemukan.");
  EXPECT_EQ(recordCount(FileId::CONTACT), 1);
}

TEST_F(WindowTest, ADeleteTheDiskRefusesIsReportedAndTheContactStays) {
  Messages messages;
  addContact(1, "Ani", "+6281111");
  addContact(2, "Budi", "+6282222");
  openWindow();
  messages.shown.clear();
  window_->list(Tab::Contact)->selectRow(0);
  auto* hapus = find<QPushButton>("HAPUS_KONTAK");
  // Focus lets Space press the button.
  hapus->setFocus();
  messages.answers = {1};  // "&Ya"
  {
    // Writes are refused only while the keypress runs.
    testsupport::DiskFull full;  // the delete cannot be written
    QTest::keyClick(hapus, Qt::Key_Space);
  }
  // The question, then a warning about the failed write rather than the not-found box.
  ASSERT_EQ(messages.shown.size(), 2u);
  EXPECT_EQ(messages.shown[0].text, "Hapus kontak Ani ?");
  EXPECT_EQ(messages.shown[1].icon, framework::Icon::Warning);
  EXPECT_NE(messages.shown[1].text, "Data kontak tidak ditemukan.");
  EXPECT_EQ(recordCount(FileId::CONTACT), 2);
  EXPECT_EQ(window_->countText(Tab::Contact), "2");
  // The list is unchanged.
  EXPECT_EQ(cell(Tab::Contact, 0, 0), "Ani");
}

TEST_F(WindowTest, TheSmsButtonShowsTheContactsSmsAndRemovesTheCopies) {
  Messages messages;
  addContact(1, "Ani", "+6281111");
  addMessage(FileId::SENT_ITEM, 1, 2010, 1, 1, "+6281111", "satu");
  addMessage(FileId::SENT_ITEM, 2, 2010, 1, 2, "+6282222", "lain");
  addMessage(FileId::SENT_ITEM, 3, 2010, 1, 3, "+6281111", "tiga", 1);
  addMessage(FileId::INBOX, 1, 2010, 1, 4, "+6281111", "masuk");
  openWindow();
  messages.shown.clear();  // no phone here
  window_->list(Tab::Contact)->selectRow(0);
  QString caption;
  std::vector<QString> sent, received;
  bool copiesOnDisk = false;
  testsupport::runWhenModal([&](QWidget* w) {
    caption = w->windowTitle();
    for (const char* name : {"LIST_SENT_ITEM", "LIST_INBOX"}) {
      auto* list = testsupport::child<framework::RecordListView>(w, name);
      // name[5] is 'S' for LIST_SENT_ITEM and 'I' for LIST_INBOX; column 2 holds the text.
      for (int r = 0; r < list->model()->rowCount(); ++r)
        (name[5] == 'S' ? sent : received).push_back(list->model()->index(r, 2).data().toString());
    }
    // The copies exist while the contact window is up.
    copiesOnDisk = std::filesystem::exists(glo::SENT_ITEM_TMP.value()) && std::filesystem::exists(glo::INBOX_TMP.value());
    QTest::keyClick(w, Qt::Key_Escape);
  });
  find<QPushButton>("SMS_KONTAK")->click();
  testsupport::expectNoModalLeft();
  EXPECT_EQ(caption, "SMS Contact - +6281111, Ani");
  // Newest first, so ID 3 comes before ID 1; ID 2 belongs to another number.
  EXPECT_EQ(sent, (std::vector<QString>{"tiga", "satu"}));
  EXPECT_EQ(received, (std::vector<QString>{"masuk"}));
  EXPECT_TRUE(copiesOnDisk);
  // The copy paths start with home_/tmp/tirva/ followed by st or it, following the temp variables
  // SetUp sets.
  EXPECT_EQ(glo::SENT_ITEM_TMP.value().rfind(home_.string() + "/tmp/tirva/st", 0), 0u) << glo::SENT_ITEM_TMP.value();
  EXPECT_EQ(glo::INBOX_TMP.value().rfind(home_.string() + "/tmp/tirva/it", 0), 0u) << glo::INBOX_TMP.value();
  // The copies hold SMS texts: they go with the window.
  EXPECT_FALSE(std::filesystem::exists(glo::SENT_ITEM_TMP.value()));
  EXPECT_FALSE(std::filesystem::exists(glo::INBOX_TMP.value()));
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(WindowTest, SearchDatabaseExportAndDetailOpenFromTheWindow) {
  Messages messages;
  addMessage(FileId::INBOX, 1, 2010, 3, 25, "+6281111", "halo");
  openWindow();
  messages.shown.clear();  // no phone here
  QStringList opened;
  // Each call registers a handler that records the next modal window's name and closes it with
  // Escape, then opens that window.
  auto expectWindow = [&](const std::function<void()>& open) {
    testsupport::runWhenModal([&](QWidget* w) {
      opened << w->objectName();
      QTest::keyClick(w, Qt::Key_Escape);
    });
    open();
  };
  expectWindow([&] { action("EDITMENCARIDATA")->trigger(); });
  expectWindow([&] { action("SMSDATABASESMS")->trigger(); });
  expectWindow([&] { action("FILEEXPORT")->trigger(); });
  window_->showFolder(Tab::Inbox);
  framework::RecordListView* inbox = window_->list(Tab::Inbox);
  inbox->selectRow(0);
  expectWindow([&] {
    const QRect cell = inbox->visualRect(inbox->model()->index(0, 5));
    // The click selects the message cell, and the double click opens its detail.
    QTest::mouseClick(inbox->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(inbox->viewport(), Qt::LeftButton, {}, cell.center());
  });
  testsupport::expectNoModalLeft();
  // The object name of each window, in opening order.
  EXPECT_EQ(opened, (QStringList{"MENCARI_DATA_SMS", "InboxDB", "EXPORT", "DETIL_SMS"}));
  EXPECT_TRUE(messages.shown.empty());
}

// Enter on the highlighted row of each list opens it as a double click
// does: a contact in its form, a message whole, a draft in the composer.
TEST_F(WindowTest, EnterOnARowOpensItInEveryList) {
  Messages messages;
  addContact(1, "Ani", "+6281111");
  // One message in every folder, each with the same number and text.
  for (FileId id : {FileId::INBOX, FileId::SENT_ITEM, FileId::TRASH, FileId::OUTBOX, FileId::DRAFT})
    addMessage(id, 1, 2010, 3, 25, "+6281111", "halo");
  openWindow();
  messages.shown.clear();
  QStringList opened;
  for (Tab tab : {Tab::Contact, Tab::Inbox, Tab::SentItem, Tab::Trash, Tab::Outbox, Tab::Draft}) {
    window_->showFolder(tab);
    framework::RecordListView* list = window_->list(tab);
    ASSERT_TRUE(list->selectRow(0));
    // Key events need the window active and the list focused.
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    list->setFocus();
    testsupport::runWhenModal([&](QWidget* w) {
      opened << w->objectName();
      QTest::keyClick(w, Qt::Key_Escape);
    });
    // Return on the focused list opens the row; a draft opens in the Send_SMSMulti composer.
    testsupport::pressOnFocused(Qt::Key_Return);
  }
  testsupport::expectNoModalLeft();
  EXPECT_EQ(opened, (QStringList{"Update_Kontak", "DETIL_SMS", "DETIL_SMS", "DETIL_SMS", "DETIL_SMS",
                                 "Send_SMSMulti"}));
}

TEST_F(WindowTest, ClosingAsksThenEmptiesAndReleasesThePhone) {
  Messages messages;
  ASSERT_TRUE(phone_->start());
  // Turns the warning on and sets Inbox and Trash to be emptied; Outbox is not set to be emptied
  // here.
  EXPECT_TRUE(fenum::UPDATE_KONFIGURASI("Y", "WARNEMPTY").ok());
  EXPECT_TRUE(fenum::UPDATE_KONFIGURASI("Y", "EMPTYINBOX").ok());
  EXPECT_TRUE(fenum::UPDATE_KONFIGURASI("Y", "EMPTYTRASH").ok());
  addMessage(FileId::INBOX, 1, 2010, 1, 1, "+62811", "a");
  addMessage(FileId::TRASH, 1, 2010, 1, 1, "+62811", "b");
  addMessage(FileId::OUTBOX, 1, 2010, 1, 1, "+62811", "c");
  openWindow();
  messages.answers = {1};  // "&Ya"
  action("FILEEXIT")->trigger();
  EXPECT_TRUE(window_->closed());
  ASSERT_EQ(messages.shown.size(), 1u);
  // Lists only the folders set to be emptied, with Trash named Sampah.
  EXPECT_EQ(messages.shown[0].text, "Program akan mengosongkan data SMS pada : \n\nInbox\nSampah");
  EXPECT_EQ(messages.shown[0].buttons, "&Ya|&Tidak");
  // The default is 2, so nothing is emptied if the box is unanswered.
  EXPECT_EQ(messages.shown[0].defaultButton, 2);
  // The component is released last.
  EXPECT_EQ(calls_.back(), "killSMS()");
  // Every file the window uses is closed.
  for (FileId id : tirva::kWindowFiles) EXPECT_EQ(ledra::access(id).opened(), 0) << static_cast<int>(id);
  EXPECT_EQ(recordCount(FileId::INBOX), 0);
  EXPECT_EQ(recordCount(FileId::TRASH), 0);
  // The outbox keeps its message.
  EXPECT_EQ(recordCount(FileId::OUTBOX), 1);
}

TEST_F(WindowTest, ClosingWithTidakKeepsTheFolders) {
  Messages messages;
  EXPECT_TRUE(fenum::UPDATE_KONFIGURASI("Y", "WARNEMPTY").ok());
  EXPECT_TRUE(fenum::UPDATE_KONFIGURASI("Y", "EMPTYINBOX").ok());
  addMessage(FileId::INBOX, 1, 2010, 1, 1, "+62811", "a");
  openWindow();
  messages.shown.clear();
  // Answer 2, "&Tidak".
  messages.answers = {2};
  // Closing the window directly also asks the question.
  window_->close();
  EXPECT_TRUE(window_->closed());
  EXPECT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(recordCount(FileId::INBOX), 1);
}

TEST_F(WindowTest, EscMinimisesOnlyWhenSetSo) {
  Messages messages;
  // Each setting gets its own window, so the config written first is read when that window opens.
  for (const char* setting : {"T", "Y"}) {
    EXPECT_TRUE(fenum::UPDATE_KONFIGURASI(setting, "ESCMIN").ok());
    openWindow();
    expectNoPhoneBox(messages);
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    QTest::keyClick(window_.get(), Qt::Key_Escape);
    EXPECT_EQ(window_->isMinimized(), std::string(setting) == "Y") << setting;
    EXPECT_FALSE(window_->closed());
    // Destroys the window before the next setting is tried.
    window_.reset();
  }
}

TEST_F(WindowTest, ADamagedDataFileIsReportedAndTheWindowStaysUsable) {
  Messages messages;
  // 4096 bytes that do not form a record file.
  const std::string garbage(4096, '\x5a');
  testsupport::writeFile("data/inbox.dat", garbage);
  std::filesystem::permissions("data/inbox.dat", std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  addContact(1, "Ani", "+6281111");
  openWindow();
  expectNoPhoneBox(messages);
  ASSERT_FALSE(display_.shown.empty());
  // The damage is reported through the error display, not a message box; the only box was the
  // no-phone one.
  EXPECT_NE(display_.shown[0].find("File INBOX could not be opened."), std::string::npos) << display_.shown[0];
  EXPECT_EQ(window_->countText(Tab::Contact), "1");
  window_->showFolder(Tab::Inbox);
  // The damaged inbox shows no rows.
  EXPECT_EQ(window_->model(Tab::Inbox)->rowCount(), 0);
  window_->showFolder(Tab::Contact);
  EXPECT_EQ(cell(Tab::Contact, 0, 0), "Ani");
  window_->close();
  EXPECT_TRUE(window_->closed());
  // Closing writes nothing back into the damaged file.
  EXPECT_EQ(testsupport::readFile("data/inbox.dat"), garbage);  // nothing overwritten
}

// The interactive start: a second instance, the lock at start.
TEST_F(WindowTest, ASecondStartIsRefused) {
  Messages messages;
  // Holds the instance name, so runInteractive sees an instance already running.
  const ledra::UniqueHandle first = ledra::BEGINUNIQUE("tirva.exe");
  ASSERT_NE(first, 0);
  // Returns 0 after showing the one information box.
  EXPECT_EQ(tirva::runInteractive(), 0);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, "Tirva SMS Client sudah aktif.");
  EXPECT_EQ(messages.shown[0].caption, "Tirva");
  EXPECT_EQ(messages.shown[0].icon, framework::Icon::Information);
  // Releases the name.
  EXPECT_EQ(ledra::ENDUNIQUE(first), 0);
}

TEST_F(WindowTest, TheLockAtStartKeepsTheWindowShut) {
  Messages messages;
  // Turns on the lock at start through the config keys, with the hashed password.
  EXPECT_TRUE(fenum::UPDATE_KONFIGURASI("Y", "PROTEKPWD").ok());
  EXPECT_TRUE(fenum::UPDATE_KONFIGURASI(fenum::hashLockPassword("rahasia"), "PWD").ok());
  bool sawMainWindow = false;
  testsupport::runWhenModal([&](QWidget* dialog) {
    // The lock dialog comes before the main window is shown.
    EXPECT_EQ(dialog->objectName(), "LOCK_PROGRAM");
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == "Window_Utama" && w->isVisible()) sawMainWindow = true;
    testsupport::clickButton(dialog, " &Keluar");  // no question at start
  });
  EXPECT_EQ(tirva::runInteractive(), 0);
  EXPECT_FALSE(sawMainWindow);
  EXPECT_TRUE(messages.shown.empty());
  // PASSWORD holds the hash form after start.
  EXPECT_TRUE(fenum::isLockPasswordHash(glo::PASSWORD.value()));
}

TEST_F(WindowTest, TheRightPasswordAtStartOpensTheWindow) {
  Messages messages;
  EXPECT_TRUE(fenum::UPDATE_KONFIGURASI("Y", "PROTEKPWD").ok());
  EXPECT_TRUE(fenum::UPDATE_KONFIGURASI(fenum::hashLockPassword("rahasia"), "PWD").ok());
  testsupport::runWhenModal([&](QWidget* dialog) {
    testsupport::typeInto(dialog, "PASSWORD", "rahasia");
    testsupport::clickButton(dialog, "&OK");
    // Then the main window: close it as soon as it shows.
    QTimer::singleShot(0, [] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "Window_Utama") QTimer::singleShot(50, w, [w] { w->close(); });
    });
  });
  EXPECT_EQ(tirva::runInteractive(), 0);
  // The window opened (and looked for the phone) before it was closed.
  ASSERT_FALSE(messages.shown.empty());
  // The window ran its opening steps before closing, so the first box is the no-phone warning.
  EXPECT_TRUE(messages.shown[0].text.startsWith("Komputer tidak terhubung dengan hardware."));
}

}  // namespace
