// The entries of an update form bound to the fields of one record file.
//
// addEntry() makes a labelled entry for a field: the label is the entry's
// buddy (its mnemonic focuses the entry, a screen reader announces it), the
// entry is named as the control ("LOC:NAMA") and takes at most the field's
// width in characters. load() copies a record's fields into the entries,
// store() the entries into a record (texts as typed), clear() empties them.
// Enter in an entry moves to the next control as Tab does; Enter on a button
// presses that button (framework::commandButton sets no default button).
//
//   framework::FormBinding form(ledra::FileId::GRUP_KONTAK);
//   form.addEntry(grid, "Deskripsi :", "LOC:NAMA_GRUP", ledra::GRPKONT::NAMA_GRUP);
//   ...
//   ledra::FileManager& f = ledra::access(ledra::FileId::GRUP_KONTAK);
//   form.store(f.buffer());
//
// Reading the record again by its key before changing it is ledra::fetch
// (ledra/numbering.h), the new record number ledra::nextHighestNumber.
#pragma once

#include <QObject>
#include <QString>
#include <vector>

#include "ledra/layout.h"
#include "ledra/record_buffer.h"

class QFormLayout;
class QLineEdit;

namespace framework {

class FormBinding : public QObject {
 public:
  explicit FormBinding(ledra::FileId file, QObject* parent = nullptr);

  // A row "label  entry" in `form`; the entry's parent is the form's widget.
  QLineEdit* addEntry(QFormLayout* form, const QString& label, const QString& objectName, ledra::Field field);
  // Binds an entry made elsewhere to `field` (width and Enter as Tab).
  void bind(QLineEdit* entry, ledra::Field field);

  void load(const ledra::RecordBuffer& record);
  void store(ledra::RecordBuffer& record) const;
  void clear();
  QLineEdit* entry(ledra::Field field) const;

 private:
  struct Bound {
    QLineEdit* entry;
    ledra::Field field;
  };
  ledra::FileId file_;
  std::vector<Bound> bound_;
};

// Makes Enter in `entry` move the focus on as Tab does.
void enterMovesOn(QLineEdit* entry);

}  // namespace framework
