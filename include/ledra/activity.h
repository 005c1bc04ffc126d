// GLO:AKTIFITAS, the busy marker that keeps the main window's idle probe away
// from the SMS modem component while another routine talks to it, under
// names, and a scope that sets it for the length of a routine.
//
//   {
//     ledra::ActivityScope busy(ledra::Activity::ReadingInbox);
//     ... talk to the component ...
//   }  // GLO:AKTIFITAS is as before (0 after a routine of its own)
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

// Sets the marker and puts back what it found when the scope ends: Idle
// after a routine of its own (the idle probe may run again), the outer
// routine's marker after one nested in it (a send inside "Kirim Semua SMS"),
// so a nested routine never lets the probe in while the outer one runs.
class ActivityScope {
 public:
  explicit ActivityScope(Activity a) : outer_(activity()) { setActivity(a); }
  ~ActivityScope() { setActivity(outer_); }
  ActivityScope(const ActivityScope&) = delete;
  ActivityScope& operator=(const ActivityScope&) = delete;
  void set(Activity a) { setActivity(a); }

 private:
  Activity outer_;
};

}  // namespace ledra
