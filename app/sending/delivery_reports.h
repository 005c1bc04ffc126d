// Delivery reports of sent SMS (setting LAPORANKIRIM "Y"): the component
// asks the network for a report of every part it sends; each part's
// reference is filed in LAPORAN_KIRIM ("data/laporan.dat") with the
// SENT_ITEM ID of its message, status "Menunggu"; the reports the phone
// hands over later are matched by reference and number to the newest part
// still waiting and file the part's status and the report's time. A
// message is "Terkirim" when every part is, "Gagal" when a part failed,
// else "Menunggu"; that status is kept in every record of the message
// (LAPKIR:STATUS_SMS), which Sent Item shows in its column "Status".
// A report that matches no waiting part is logged and dropped.
//
// The described record layouts stay as they are: everything about reports
// lives in its own file. UI thread only; the functions open LAPORAN_KIRIM
// themselves, and each write is on disk when it returns.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include <string_view>

#include "ledra/record_errors.h"

namespace tirva {

class Phone;

inline constexpr const char* kDelivered = "Terkirim";
inline constexpr const char* kWaiting = "Menunggu";
inline constexpr const char* kFailed = "Gagal";

// The setting: "Y" asks for reports.
bool deliveryReportsWanted();

// Tells the component the setting (setStatusReportRequest); the component
// talks to the phone only when that changes what is in force, so a send
// with the setting off talks to the phone exactly as before.
void applyReportWish(const Phone& phone);

// A SENT_ITEM record `sentId` to `number` was just filed for the last
// SendSMS: one LAPORAN_KIRIM record per reference the component named
// (`listedReferences`, the answer of getSentReferences(), read by the
// sender only when deliveryReportsWanted()), all "Menunggu". Records left under that ID by an
// earlier message (Sent Item emptied, its IDs counted from 1 again) go
// first, also when reports are off, so a message never shows another's.
ledra::Status noteReportsAsked(const std::string& listedReferences, std::int32_t sentId, const std::string& number);

struct ReportsFiled {
  int matched = 0;  // reports filed to a part
  int unknown = 0;  // logged and dropped
};

// One report as the component read it, its time already a date and time
// (the time of reading when the phone gave none).
struct PhoneReport {
  int reference = 0;
  std::string number;
  int state = 0;
  std::int32_t date = 0, time = 0;
};

// What the phone has (StatusReportRefresh()); component calls only, so a
// modem's own thread may read them (send_spread.h).
std::vector<PhoneReport> readDeliveryReports(const Phone& phone);

// Files read reports; `log` gets one line per report that matches no
// waiting part.
ReportsFiled fileDeliveryReports(const std::vector<PhoneReport>& reports,
                                 const std::function<void(const std::string&)>& log);

// Gathers what the phone has and files it.
ReportsFiled collectDeliveryReports(const Phone& phone, const std::function<void(const std::string&)>& log);

// One report to file (collectDeliveryReports calls this for each; tests too).
// `state` is the component's: 0 delivered, 1 pending, 2 failed.
bool fileDeliveryReport(int reference, const std::string& phone, int state, std::int32_t date, std::int32_t time);

// The delivery of one sent message: its status ("" when no report was asked
// for) and the date and time of its latest report (0 when none came yet).
struct Delivery {
  std::string status;
  std::int32_t date = 0, time = 0;
};
Delivery deliveryOf(std::int32_t sentId);

// Whether two spellings of a phone number name the same phone: the same
// digits, or one ends with the other's national digits (leading zeros off)
// of at least seven digits ("081234567" and "+6281234567").
bool sameNumber(std::string_view a, std::string_view b);

}  // namespace tirva
