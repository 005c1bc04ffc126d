/*
 * Builds the receiving tab and registers four load/value pairs with the shared SettingBindings, so
 * the bindings, not the tab, decide when the tab loads and saves. Every load lambda ignores the
 * stored string it is passed and takes its value from loadReceiveSettings(), so first-run defaults
 * and number bounds come from one place. The interval entry is enabled only while automatic
 * receiving is checked, both on load and on every toggle.
 */
#include "konfigurasi_terima.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>

#include <string>

#include "fenum/config.h"
#include "fenum/receive_settings.h"
#include "fenum/setting_binding.h"
#include "framework/sound.h"

namespace fenum {
namespace {

// The range is 0 to most, and the tab passes the same maxima that loadReceiveSettings clamps to,
// so a loaded value always fits the entry.
QSpinBox* numberEntry(QWidget* parent, const char* name, int most) {
  auto* entry = new QSpinBox(parent);
  entry->setObjectName(name);
  entry->setRange(0, most);
  return entry;
}

QLabel* labelFor(QWidget* entry, const QString& text) {
  auto* label = new QLabel(text, entry->parentWidget());
  label->setBuddy(entry);
  return label;
}

}  // namespace

ReceivingTab::ReceivingTab(SettingBindings& bindings) {
  setObjectName("TAB_TERIMA");
  on_ = new QCheckBox("Terima SMS otomatis", this);
  on_->setObjectName("TERIMA_OTOMATIS");
  interval_ = numberEntry(this, "INTERVAL_TERIMA", kMaxReceiveSeconds);
  interval_->setToolTip("Untuk handphone yang tidak memberi tahu SMS baru; 0 = tidak pernah");
  resend_ = numberEntry(this, "KIRIM_ULANG_OUTBOX", kMaxResendMinutes);
  resend_->setToolTip("0 = tidak pernah");
  sound_ = new QCheckBox(" Mainkan nada jika ada SMS masuk", this);
  sound_->setObjectName("NADA_TERIMA");

  auto* form = new QFormLayout(this);
  form->addRow(on_);
  form->addRow(labelFor(interval_, "Interval (detik)"), interval_);
  form->addRow(labelFor(resend_, "Kirim ulang Outbox (menit) :"), resend_);
  form->addRow(sound_);

  // Each control shows what receiving acts on: a key missing from an older
  // "config.dat" as its first-run value, a number bounded as it is read.
  const auto stored = [] { return loadReceiveSettings(); };
  // Unchecked saves as "T": loadReceiveSettings treats only "T" as off for receiving and only "Y"
  // as on for the sound.
  const auto checkText = [](QCheckBox* box) { return std::string(box->isChecked() ? "Y" : "T"); };
  bindings.bind(settings::TERIMAOTOMATIS, [this, stored](const std::string&) {
                  on_->setChecked(stored().on);
                  // Needed after setChecked because toggled fires only on a change; if the box
                  // already held the loaded state, the toggled connection below would leave the
                  // entry's enabled state stale.
                  interval_->setEnabled(on_->isChecked());
                },
                [this, checkText] { return checkText(on_); });
  bindings.bind(settings::INTERVALTERIMA,
                [this, stored](const std::string&) { interval_->setValue(stored().intervalSeconds); },
                [this] { return std::to_string(interval_->value()); });
  bindings.bind(settings::KIRIMULANGOUTBOX,
                [this, stored](const std::string&) { resend_->setValue(stored().resendMinutes); },
                [this] { return std::to_string(resend_->value()); });
  bindings.bind(settings::NADATERIMA, [this, stored](const std::string&) { sound_->setChecked(stored().sound); },
                [this, checkText] { return checkText(sound_); });
  connect(on_, &QCheckBox::toggled, interval_, &QWidget::setEnabled);
  // clicked: only the person's own checking plays, not loading.
  connect(sound_, &QCheckBox::clicked, this, [](bool on) {
    if (on) framework::playSound("suara/sms_masuk.wav");
  });
}

}  // namespace fenum
