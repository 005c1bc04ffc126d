// The main window's look for delivery reports, between the idle probe's
// steps: the phone is asked only when reports are wanted, nothing else runs
// and it is connected; Sent Item is shown again when a report was filed.
#include "delivery_reports.h"
#include "fenum/log.h"
#include "ledra/activity.h"
#include "ledra/globals.h"
#include "phone/phone.h"
#include "phone_connection.h"
#include "window_utama.h"

namespace tirva {

void WindowUtama::collectDeliveryReports() {
  constexpr int kEveryTicks = 5;
  if (!deliveryReportsWanted() || ledra::activity() != ledra::Activity::Idle || ledra::glo::ISCONNECTED != 1 ||
      !phone_->object())
    return;
  if (++reportTicks_ < kEveryTicks) return;
  reportTicks_ = 0;
  ledra::setActivity(ledra::Activity::PhoneWork);
  const Phone phone(phone_->object());
  applyReportWish(phone);
  const ReportsFiled filed =
      tirva::collectDeliveryReports(phone, [](const std::string& line) { fenum::WRITELOG(line); });
  ledra::setActivity(ledra::Activity::Idle);
  if (filed.matched > 0) ui().folderChanged(ledra::FileId::SENT_ITEM);
}

}  // namespace tirva
