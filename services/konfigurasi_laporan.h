// The tab " Laporan" of the configuration window: whether every SMS sent
// asks the network for a delivery report (setting LAPORANKIRIM). Loads the
// setting when made; save() writes it.
#pragma once

#include <QWidget>

class QCheckBox;

namespace fenum {

class ReportTab : public QWidget {
 public:
  ReportTab();
  void save() const;

 private:
  QCheckBox* ask_;
};

}  // namespace fenum
