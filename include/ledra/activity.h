// GLO:AKTIFITAS, the busy marker that keeps the main window's idle probe away
// from the SMS modem component while another routine talks to it, under
// names, and a scope that sets it for the length of a routine.
//
//   {
//     ledra::ActivityScope busy(ledra::Activity::ReadingInbox);
//     ... talk to the component ...
//   }  // GLO:AKTIFITAS is 0 again, however the routine left
#pragma once

#include <cstdint>

#include "ledra/globals.h"

namespace ledra {

enum class Activity : std::uint8_t {
  Idle = 0,
  CheckingConnection = 1,
  Sending = 2,
  ReadingInbox = 3,
  PhoneWork = 4,  // phone information, set-up, the probe, the terminal
};

inline void setActivity(Activity a) { glo::AKTIFITAS = static_cast<std::uint8_t>(a); }
inline Activity activity() { return static_cast<Activity>(glo::AKTIFITAS); }

// Sets the marker and puts it back to Idle when the scope ends (the idle
// probe may run again). Scopes do not nest: the marker is one byte.
class ActivityScope {
 public:
  explicit ActivityScope(Activity a) { setActivity(a); }
  ~ActivityScope() { setActivity(Activity::Idle); }
  ActivityScope(const ActivityScope&) = delete;
  ActivityScope& operator=(const ActivityScope&) = delete;
  void set(Activity a) { setActivity(a); }
};

}  // namespace ledra
