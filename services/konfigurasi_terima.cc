#include "konfigurasi_terima.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>

#include "fenum/receive_settings.h"
#include "framework/sound.h"

namespace fenum {
namespace {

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

ReceivingTab::ReceivingTab() {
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

  const ReceiveSettings s = loadReceiveSettings();
  on_->setChecked(s.on);
  interval_->setValue(s.intervalSeconds);
  resend_->setValue(s.resendMinutes);
  sound_->setChecked(s.sound);
  interval_->setEnabled(s.on);
  connect(on_, &QCheckBox::toggled, interval_, &QWidget::setEnabled);
  // clicked: only the person's own checking plays, not loading.
  connect(sound_, &QCheckBox::clicked, this, [](bool on) {
    if (on) framework::playSound("suara/sms_masuk.wav");
  });
}

void ReceivingTab::save() const {
  saveReceiveSettings({on_->isChecked(), interval_->value(), resend_->value(), sound_->isChecked()});
}

}  // namespace fenum
