/*
 * Ties QLineEdit entries in a form to the fields of one ledra file. Each entry is registered with
 * its field, limited to the field's text length and made to move on at Enter. load copies a record
 * buffer's fields into the entries, and store writes them back: text fields as typed, number
 * fields parsed as integers. Entries are matched to fields by field index alone, so one
 * FormBinding serves one file.
 */
#include "framework/form_binding.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "ledra/module.h"

namespace framework {
namespace {

// Moves the focus on when Enter is pressed in the entry it watches.
class EnterAsTab : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Only a plain Return or keypad Enter counts; with Ctrl, Alt or Shift held, the key passes
    // through unchanged.
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || key->modifiers() & ~Qt::KeypadModifier)
      return false;
    // A Tab in its place: leaving the field runs what focus-out does (the
    // "+62" rule, a filter), as Tab would.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(watched, &tab);
    // Returning true swallows the Enter, so the entry itself never sees it.
    return true;
  }
};

}  // namespace

void enterMovesOn(QLineEdit* entry) { entry->installEventFilter(new EnterAsTab(entry)); }

FormBinding::FormBinding(ledra::FileId file, QObject* parent) : QObject(parent), file_(file) {}

QLineEdit* FormBinding::addEntry(QFormLayout* form, const QString& label, const QString& objectName,
                                 ledra::Field field) {
  auto* entry = new QLineEdit(form->parentWidget());
  entry->setObjectName(objectName);
  auto* prompt = new QLabel(label, form->parentWidget());
  prompt->setBuddy(entry);
  form->addRow(prompt, entry);
  bind(entry, field);
  return entry;
}

void FormBinding::bind(QLineEdit* entry, ledra::Field field) {
  // at() throws std::out_of_range for a field index past the file's declared fields.
  const ledra::FieldDecl& f = ledra::declaration(file_).fields.at(field.index);
  if (f.isText()) entry->setMaxLength(f.maxChars);
  enterMovesOn(entry);
  bound_.push_back({entry, field});
}

void FormBinding::load(const ledra::RecordBuffer& record) {
  for (const Bound& b : bound_) b.entry->setText(QString::fromStdString(record.text(b.field)));
}

void FormBinding::store(ledra::RecordBuffer& record) const {
  for (const Bound& b : bound_) {
    const ledra::FieldDecl& f = record.declaration().fields.at(b.field.index);
    // Number fields are trimmed and then parsed; text that is not a whole integer gives
    // toLongLong's 0, so "12a" stores 0.
    if (f.isText())
      record.setText(b.field, b.entry->text().toStdString());
    else
      record.setNumber(b.field, b.entry->text().trimmed().toLongLong());
  }
}

void FormBinding::clear() {
  for (const Bound& b : bound_) b.entry->clear();
}

// Linear search by field index; null when that field was never bound.
QLineEdit* FormBinding::entry(ledra::Field field) const {
  for (const Bound& b : bound_)
    if (b.field.index == field.index) return b.entry;
  return nullptr;
}

}  // namespace framework
