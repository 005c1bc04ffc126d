/*
 * Builds the report tab's single check box, checked only when the stored LAPORANKIRIM value, once
 * trimmed, is exactly "Y". save() writes "Y" or "T" back, so any other stored text reads as
 * unchecked.
 */
#include "konfigurasi_laporan.h"

#include <QCheckBox>
#include <QFormLayout>

#include "fenum/config.h"
#include "text/ascii.h"

namespace fenum {

ReportTab::ReportTab() {
  setObjectName("TAB_LAPORAN");
  ask_ = new QCheckBox("Minta laporan pengiriman", this);
  ask_->setObjectName("LAPORAN_KIRIM");
  ask_->setToolTip("Operator dapat mengenakan biaya untuk laporan pengiriman");
  auto* form = new QFormLayout(this);
  form->addRow(ask_);
  ask_->setChecked(text::trimmed(GET_KONFIGURASI(settings::LAPORANKIRIM)) == "Y");
}

void ReportTab::save() const {
  UPDATE_KONFIGURASI(ask_->isChecked() ? "Y" : "T", settings::LAPORANKIRIM);
}

}  // namespace fenum
