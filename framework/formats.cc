/*
 * Turns stored date, time and number values into display text. Date and time numbers are split
 * into parts by ledra and written with zero padding, and formatNumber picks among these by Format.
 */
#include "framework/formats.h"

#include <QLocale>

#include "ledra/dates.h"

namespace framework {
namespace {

QString two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

}  // namespace

QString formatDate(std::int32_t dateNumber, Format format) {
  // Values below 1 mean no value and show as empty text.
  if (dateNumber < 1) return {};
  const ledra::CivilDate d = ledra::civilDate(dateNumber);
  const QString year = QStringLiteral("%1").arg(d.year, 4, 10, QLatin1Char('0'));
  if (format == Format::DateYMD) return year + '-' + two(d.month) + '-' + two(d.day);
  // Every format other than DateYMD, including non-date formats, writes day first as dd-mm-yyyy.
  return two(d.day) + '-' + two(d.month) + '-' + year;
}

QString formatTime(std::int32_t timeNumber, Format format) {
  if (timeNumber < 1) return {};
  const ledra::ClockTime t = ledra::clockTime(timeNumber);
  // TimeH leaves the hours unpadded, so 9 hours 5 minutes shows as 9:05:00 rather than 09:05:00.
  const QString hours = format == Format::TimeH ? QString::number(t.hours) : two(t.hours);
  return hours + ':' + two(t.minutes) + ':' + two(t.seconds);
}

QString formatNumber(std::int64_t number, Format format) {
  switch (format) {
    case Format::DateDMY:
    case Format::DateYMD: return formatDate(static_cast<std::int32_t>(number), format);
    case Format::Time:
    case Format::TimeH: return formatTime(static_cast<std::int32_t>(number), format);
    case Format::Text:
    case Format::Number: break;
  }
  return QString::number(number);
}

QString formatCount(std::int64_t number) {
  // A fixed US English locale groups digits with commas whatever the system locale is, so 1234567
  // becomes 1,234,567.
  return QLocale(QLocale::English, QLocale::UnitedStates).toString(static_cast<qlonglong>(number));
}

}  // namespace framework
