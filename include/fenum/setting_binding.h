// Controls of a settings window bound to the typed settings of the key table
// (fenum/config.h), the way a form binds entries to record fields: the
// window binds each control once, load() fills every control from the
// store, save() writes each setting in the order bound and puts it into its
// global. A tab built in a file of its own takes the window's bindings and
// binds its controls there.
//
//   fenum::SettingBindings bindings;
//   bindings.bind(emptyInbox, fenum::settings::EMPTYINBOX);  // check box: "Y" or the setting's off text
//   bindings.bind(keyWord, fenum::settings::ENKRIPSISMS);    // line entry: its text
//   bindings.bind(stopBits, fenum::settings::STOPBITS);      // drop-down: the chosen entry's data
//   bindings.bind(fenum::settings::PWD, [](const std::string& stored) { ... },
//                 [] { return std::string(...); });          // anything else: two functions
//   bindings.load();
//   if (ledra::Status s = bindings.save(); !s.ok()) framework::warnStoreError(s);
#pragma once

#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "fenum/config.h"
#include "ledra/record_errors.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace fenum {

class SettingBindings {
 public:
  using Load = std::function<void(const std::string& stored)>;
  using Value = std::function<std::string()>;

  void bind(const Setting& setting, Load load, Value value);
  void bind(QCheckBox* box, const Setting& setting);
  void bind(QLineEdit* entry, const Setting& setting);
  // The entry whose data is the stored value is chosen. A value the list
  // does not hold (a device path written by hand) is added as an entry of
  // its own, so saving keeps it; an empty value leaves no choice, saved as
  // the empty text.
  void bind(QComboBox* list, const Setting& setting);

  // Every bound control from its stored value (GET_KONFIGURASI).
  void load() const;
  // Writes every setting in the order bound (UPDATE_KONFIGURASI) and sets its
  // global after its write. Stops at the first write that fails and returns
  // its status: ok means every setting is on disk.
  [[nodiscard]] ledra::Status save() const;

 private:
  struct Binding {
    const Setting* setting;
    Load load;
    Value value;
  };
  std::vector<Binding> bindings_;
};

// Chooses the entry of `list` whose data is `value` as bind(QComboBox*) does.
void selectValue(QComboBox* list, const QString& value);

}  // namespace fenum
