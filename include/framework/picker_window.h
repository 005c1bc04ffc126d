// The picker: a modal window that lets the user choose one record of a file
// and gives its number back to the caller (the contact and group pickers).
//
// A sheet of tabs, each with a locator entry bound to one field and an order
// (a key); a search icon; the list ("Browsing Records"); "&Pilih" and
// "&Batal". The entry of the current tab narrows the list, when the entry is
// accepted (Enter or leaving it), to the records whose field contains the
// typed text anywhere, letter case ignored (the first 39 characters count);
// an empty entry shows all. Bringing a tab to the front switches to its
// order and its entry's filter. Header clicks sort, not remembered.
// "&Pilih" or a double click takes the highlighted row's number and closes;
// "&Batal", Esc or closing the window leaves the result 0. On an empty list
// "&Pilih" gives the number of a blank record, 0.
//
//   std::int32_t CARI_GRUP() {
//     return framework::runPicker(groupPickerSpec(), "CARI_GRUP");
//   }
#pragma once

#include <QDialog>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/record_list_model.h"

class QTabWidget;

namespace framework {

class FilterEntry;
class RecordListView;

struct PickerTab {
  QString title;        // " &Nama"
  const char* entryName;  // object name of its entry: "CON:NAMA"
  std::string field;    // the field its entry narrows: "CON:NAMA"
  QString order;        // the key whose order it shows: "CON:INAMA"
  int entryChars;       // the entry's width in characters
};

struct PickerSpec {
  ledra::FileId file;
  const char* name;     // object name of the window: "CARI_KONTAK"
  QString caption;      // "Mencari Kontak......."
  std::vector<Column> columns;
  std::vector<PickerTab> tabs;
  std::string resultField;  // "CON:NO"
  QString helpTopic;
};

class PickerWindow : public QDialog {
 public:
  // The file must be open (runPicker opens it).
  explicit PickerWindow(const PickerSpec& spec, QWidget* parent = nullptr);

  // The chosen number; 0 until "&Pilih".
  std::int32_t result() const { return result_; }

  RecordListView* list() const { return list_; }
  QTabWidget* sheet() const { return sheet_; }
  FilterEntry* entry(int tab) const { return entries_.at(tab); }

 private:
  void tabChosen(int tab);
  void choose();

  PickerSpec spec_;
  RecordListModel* model_;
  RecordListView* list_;
  QTabWidget* sheet_;
  std::vector<FilterEntry*> entries_;
  std::int32_t result_ = 0;
};

// The picker procedure: opens the picker's record file, runs the window under
// `procedure`, closes the file and returns the chosen number (0 when none).
std::int32_t runPicker(const PickerSpec& spec, const QString& procedure);

}  // namespace framework
