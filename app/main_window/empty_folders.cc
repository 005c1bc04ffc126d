/*
 * Empties the SMS record files chosen by the exit settings. One table pairs each setting with its
 * folder's name and file, and both the question text and the emptying walk that table.
 * emptyFoldersOnClose joins the two behind the optional warning.
 */
#include "empty_folders.h"

#include "ledra/globals.h"
#include "ledra/module.h"

namespace tirva {
namespace {

namespace glo = ledra::glo;

struct Folder {
  const ledra::BoundedText* setting;
  const char* name;
  ledra::FileId file;
};

// In the order the question lists them.
const Folder kFolders[] = {
    {&glo::EMPTY_INBOX, "Inbox", ledra::FileId::INBOX},
    {&glo::EMPTY_TERKIRIM, "Terkirim", ledra::FileId::SENT_ITEM},
    {&glo::EMPTY_DRAFT, "Draft", ledra::FileId::DRAFT},
    {&glo::EMPTY_TRASH, "Sampah", ledra::FileId::TRASH},
};

// Empties the file only after a good beginBatch. The flush is still attempted after a failed begin
// or empty, and its own failure also makes the result false. The file is closed whatever happened.
bool emptyFile(ledra::FileId id) {
  ledra::FileManager& f = ledra::access(id);
  if (f.open() != 0) return false;
  bool ok = f.beginBatch().ok();
  ok = ok && f.empty().ok();
  ok = f.flush().ok() && ok;
  (void)f.close();
  return ok;
}

}  // namespace

std::string emptyFoldersQuestion() {
  std::string text = "Program akan mengosongkan data SMS pada : \n";
  for (const Folder& f : kFolders)
    if (f.setting->isOn()) text += std::string("\n") + f.name;
  return text;
}

bool EmptyFolders() {
  bool ok = true;
  for (const Folder& f : kFolders)
    if (f.setting->isOn()) ok = emptyFile(f.file) && ok;
  return ok;
}

bool emptyFoldersOnClose(const std::function<int(const std::string& question)>& ask) {
  if (glo::WARNING_EMPTY.isOn() && ask(emptyFoldersQuestion()) != 1) return false;
  (void)EmptyFolders();
  return true;
}

}  // namespace tirva
