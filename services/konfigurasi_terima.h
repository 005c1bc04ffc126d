// The tab "Terima SMS" of the configuration window: receiving on its own,
// its polling interval, the automatic resend of the Outbox and the sound
// per batch received. Loads its settings when made; save() writes them
// (the main window reads them again when the configuration window closes).
#pragma once

#include <QWidget>

class QCheckBox;
class QSpinBox;

namespace fenum {

class ReceivingTab : public QWidget {
 public:
  ReceivingTab();
  void save() const;

 private:
  QCheckBox* on_;
  QSpinBox* interval_;
  QSpinBox* resend_;
  QCheckBox* sound_;
};

}  // namespace fenum
