// The tab "Terima SMS" of the configuration window: receiving on its own,
// its polling interval, the automatic resend of the Outbox and the sound
// per batch received, bound through the window's setting bindings (the main
// window reads them again when the configuration window closes).
#pragma once

#include <QWidget>

class QCheckBox;
class QSpinBox;

namespace fenum {
class SettingBindings;
}

namespace fenum {

class ReceivingTab : public QWidget {
 public:
  explicit ReceivingTab(SettingBindings& bindings);

 private:
  QCheckBox* on_;
  QSpinBox* interval_;
  QSpinBox* resend_;
  QCheckBox* sound_;
};

}  // namespace fenum
