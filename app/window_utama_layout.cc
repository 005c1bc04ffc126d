// The main window's layout: side panel, the sheet with its folder tabs and
// the Terminal tab, the status bar.
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "fenum/windows.h"
#include "framework/commands.h"
#include "framework/fonts.h"
#include "framework/help.h"
#include "framework/record_list_view.h"
#include "framework/status.h"
#include "framework/tab_keys.h"
#include "window_utama.h"

namespace tirva {
namespace {

// A side-panel region: a text with a hand cursor that runs its action when
// clicked.
class Region : public QLabel {
 public:
  // The action is moved in. The name becomes the object name, e.g. REGION_INBOX, and the text is
  // what the label shows.
  Region(const QString& name, const QString& text, std::function<void()> action, QWidget* parent)
      : QLabel(text, parent), action_(std::move(action)) {
    setObjectName(name);
    setCursor(Qt::PointingHandCursor);
    setMargin(4);
  }

 protected:
  // The action runs only when the left button is released inside the label, so dragging off the
  // label before release cancels it. The base handler still runs afterwards.
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) action_();
    QLabel::mouseReleaseEvent(event);
  }

 private:
  std::function<void()> action_;
};

}  // namespace

// Builds the left panel from top to bottom: a large title, one clickable region per entry, a
// stretch, the version and phone prompts, and the SMS memory choice. The prompts and the memory
// box are kept in members so that other methods can reach them.
QWidget* WindowUtama::buildSidePanel() {
  auto* panel = new QWidget(this);
  panel->setObjectName("SIDE_PANEL");
  auto* box = new QVBoxLayout(panel);
  struct R {
    const char* name;
    const char* text;
    std::function<void()> action;
  };
  // Each of the six folder regions calls showFolder, which switches the sheet's tab and focuses
  // its list. The help and Kontribusi Balik regions do not touch the sheet.
  const R regions[] = {
      {"REGION_CONTACT", "Contact", [this] { showFolder(Tab::Contact); }},
      {"REGION_INBOX", "Inbox", [this] { showFolder(Tab::Inbox); }},
      {"REGION_SENT_ITEM", "Sent Item", [this] { showFolder(Tab::SentItem); }},
      {"REGION_DRAFT", "Draft", [this] { showFolder(Tab::Draft); }},
      {"REGION_TRASH", "Trash", [this] { showFolder(Tab::Trash); }},
      {"REGION_OUTBOX", "Outbox", [this] { showFolder(Tab::Outbox); }},
      {"REGION_HELP", "Bantuan", [] { framework::showHelp(QStringLiteral("Pengantar.htm")); }},
      {"REGION_DONASI", "Kontribusi Balik", [] { fenum::KONTRIBUSI_BALIK(); }},
  };
  auto* image = new QLabel(QStringLiteral("Tirva"), panel);
  image->setObjectName("IMAGE");
  QFont big = image->font();
  // Doubles the inherited point size, e.g. 9 pt becomes 18 pt.
  big.setPointSize(big.pointSize() * 2);
  big.setBold(true);
  image->setFont(big);
  box->addWidget(image);
  // Each region is parented to the panel, so it is deleted with it. The action is copied, because
  // the table is const.
  for (const R& r : regions) box->addWidget(new Region(r.name, r.text, r.action, panel));
  box->addStretch(1);

  promptVersi_ = new QLabel(panel);
  promptVersi_->setObjectName("PROMPT_VERSI");
  box->addWidget(promptVersi_);
  promptPhone_ = new QLabel(panel);
  promptPhone_->setObjectName("PROMPT_PHONE");
  // Wide enough for the longest state text, so it is never cut.
  promptPhone_->setMinimumWidth(
      promptPhone_->fontMetrics().horizontalAdvance(QStringLiteral("Mengecek keberadaan hardware.......")) + 8);
  box->addWidget(promptPhone_);

  auto* memoryLabel = new QLabel(QStringLiteral("Memory :"), panel);
  memory_ = new QComboBox(panel);
  memory_->setObjectName("STR_MEMORY_SMS");
  memory_->setToolTip(QStringLiteral("Memory SMS tersimpan"));
  // The receiving hooks read the item text through currentText, not its position, so renaming an
  // item changes what they get.
  memory_->addItems({QStringLiteral("SIM"), QStringLiteral("Handphone"), QStringLiteral("Keduanya")});
  // Links the label to the box for accessibility. The label has no & mnemonic, so no key moves
  // focus through it.
  memoryLabel->setBuddy(memory_);
  box->addWidget(memoryLabel);
  box->addWidget(memory_);
  return panel;
}

// Builds one folder tab: the record list, an optional read-only text box when textField is given,
// and a button row that ends in a count label. The widgets are stored in lists_, texts_ and
// counts_ at the tab's enum value. A tab without a text field leaves its texts_ slot untouched,
// and showCurrentText returns early on that slot when it is null.
QWidget* WindowUtama::folderPage(Tab tab, const std::vector<framework::Command>& commands, const char* textField) {
  const int i = static_cast<int>(tab);
  auto* page = new QWidget(sheet_);
  auto* box = new QVBoxLayout(page);
  auto* list = new framework::RecordListView(page);
  lists_[i] = list;
  // Stretch 3 against 1 gives the list about three quarters of the spare height, e.g. 300 of 400
  // pixels.
  box->addWidget(list, 3);
  if (textField) {
    auto* text = new QPlainTextEdit(page);
    text->setObjectName(textField);
    text->setReadOnly(true);
    texts_[i] = text;
    box->addWidget(text, 1);
  }
  auto* row = new QHBoxLayout;
  for (const framework::Command& c : commands) row->addWidget(framework::commandButton(page, c));
  // The stretch pushes the count label to the right end of the button row.
  row->addStretch(1);
  counts_[i] = new QLabel(page);
  row->addWidget(counts_[i]);
  box->addLayout(row);
  return page;
}

// Creates the tab widget, adds the six folder tabs in table order, and adds Terminal last.
// tabChanged casts the tab index straight to Tab, and showFolder casts back, so the table order
// must match the Tab values.
QWidget* WindowUtama::buildSheet() {
  sheet_ = new QTabWidget(this);
  framework::addTabKeys(sheet_);
  sheet_->setObjectName("SHEET");
  using C = std::vector<framework::Command>;
  struct T {
    Tab tab;
    const char* name;
    const char* title;
    const char* list;
    const char* countName;
    C commands;
    const char* text;
  };
  // Each folder's buttons with their actions; a command without an action
  // belongs to a routine the program does not have yet.
  const T tabs[] = {
      {Tab::Contact, "TAB_CONTACT", "Contact", "LIST_CONTACT", "COUNT_CONTACT",
       {{"KONTAK_BARU", "Kontak &Baru", "Mencatat kontak baru", [this] { newContact(); }},
        {"EDIT_KONTAK", "E&dit", "Mengubah data kontak", [this] { editContact(); }},
        {"HAPUS_KONTAK", "&Hapus", "Menghapus kontak", [this] { deleteContact(); }},
        {"KIRIM_SMS_KONTAK", "&Kirim SMS", "Kirim SMS", [this] { smsToContact(); }},
        {"SMS_KONTAK", "&SMS", "Menampilkan SMS di Inbox dan Sent Item, untuk Contact yang dipilih",
         [this] { showContactSms(); }}},
       nullptr},
      {Tab::Inbox, "TAB_INBOX", "Inbox", "LIST_INBOX", "COUNT_INBOX",
       {{"SINKRON", "&Sinkron", "Sinkronisasi SMS di Inbox dengan Handphone", [this] { synchroniseButton(); }},
        {"BALAS", "Balas", "Balas SMS", [this] { replyInbox(); }},
        {"TERUSKAN", "Teruskan", "Meneruskan SMS", [this] { forwardInbox(); }},
        {"HAPUS_INBOX", "&Hapus", "", [this] { inboxDeleteButton(); }},
        {"COPY_SMS", "Copy SMS", "Copy SMS ke Clipboard", [this] { copyInboxText(); }},
        {"DEKRIPSI", "Dekripsi", "Dekripsi SMS.", [this] { decryptInbox(); }, Qt::Key_F2}},
       "INB_TEXT"},
      {Tab::SentItem, "TAB_SENT_ITEM", "Sent Item", "LIST_SENT_ITEM", "COUNT_SENT_ITEM",
       {{"TERUSKAN_SENT_ITEM", "&Teruskan", "Meneruskan SMS ke kontak lain", [this] { forwardSentItem(); }},
        {"HAPUS_SENT_ITEM", "&Hapus", "Menghapus SMS dari Sent Item", [this] { deleteSelected(Tab::SentItem); }}},
       "SITEM_TEXT"},
      {Tab::Draft, "TAB_DRAFT", "Draft", "LIST_DRAFT", "COUNT_DRAFT",
       {{"KIRIM_DRAFT", "&Kirim SMS", "Mengirim SMS", [this] { sendDraft(); }},
        {"EDIT_DRAFT", "&Edit SMS", "Mengedit SMS sebelum dikirim", [this] { editDraft(); }},
        {"HAPUS_DRAFT", "&Hapus", "Menghapus SMS dari Draft", [this] { deleteSelected(Tab::Draft); }}},
       "DRF_TEXT"},
      {Tab::Trash, "TAB_TRASH", "Trash", "LIST_TRASH", "COUNT_TRASH",
       {{"HAPUS_TRASH", "&Hapus", "Menghapus SMS dari Trash", [this] { trashDeleteButton(); }}},
       "TRSH_TEXT"},
      {Tab::Outbox, "TAB_OUTBOX", "Outbox", "LIST_OUTBOX", "COUNT_OUTBOX",
       {{"KIRIM_OUTBOX", "&Kirim SMS", "Mengirim SMS", [this] { sendOutbox(); }},
        {"KIRIM_SEMUA_OUTBOX", "&Kirim Semua SMS", "Mengirim SMS", [this] { sendAllOutbox(); }},
        {"HAPUS_OUTBOX", "&Hapus", "Menghapus SMS dari Outbox", [this] { deleteSelected(Tab::Outbox); }}},
       "OUTB_TEXT"},
  };
  // folderPage fills lists_ and counts_ for this tab, so both can be named right after it returns.
  for (const T& t : tabs) {
    QWidget* page = folderPage(t.tab, t.commands, t.text);
    page->setObjectName(t.name);
    lists_[static_cast<int>(t.tab)]->setObjectName(t.list);
    // A screen reader names each list and count after its folder.
    lists_[static_cast<int>(t.tab)]->setAccessibleName(QString::fromUtf8(t.title));
    counts_[static_cast<int>(t.tab)]->setObjectName(t.countName);
    // e.g. the Inbox count is described as "Jumlah Inbox".
    counts_[static_cast<int>(t.tab)]->setAccessibleDescription(QStringLiteral("Jumlah ") + QString::fromUtf8(t.title));
    sheet_->addTab(page, t.title);
  }
  // Added after every folder tab, so its index is one past the last folder.
  QWidget* terminal = buildTerminalTab();
  terminal->setObjectName("TAB_TERMINAL");
  sheet_->addTab(terminal, QStringLiteral("Terminal"));
  return sheet_;
}

// Builds the AT command row (label, field and Execute button) above a read-only answer box, both
// in a fixed-width font.
QWidget* WindowUtama::buildTerminalTab() {
  auto* page = new QWidget(sheet_);
  auto* box = new QVBoxLayout(page);
  auto* row = new QHBoxLayout;
  auto* prompt = new QLabel(QStringLiteral("AT Command : "), page);
  atCommand_ = new QLineEdit(page);
  atCommand_->setObjectName("AT_COMMAND");
  // Typing stops at 100 characters, and longer pasted text is cut to that length.
  atCommand_->setMaxLength(100);
  atCommand_->setFont(framework::fixedFont());
  prompt->setBuddy(atCommand_);
  auto* execute = framework::commandButton(
      page, {"EXECUTE", QStringLiteral("E&xecute"), QStringLiteral("Kirim perintah AT ke handphone"),
             [this] { executeTerminalCommand(); }});
  row->addWidget(prompt);
  row->addWidget(atCommand_, 1);
  row->addWidget(execute);
  box->addLayout(row);
  atAnswer_ = new QPlainTextEdit(page);
  atAnswer_->setObjectName("AT_ANSWER");
  atAnswer_->setReadOnly(true);
  atAnswer_->setFont(framework::fixedFont());
  box->addWidget(atAnswer_, 1);
  // Enter in the field runs the same routine as the Execute button, so a command can be sent
  // without the mouse.
  connect(atCommand_, &QLineEdit::returnPressed, this, [this] { executeTerminalCommand(); });
  return page;
}

}  // namespace tirva
