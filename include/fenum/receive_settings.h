// The settings of receiving on its own (keys TERIMAOTOMATIS, INTERVALTERIMA,
// KIRIMULANGOUTBOX, NADATERIMA of fenum/config.h) as one value, read from
// CONFIG in one place, for the configuration window's tab
// "Terima SMS" (which writes them through its setting bindings) and the
// main window that acts on them.
#pragma once

namespace fenum {

struct ReceiveSettings {
  bool on = true;            // TERIMAOTOMATIS: anything but "T" is on
  int intervalSeconds = 30;  // INTERVALTERIMA: polling a silent phone; 0 never
  int resendMinutes = 0;     // KIRIMULANGOUTBOX: resending the Outbox; 0 never
  bool sound = false;        // NADATERIMA: a sound per batch received
};

// The largest interval and resend period accepted (one day); larger stored
// values read as this.
inline constexpr int kMaxReceiveSeconds = 86400;
inline constexpr int kMaxResendMinutes = 1440;

// Reads the four keys; a key missing from an older "config.dat" gives its
// first-run value, a negative or unreadable number 0.
ReceiveSettings loadReceiveSettings();

}  // namespace fenum
