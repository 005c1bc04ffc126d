// The tab " Laporan" of the configuration window: whether every SMS sent
// asks the network for a delivery report (setting LAPORANKIRIM), bound
// through the window's setting bindings.
#pragma once

#include <QWidget>

class QCheckBox;

namespace fenum {
class SettingBindings;
}

namespace fenum {

class ReportTab : public QWidget {
 public:
  explicit ReportTab(SettingBindings& bindings);

 private:
  QCheckBox* ask_;
};

}  // namespace fenum
