// The phone's clock: the current local time and zone as a PDU time stamp.
#pragma once

#include <ctime>

#include "pdu_codec.h"

namespace phonesim {

inline pdu::Timestamp localNow() {
  const std::time_t clock = std::time(nullptr);
  std::tm local{};
  localtime_r(&clock, &local);
  pdu::Timestamp t;
  t.year = local.tm_year + 1900;
  t.month = local.tm_mon + 1;
  t.day = local.tm_mday;
  t.hour = local.tm_hour;
  t.minute = local.tm_min;
  t.second = local.tm_sec;
  t.zoneQuarters = static_cast<int>(local.tm_gmtoff / 900);
  return t;
}

}  // namespace phonesim
