// An entry bound to a column of a record list: typing narrows the list to
// the records whose field contains the text (Mode::Narrow), or moves the
// selection to the first record whose field starts with the text
// (Mode::Locate, the list's locator). Letter case is ignored for ASCII
// letters. The entry reacts as the user types; an empty text shows every
// record (Narrow) or leaves the selection where it is (Locate). After
// narrowing, the first match is highlighted.
//
// setApplyOnAccept(true) makes it react only when the entry is accepted:
// Enter (which it takes, so a dialog's default button is not pressed) or
// leaving the field. setSignificantChars(n) lets only the first n
// characters of the text count.
#pragma once

#include <QLineEdit>
#include <QPointer>
#include <string>

#include "framework/record_list_view.h"

namespace framework {

class FilterEntry : public QLineEdit {
  Q_OBJECT
 public:
  enum class Mode { Narrow, Locate };

  // `field` is a field of the list's file ("CON:NAMA").
  FilterEntry(RecordListView* list, std::string field, Mode mode, QWidget* parent = nullptr);

  Mode mode() const { return mode_; }
  const std::string& field() const { return field_; }

  void setApplyOnAccept(bool onAccept) { onAccept_ = onAccept; }
  void setSignificantChars(int chars) { significant_ = chars; }
  // Applies the current text now.
  void applyNow() { apply(text()); }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void apply(const QString& text);

  QPointer<RecordListView> list_;
  std::string field_;
  Mode mode_;
  bool onAccept_ = false;
  int significant_ = 0;  // 0: all
};

}  // namespace framework
