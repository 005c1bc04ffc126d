// The list control of the record lists: a QTableView preset for a
// RecordListModel.
//
// One row is selected at a time (whole rows); hidden columns have zero width
// and cannot be dragged open; a column is as wide as its width in characters
// of the list's font. Clicking a header sorts by that column ascending, a
// second click on the same header descending, and so on; with
// rememberSort() each click is saved in the INI file and the saved sort is
// restored at once. A large file's rows beyond the model's first step are
// listed right after the first paint, and before Ctrl+End, Page Down or Down
// moves:
//
//   auto* list = new framework::RecordListView(this);
//   list->setObjectName("LIST_INBOX");
//   list->setRecordModel(inboxModel);
//   list->rememberSort(ledra::iniObject(), "Window_Utama", 2);
#pragma once

#include <QPointer>
#include <QTableView>
#include <cstdint>

#include "framework/record_list_model.h"

namespace ledra {
class IniFile;
}

namespace framework {

class RecordListView : public QTableView {
  Q_OBJECT
 public:
  explicit RecordListView(QWidget* parent = nullptr);

  // The view does not own the model (give it a parent).
  void setRecordModel(RecordListModel* model);
  RecordListModel* recordModel() const { return model_; }

  // Restores the sort saved under section/"SortHeader_<controlNumber>" and
  // saves every later header sort there. `ini` must outlive the view.
  void rememberSort(ledra::IniFile* ini, const QString& section, int controlNumber);

  // The current row (-1 when none), the rowid of the current record (0 when
  // none), and selecting a row or a record (false when it is not listed).
  int currentRow() const;
  std::int64_t currentRowid() const;
  bool selectRow(int row);
  // The full record of the current row into `out` (a buffer of the list's
  // file); false when no row is current or it cannot be read.
  bool currentRecord(ledra::RecordBuffer& out) const;
  bool selectRowid(std::int64_t rowid);

  // Rereads the model after the window changed the file. The current record
  // stays selected when it still exists; otherwise the row at the same
  // position (or the last row) is selected.
  void refresh();

 signals:
  // The current row changed (rowid 0 when none).
  void currentRecordChanged(std::int64_t rowid);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void onHeaderClicked(int column);
  void applyColumns();
  void setCurrent(int row, bool scroll);

  QPointer<RecordListModel> model_;
  ledra::IniFile* ini_ = nullptr;
  QString section_;
  int controlNumber_ = 0;
  bool listAllPosted_ = false;
  int keptRow_ = -1, keptScroll_ = 0;  // the place kept while the rest is listed
};

}  // namespace framework
