// Today's date and the time now as the record files hold them (ledra/dates.h),
// from the local clock: the TANGGAL and JAM of a message filed or a draft
// saved. Qt-free.
#pragma once

#include <cstdint>

namespace tirva {

struct DateTimeNumbers {
  std::int32_t date = 0;  // day number
  std::int32_t time = 0;  // hundredths since midnight + 1
};

DateTimeNumbers clockNow();

}  // namespace tirva
