// One folder tab of the main window: the list over the folder's record
// file, the text box of the highlighted message (message folders), the
// row of command buttons and the count prompt. Built from a row of the
// folder table (folders.h) and the window's commands for it.
//
// Two steps, since the columns read settings the window loads after
// building its controls: the constructor makes the controls, open() gives
// the list its model, order and remembered sort. close() lets the model go
// before the window closes the record files.
//
// UI thread only.
#pragma once

#include <QWidget>
#include <optional>
#include <vector>

#include "folders.h"
#include "framework/commands.h"
#include "ledra/record_buffer.h"

class QLabel;
class QPlainTextEdit;

namespace framework {
class RecordListModel;
class RecordListView;
}  // namespace framework

namespace tirva {

class FolderPage : public QWidget {
  Q_OBJECT
 public:
  FolderPage(const Folder& folder, const std::vector<framework::Command>& commands, QWidget* parent);

  const Folder& folder() const { return folder_; }
  Tab tab() const { return folder_.tab; }
  framework::RecordListView* list() const { return list_; }
  framework::RecordListModel* model() const { return model_; }
  // The text box of the highlighted message; nullptr for Contact.
  QPlainTextEdit* textBox() const { return text_; }
  QString countText() const;

  void open();
  void close();

  // The highlighted record, read in full; nothing when no row is.
  std::optional<ledra::RecordBuffer> highlighted() const;
  // Rereads the list after the file changed, then the count and the text.
  void refresh();
  // The count prompt from the file's record count.
  void updateCount();
  // The text box from the highlighted message.
  void showText();

 private:
  const Folder& folder_;
  framework::RecordListView* list_ = nullptr;
  framework::RecordListModel* model_ = nullptr;
  QLabel* count_ = nullptr;
  QPlainTextEdit* text_ = nullptr;
};

}  // namespace tirva
