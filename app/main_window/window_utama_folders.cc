// The main window's folder commands: the "&Sinkron" pop-up and the inbox
// synchronisation, the "&Hapus" buttons and pop-ups of the folders, the
// Delete key of the trash list, copying and decrypting an inbox message.
// The work is done by ReadSMSFromPhone (inbox_sync.h) and the folder
// operations (folder_operations.h); this file only wires them.
#include <QComboBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>

#include "folder_operations.h"
#include "folder_page.h"
#include "framework/clipboard.h"
#include "framework/record_list_model.h"
#include "framework/record_list_view.h"
#include "window_utama.h"

namespace tirva {
namespace {

// One pop-up entry: the text the user sees and the object name that `choose` hands back, so
// handlers compare stable names rather than visible text.
struct PopupEntry {
  const char* text;
  const char* name;
};

// The menu is parented to `parent`, so Qt deletes it with that widget; each action takes its
// entry's name as object name, which is what the button handlers later compare.
QMenu* popup(QWidget* parent, const char* name, std::initializer_list<PopupEntry> entries) {
  auto* menu = new QMenu(parent);
  menu->setObjectName(name);
  for (const PopupEntry& e : entries) menu->addAction(QString::fromUtf8(e.text))->setObjectName(e.name);
  return menu;
}

// Shows `menu` under the button `under` and returns the name of the entry
// chosen ("" when closed without a choice).
QString choose(QMenu* menu, QWidget* under) {
  // Opens just below the button's bottom-left corner in screen coordinates; when findChild finds
  // no such button the menu opens at the mouse pointer instead.
  const QPoint at = under ? under->mapToGlobal(QPoint(0, under->height())) : QCursor::pos();
  // exec blocks until the menu closes and gives a null action when it is dismissed without a
  // choice.
  QAction* chosen = menu->exec(at);
  return chosen ? chosen->objectName() : QString();
}

}  // namespace

// Builds the folders' pop-ups and the trash Delete key; it needs the trash list to exist, so it
// runs only after the sheet has been built.
void WindowUtama::buildFolderCommands() {
  syncPopup_ = new QMenu(this);
  syncPopup_->setObjectName("POPUP_SINKRON");
  for (const RefreshEntry& e : kRefreshEntries)
    syncPopup_->addAction(QString::fromUtf8(e.text))->setObjectName(e.name);
  // The names differ in case between the inbox and trash pop-ups; the two button handlers compare
  // against exactly these strings, so renaming one means changing both places.
  inboxDeletePopup_ = popup(this, "POPUP_HAPUS_INBOX",
                            {{"Hapus SMS yang dipilih", "Hapus_Record"}, {"Hapus semua SMS", "Hapus_Semua"}});
  trashDeletePopup_ = popup(this, "POPUP_HAPUS_TRASH",
                            {{"Hapus SMS yang dipilih", "hapus_sms"}, {"Hapus semua SMS", "hapus_semua"}});
  // Delete in the trash list deletes the highlighted message for good.
  auto* key = new QShortcut(QKeySequence::Delete, list(Tab::Trash));
  key->setObjectName("KEY_DELETE_TRASH");
  // Fires only while the trash list itself has the focus, so Delete in the other lists and text
  // boxes keeps its normal meaning.
  key->setContext(Qt::WidgetShortcut);
  connect(key, &QShortcut::activated, this, [this] { deleteSelected(Tab::Trash); });
}

std::optional<ledra::RecordBuffer> WindowUtama::selectedRecord(Tab tab) const { return page(tab)->highlighted(); }

void WindowUtama::synchroniseButton() {
  // Returns an empty name when the menu is closed without a choice.
  const QString entry = choose(syncPopup_, findChild<QPushButton*>("SINKRON"));
  // Runs `synchronise` for the refresh entry whose name matches the chosen one.
  for (const RefreshEntry& e : kRefreshEntries)
    if (entry == QString::fromUtf8(e.name)) synchronise(e.kind);
}

// With no phone connected it returns a default outcome and touches nothing; otherwise it clears
// the inbox text box first, reads the memory choice as it stands now, and runs ReadSMSFromPhone
// inside runRoutine, which writes its result into `outcome` by reference.
SyncOutcome WindowUtama::synchronise(int kind) {
  SyncOutcome outcome;
  if (!phone_->IsPhoneConnected()) return outcome;
  page(Tab::Inbox)->textBox()->clear();
  const MemoryChoice memory = memoryChoiceFrom(memory_->currentText().toStdString());
  runRoutine([&] { outcome = ReadSMSFromPhone(*phone_, ui(), memory, kind); });
  list(Tab::Inbox)->setFocus();
  return outcome;
}

void WindowUtama::inboxDeleteButton() {
  const QString entry = choose(inboxDeletePopup_, findChild<QPushButton*>("HAPUS_INBOX"));
  if (entry == QStringLiteral("Hapus_Record")) deleteSelected(Tab::Inbox);
  else if (entry == QStringLiteral("Hapus_Semua")) deleteAllInbox();
}

void WindowUtama::trashDeleteButton() {
  const QString entry = choose(trashDeletePopup_, findChild<QPushButton*>("HAPUS_TRASH"));
  if (entry == QStringLiteral("hapus_sms")) deleteSelected(Tab::Trash);
  else if (entry == QStringLiteral("hapus_semua")) emptyTrashFolder();
}

void WindowUtama::deleteSelected(Tab tab) {
  const std::optional<ledra::RecordBuffer> selected = selectedRecord(tab);
  // A null pointer when nothing is highlighted; the folder operation receives it and decides what
  // to do.
  const ledra::RecordBuffer* chosen = selected ? &*selected : nullptr;
  bool moved = false;
  if (tab == Tab::Inbox) moved = deleteInboxMessage(ui(), chosen);
  else if (tab == Tab::Trash) moved = deleteTrashMessage(ui(), chosen);
  else moved = moveToTrash(ui(), folderFile(tab), chosen);
  // If nothing was deleted or moved, the focus stays where it is.
  if (!moved) return;
  // The inbox is shown again through showFolder, while the other folders only get the focus back
  // on their list.
  if (tab == Tab::Inbox) showFolder(Tab::Inbox);
  else list(tab)->setFocus();
}

void WindowUtama::deleteAllInbox() {
  if (deleteAllInboxMessages(ui())) showFolder(Tab::Inbox);
}

void WindowUtama::emptyTrashFolder() {
  if (emptyTrash(ui())) list(Tab::Trash)->setFocus();
}

// Copies the highlighted inbox message's text field; with nothing highlighted the clipboard is
// left unchanged.
void WindowUtama::copyInboxText() {
  if (const auto record = selectedRecord(Tab::Inbox))
    framework::setClipboardText(QString::fromStdString(record->text(ledra::INB::TEXT)));
}

// Decrypts what the inbox text box currently shows, not the record field, and replaces it only
// when decryptedText yields a value; with no message highlighted it does nothing.
void WindowUtama::decryptInbox() {
  if (!selectedRecord(Tab::Inbox)) return;
  QPlainTextEdit* box = page(Tab::Inbox)->textBox();
  if (const auto text = decryptedText(ui(), box->toPlainText().toStdString()))
    box->setPlainText(QString::fromStdString(*text));
}

}  // namespace tirva
