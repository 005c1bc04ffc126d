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
#include "folder_page.h"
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
  // The name becomes the object name; the hand cursor and margin mark the label as clickable.
  Region(const QString& name, const QString& text, std::function<void()> action, QWidget* parent)
      : QLabel(text, parent), action_(std::move(action)) {
    setObjectName(name);
    setCursor(Qt::PointingHandCursor);
    setMargin(4);
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    // The action runs only when the left button is released inside the label, so pressing and then
    // dragging off it cancels the click; the base handler still runs in every case.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) action_();
    QLabel::mouseReleaseEvent(event);
  }

 private:
  std::function<void()> action_;
};

}  // namespace

// Also creates promptVersi_, promptPhone_ and memory_, which setUp fills right after the layout is
// built, so this must run before those lines.
QWidget* WindowUtama::buildSidePanel() {
  auto* panel = new QWidget(this);
  panel->setObjectName("SIDE_PANEL");
  auto* box = new QVBoxLayout(panel);
  struct R {
    const char* name;
    const char* text;
    std::function<void()> action;
  };
  // The panel shows the regions in this order; the six folder regions switch tabs through
  // showFolder, while the last two open help and the contribution window.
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
  // The title label uses the panel's font, doubled in point size and made bold.
  auto* image = new QLabel(QStringLiteral("Tirva"), panel);
  image->setObjectName("IMAGE");
  QFont big = image->font();
  big.setPointSize(big.pointSize() * 2);
  big.setBold(true);
  image->setFont(big);
  box->addWidget(image);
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
  // memoryChosen compares these exact texts, and setUp selects "Keduanya" by its text, so renaming
  // an item means changing those places too.
  memory_->addItems({QStringLiteral("SIM"), QStringLiteral("Handphone"), QStringLiteral("Keduanya")});
  memoryLabel->setBuddy(memory_);
  box->addWidget(memoryLabel);
  box->addWidget(memory_);
  return panel;
}

// One FolderPage is made for each entry of `commands`, so tabs and pages_ follow that order; the
// Terminal tab comes last and is not a FolderPage, which is how tabChanged tells it apart and
// stops the timer.
QWidget* WindowUtama::buildSheet() {
  sheet_ = new QTabWidget(this);
  framework::addTabKeys(sheet_);
  sheet_->setObjectName("SHEET");
  // Each folder's buttons with their actions, in tab order.
  const std::pair<Tab, std::vector<framework::Command>> commands[] = {
      {Tab::Contact,
       {{"KONTAK_BARU", "Kontak &Baru", "Mencatat kontak baru", [this] { newContact(); }},
       {"EDIT_KONTAK", "E&dit", "Mengubah data kontak", [this] { editContact(); }},
       {"HAPUS_KONTAK", "&Hapus", "Menghapus kontak", [this] { deleteContact(); }},
       {"KIRIM_SMS_KONTAK", "&Kirim SMS", "Kirim SMS", [this] { smsToContact(); }},
       {"SMS_KONTAK", "&SMS", "Menampilkan SMS di Inbox dan Sent Item, untuk Contact yang dipilih",
        [this] { showContactSms(); }}}},
      {Tab::Inbox,
       {{"SINKRON", "&Sinkron", "Sinkronisasi SMS di Inbox dengan Handphone", [this] { synchroniseButton(); }},
       {"BALAS", "Balas", "Balas SMS", [this] { replyInbox(); }},
       {"TERUSKAN", "Teruskan", "Meneruskan SMS", [this] { forwardInbox(); }},
       {"HAPUS_INBOX", "&Hapus", "", [this] { inboxDeleteButton(); }},
       {"COPY_SMS", "Copy SMS", "Copy SMS ke Clipboard", [this] { copyInboxText(); }},
       {"DEKRIPSI", "Dekripsi", "Dekripsi SMS.", [this] { decryptInbox(); }, Qt::Key_F2}}},
      {Tab::SentItem,
       {{"TERUSKAN_SENT_ITEM", "&Teruskan", "Meneruskan SMS ke kontak lain", [this] { forwardSentItem(); }},
       {"HAPUS_SENT_ITEM", "&Hapus", "Menghapus SMS dari Sent Item", [this] { deleteSelected(Tab::SentItem); }}}},
      {Tab::Draft,
       {{"KIRIM_DRAFT", "&Kirim SMS", "Mengirim SMS", [this] { sendDraft(); }},
       {"EDIT_DRAFT", "&Edit SMS", "Mengedit SMS sebelum dikirim", [this] { editDraft(); }},
       {"HAPUS_DRAFT", "&Hapus", "Menghapus SMS dari Draft", [this] { deleteSelected(Tab::Draft); }}}},
      {Tab::Trash,
       {{"HAPUS_TRASH", "&Hapus", "Menghapus SMS dari Trash", [this] { trashDeleteButton(); }}}},
      {Tab::Outbox,
       {{"KIRIM_OUTBOX", "&Kirim SMS", "Mengirim SMS", [this] { sendOutbox(); }},
       {"KIRIM_SEMUA_OUTBOX", "&Kirim Semua SMS", "Mengirim SMS", [this] { sendAllOutbox(); }},
       {"HAPUS_OUTBOX", "&Hapus", "Menghapus SMS dari Outbox", [this] { deleteSelected(Tab::Outbox); }}}},
  };
  for (const auto& [tab, buttons] : commands) {
    // The page receives its folder's definition and its buttons; the tab title comes from the
    // folder's title.
    auto* page = new FolderPage(folder(tab), buttons, sheet_);
    // pages_ is the list that buildLists and closeFiles walk to open and close every folder page.
    pages_.push_back(page);
    sheet_->addTab(page, QString::fromUtf8(page->folder().title));
  }
  // Kept in terminal_ so that showFolder can fall back to it when a tab has no folder page.
  terminal_ = buildTerminalTab();
  terminal_->setObjectName("TAB_TERMINAL");
  sheet_->addTab(terminal_, QStringLiteral("Terminal"));
  return sheet_;
}

// Builds the Terminal tab from a command line, an Execute button and a read-only answer box; both
// the button and Enter in the command line call executeTerminalCommand. It uses sheet_ as the
// parent, so sheet_ must already be set.
QWidget* WindowUtama::buildTerminalTab() {
  auto* page = new QWidget(sheet_);
  auto* box = new QVBoxLayout(page);
  auto* row = new QHBoxLayout;
  auto* prompt = new QLabel(QStringLiteral("AT Command : "), page);
  atCommand_ = new QLineEdit(page);
  atCommand_->setObjectName("AT_COMMAND");
  // A command is capped at 100 characters.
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
  connect(atCommand_, &QLineEdit::returnPressed, this, [this] { executeTerminalCommand(); });
  return page;
}

}  // namespace tirva
