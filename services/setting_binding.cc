/*
 * Keeps an ordered list of setting, load and value triples. load() hands each load function its
 * stored text, and save() walks the same order, writing each value and then its global. save()
 * stops at the first failed write and returns its status, so earlier settings stay written and
 * later ones are untouched. Check boxes map to "Y" or the setting's off text, line edits to their
 * text, and combo boxes to item data.
 */
#include "fenum/setting_binding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace fenum {

void SettingBindings::bind(const Setting& setting, Load load, Value value) {
  bindings_.push_back({&setting, std::move(load), std::move(value)});
}

void SettingBindings::bind(QCheckBox* box, const Setting& setting) {
  bind(
      setting, [box](const std::string& stored) { box->setChecked(stored == "Y"); },
      [box, &setting] { return box->isChecked() ? std::string("Y") : std::string(setting.offText()); });
}

void SettingBindings::bind(QLineEdit* entry, const Setting& setting) {
  bind(
      setting, [entry](const std::string& stored) { entry->setText(QString::fromStdString(stored)); },
      [entry] { return entry->text().toStdString(); });
}

void SettingBindings::bind(QComboBox* list, const Setting& setting) {
  bind(
      setting, [list](const std::string& stored) { selectValue(list, QString::fromStdString(stored)); },
      [list] { return list->currentIndex() < 0 ? std::string() : list->currentData().toString().toStdString(); });
}

void SettingBindings::load() const {
  for (const Binding& b : bindings_) b.load(GET_KONFIGURASI(*b.setting));
}

ledra::Status SettingBindings::save() const {
  for (const Binding& b : bindings_) {
    const std::string value = b.value();
    if (ledra::Status s = UPDATE_KONFIGURASI(value, *b.setting); !s.ok()) return s;
    setGlobal(*b.setting, value);
  }
  return ledra::Status::Ok();
}

// An empty value clears the selection. A value not among the items is appended as a new item, so
// an unknown stored value survives a later save.
void selectValue(QComboBox* list, const QString& value) {
  if (value.isEmpty()) {
    list->setCurrentIndex(-1);
    return;
  }
  int at = list->findData(value);
  if (at < 0) {
    list->addItem(value, value);
    at = list->count() - 1;
  }
  list->setCurrentIndex(at);
}

}  // namespace fenum
