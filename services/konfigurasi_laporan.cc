#include "konfigurasi_laporan.h"

#include <QCheckBox>
#include <QFormLayout>

#include "fenum/config.h"
#include "fenum/setting_binding.h"

namespace fenum {

ReportTab::ReportTab(SettingBindings& bindings) {
  setObjectName("TAB_LAPORAN");
  ask_ = new QCheckBox("Minta laporan pengiriman", this);
  ask_->setObjectName("LAPORAN_KIRIM");
  ask_->setToolTip("Operator dapat mengenakan biaya untuk laporan pengiriman");
  auto* form = new QFormLayout(this);
  form->addRow(ask_);
  bindings.bind(ask_, settings::LAPORANKIRIM);
}

}  // namespace fenum
