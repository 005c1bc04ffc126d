/*
 * Keeps one LAPORAN_KIRIM record per sent part, found by Sent Item ID or by reference plus number,
 * and folds network delivery reports into them. noteReportsAsked clears records left under an ID
 * and files the listed references as waiting, in one batch. fileDeliveryReport finds the newest
 * waiting part a report names, sets its status and time, and rewrites the message status into
 * every part. deliveryOf reads that status and the latest report time back; each entry point opens
 * the file itself.
 */
#include "delivery_reports.h"

#include <filesystem>
#include <vector>

#include "clock_now.h"
#include "fenum/config.h"
#include "fenum/timestamps.h"
#include "framework/open_files.h"
#include "ledra/module.h"
#include "ledra/numbering.h"
#include "phone/phone.h"
#include "text/ascii.h"

namespace tirva {
namespace {

namespace LAPKIR = ledra::LAPKIR;
using ledra::FileId;

// Keeps only ASCII digits, in order: "+62 812-345" gives "62812345".
std::string digitsOf(std::string_view s) {
  std::string d;
  for (char c : s)
    if (c >= '0' && c <= '9') d += c;
  return d;
}

struct Part {
  std::int64_t reference;
  std::string number;
  std::string status;
};

// The parts of one sent message, in key order.
std::vector<Part> partsOf(ledra::FileManager& f, std::int32_t sentId) {
  std::vector<Part> parts;
  ledra::RecordBuffer& r = f.buffer();
  r.blank();
  r.setNumber(LAPKIR::ID_SENT, sentId);
  if (!f.positionKeyValue(LAPKIR::IID_SENT).ok()) return parts;
  // Stops at the first record of another ID; a failed positioning above returns an empty list.
  while (f.next().ok() && r.number(LAPKIR::ID_SENT) == sentId)
    parts.push_back({r.number(LAPKIR::REFERENSI), r.text(LAPKIR::NO_HANDPHONE), text::trimmed(r.text(LAPKIR::STATUS))});
  return parts;
}

// Reads the record of `part` of message `sentId` into the buffer.
bool readPart(ledra::FileManager& f, std::int32_t sentId, const Part& part) {
  ledra::RecordBuffer& r = f.buffer();
  r.blank();
  r.setNumber(LAPKIR::REFERENSI, part.reference);
  r.setText(LAPKIR::NO_HANDPHONE, part.number);
  if (!f.positionKeyValue(LAPKIR::IREFERENSI).ok()) return false;
  // Several messages may share a reference and number, so the scan walks them all for this
  // message's record; true leaves that record in the buffer for change().
  while (f.next().ok() && r.number(LAPKIR::REFERENSI) == part.reference && r.text(LAPKIR::NO_HANDPHONE) == part.number)
    if (r.number(LAPKIR::ID_SENT) == sentId) return true;
  return false;
}

// Any "Gagal" part decides at once; otherwise "Terkirim" only when every part is. {Terkirim,
// Menunggu} gives "Menunggu"; an empty list gives "Terkirim".
std::string messageStatus(const std::vector<Part>& parts) {
  bool all = true;
  for (const Part& p : parts) {
    if (p.status == kFailed) return kFailed;
    all = all && p.status == kDelivered;
  }
  return all ? kDelivered : kWaiting;
}

}  // namespace

bool deliveryReportsWanted() {
  // Only the exact trimmed value "Y" turns reports on; "y" or an empty setting leaves them off.
  return text::trimmed(fenum::GET_KONFIGURASI(fenum::settings::LAPORANKIRIM)) == "Y";
}

void applyReportWish(const Phone& phone) { phone.setStatusReportRequest(deliveryReportsWanted()); }

// Removes the records of message `sentId`: left from an earlier message
// under the same ID (Sent Item emptied, its IDs counted from 1 again).
ledra::Status forget(ledra::FileManager& f, std::int32_t sentId) {
  ledra::RecordBuffer& r = f.buffer();
  // Positions anew after each removal and stops when positioning fails or next() gives no record
  // or one of another ID; only a failed removal is returned as an error.
  for (;;) {
    r.blank();
    r.setNumber(LAPKIR::ID_SENT, sentId);
    if (!f.positionKeyValue(LAPKIR::IID_SENT).ok() || !f.next().ok() || r.number(LAPKIR::ID_SENT) != sentId)
      return ledra::Status::Ok();
    if (ledra::Status s = f.remove(); !s.ok()) return s;
  }
}

ledra::Status noteReportsAsked(const std::string& listed, std::int32_t sentId, const std::string& number) {
  if (!deliveryReportsWanted()) {
    // No report asked: the message shows none, also where an earlier one
    // under its ID had one. Without the file there is nothing to forget.
    if (!std::filesystem::exists(ledra::declaration(FileId::LAPORAN_KIRIM).diskName)) return ledra::Status::Ok();
    framework::OpenFiles files({FileId::LAPORAN_KIRIM});
    return forget(ledra::access(FileId::LAPORAN_KIRIM), sentId);
  }
  std::vector<std::int64_t> references;
  std::string digits;
  // Any run of digits is one reference and anything else separates: "12, 13;14" gives 12, 13 and
  // 14. The appended comma closes the last run; an empty list adds nothing but still clears old
  // records.
  for (char c : listed + ",") {
    if (c >= '0' && c <= '9') digits += c;
    else if (!digits.empty()) {
      references.push_back(std::stoll(digits));
      digits.clear();
    }
  }
  framework::OpenFiles files({FileId::LAPORAN_KIRIM});
  ledra::FileManager& f = ledra::access(FileId::LAPORAN_KIRIM);
  if (ledra::Status s = f.beginBatch(); !s.ok()) return s;
  // A failed step gives the whole batch up: the references of a message are
  // filed all together or not at all.
  if (ledra::Status s = forget(f, sentId); !s.ok()) {
    (void)f.rollback();
    return s;
  }
  for (std::int64_t reference : references) {
    ledra::RecordBuffer& r = f.buffer();
    r.blank();
    r.setNumber(LAPKIR::ID_SENT, sentId);
    r.setNumber(LAPKIR::REFERENSI, reference);
    r.setText(LAPKIR::NO_HANDPHONE, number);
    r.setText(LAPKIR::STATUS, kWaiting);
    r.setText(LAPKIR::STATUS_SMS, kWaiting);
    if (ledra::Status s = f.add(); !s.ok()) {
      (void)f.rollback();
      return s;
    }
  }
  return f.flush();
}

bool fileDeliveryReport(int reference, const std::string& phone, int state, std::int32_t date, std::int32_t time) {
  framework::OpenFiles files({FileId::LAPORAN_KIRIM});
  if (!files.ok()) return false;
  ledra::FileManager& f = ledra::access(FileId::LAPORAN_KIRIM);
  ledra::RecordBuffer& r = f.buffer();

  // The newest part with this reference and number that still waits.
  std::int32_t sentId = -1;
  std::string number;
  r.blank();
  r.setNumber(LAPKIR::REFERENSI, reference);
  if (f.positionKeyValue(LAPKIR::IREFERENSI).ok()) {
    // Only waiting records whose number sameNumber accepts count, and the highest Sent Item ID
    // wins, so a reused reference lands on the newest send; `number` keeps that record's own
    // spelling for the exact matches below.
    while (f.next().ok() && r.number(LAPKIR::REFERENSI) == reference) {
      const auto id = static_cast<std::int32_t>(r.number(LAPKIR::ID_SENT));
      if (text::trimmed(r.text(LAPKIR::STATUS)) == kWaiting && sameNumber(r.text(LAPKIR::NO_HANDPHONE), phone) &&
          id > sentId) {
        sentId = id;
        number = r.text(LAPKIR::NO_HANDPHONE);
      }
    }
  }
  if (sentId < 0) return false;

  std::vector<Part> parts = partsOf(f, sentId);
  // State 0 gives "Terkirim", 2 gives "Gagal", and 1 or any other value leaves "Menunggu".
  const char* partStatus = state == 0 ? kDelivered : state == 2 ? kFailed : kWaiting;
  // The copy is updated first so messageStatus sees the new state; every part with this reference
  // and stored number is marked.
  for (Part& p : parts)
    if (p.reference == reference && p.number == number) p.status = partStatus;
  const std::string whole = messageStatus(parts);
  if (!f.beginBatch().ok()) return false;
  bool ok = true;
  // Every part is rewritten, because STATUS_SMS holds the whole message's status in each record; a
  // part readPart can't find is skipped.
  for (const Part& p : parts) {
    if (!readPart(f, sentId, p)) continue;
    if (p.reference == reference && p.number == number) {
      r.setText(LAPKIR::STATUS, partStatus);
      r.setDate(LAPKIR::TANGGAL, date);
      r.setTime(LAPKIR::JAM, time);
    }
    r.setText(LAPKIR::STATUS_SMS, whole);
    // A failed change doesn't stop the loop; the result is false if any change or the flush
    // failed.
    ok = f.change().ok() && ok;
  }
  return f.flush().ok() && ok;
}

std::vector<PhoneReport> readDeliveryReports(const Phone& phone) {
  std::vector<PhoneReport> reports;
  if (phone.statusReportRefresh().value == 0) return reports;
  const auto n = static_cast<int>(phone.statusReportCount());
  for (int i = 1; i <= n; ++i) {
    PhoneReport r;
    r.reference = static_cast<int>(phone.statusReportReference(i));
    r.number = phone.statusReportPhone(i);
    r.state = static_cast<int>(phone.statusReportStatus(i));
    fenum::DateTime when = fenum::TIMESTAMPRFC_TO_DATETIME(phone.statusReportTimeStampRfc(i));
    // A date of 0 from the timestamp means none was given; the report then carries the time of
    // reading.
    if (when.TANGGAL == 0) {
      const DateTimeNumbers now = clockNow();
      when = {now.date, now.time};
    }
    r.date = when.TANGGAL;
    r.time = when.JAM;
    reports.push_back(std::move(r));
  }
  return reports;
}

ReportsFiled fileDeliveryReports(const std::vector<PhoneReport>& reports,
                                 const std::function<void(const std::string&)>& log) {
  ReportsFiled filed;
  for (const PhoneReport& r : reports) {
    if (fileDeliveryReport(r.reference, r.number, r.state, r.date, r.time)) {
      ++filed.matched;
    } else {
      ++filed.unknown;
      log("Laporan pengiriman tidak dikenal: referensi " + std::to_string(r.reference) + ", nomor " + r.number);
    }
  }
  return filed;
}

ReportsFiled collectDeliveryReports(const Phone& phone, const std::function<void(const std::string&)>& log) {
  return fileDeliveryReports(readDeliveryReports(phone), log);
}

Delivery deliveryOf(std::int32_t sentId) {
  Delivery d;
  framework::OpenFiles files({FileId::LAPORAN_KIRIM});
  if (!files.ok()) return d;
  ledra::FileManager& f = ledra::access(FileId::LAPORAN_KIRIM);
  ledra::RecordBuffer& r = f.buffer();
  r.blank();
  r.setNumber(LAPKIR::ID_SENT, sentId);
  if (!f.positionKeyValue(LAPKIR::IID_SENT).ok()) return d;
  // Status ends as the last record's, which fileDeliveryReport keeps equal in all of them. Date
  // and time compare as a pair, so the latest report wins; no records leave "", 0 and 0.
  while (f.next().ok() && r.number(LAPKIR::ID_SENT) == sentId) {
    d.status = text::trimmed(r.text(LAPKIR::STATUS_SMS));
    const std::int32_t date = r.date(LAPKIR::TANGGAL), time = r.time(LAPKIR::JAM);
    if (date > d.date || (date == d.date && time > d.time)) {
      d.date = date;
      d.time = time;
    }
  }
  return d;
}

bool sameNumber(std::string_view a, std::string_view b) {
  const std::string x = digitsOf(a), y = digitsOf(b);
  if (x.empty() || y.empty()) return false;
  if (x == y) return true;
  const auto national = [](const std::string& s) { return s.substr(std::min(s.find_first_not_of('0'), s.size())); };
  const std::string nx = national(x), ny = national(y);
  const std::string& shorter = nx.size() < ny.size() ? nx : ny;
  const std::string& longer = nx.size() < ny.size() ? ny : nx;
  // "081234567" and "+6281234567" give "81234567" and "6281234567"; the shorter has 8 digits, at
  // least 7, and ends the longer, so they match.
  return shorter.size() >= 7 && longer.ends_with(shorter);
}

}  // namespace tirva
