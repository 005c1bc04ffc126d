// The main window's phone connection: the SMS modem component object it owns
// for its whole life, how that object is set up and connected when the window
// opens (InitPhone), tested again on request (CheckConnection) and before
// inbox work (IsPhoneConnected), how the phone's identity is read
// (ReadPhoneInfo), how the component's own log is held to 100 rows
// (TrimComponentLog), and the idle probe of the window's timer
// (ConnectionWatch).
//
// Every routine keeps the GLO: phone globals (ISCONNECTED, MODEM_CONNECTED,
// AKTIFITAS, ...) as the rest of the program expects them and leaves
// AKTIFITAS at 0 and the cursor normal when it returns, so that the probe and
// the user's commands go on after any failure.
//
// The routines talk to their window only through WindowUi, so they run and are
// tested without a window: the phone prompt, the status bar, the wait cursor,
// message boxes, the program log, the idle time and the pause after the
// connection call.
//
// Single thread: the window's event loop. Not copyable.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "modem/automation.h"
#include "phone/phone.h"
#include "window_ui.h"

namespace tirva {

// Makes the component object; the default is automation::create.
using ComponentFactory = std::function<std::unique_ptr<automation::Object>()>;

class PhoneConnection {
 public:
  explicit PhoneConnection(WindowUi& ui, ComponentFactory factory = {});
  ~PhoneConnection();
  PhoneConnection(const PhoneConnection&) = delete;
  PhoneConnection& operator=(const PhoneConnection&) = delete;

  // Creates the object and connects it with the configured port and PIN.
  // Returns true when connected. A failure shows one warning and logs it; the
  // program goes on without a phone.
  bool InitPhone();
  // Reconnects (the menu "Cek Koneksi Dengan Handphone"). Returns true when
  // connected; the caller then asks "&OK|&Info" (see checkConnectionMenu).
  bool CheckConnection();
  // CheckConnection, then on success the question "Koneksi dengan Handphone
  // OK!..." with "&OK|&Info". Returns true when the user chose "&Info" (the
  // caller then reads the phone information and shows it).
  bool checkConnectionMenu();
  // Asks the component whether the phone is still there. Returns true when
  // connected; false sets checkFailed() and shows the warning.
  bool IsPhoneConnected();
  // Reads the phone's identity, battery and signal into the GLO:MODEM_* globals.
  void ReadPhoneInfo();
  // Holds the component's log to its newest 100 rows.
  void TrimComponentLog();
  // One tick of the idle probe (the timer is stopped around it by the window):
  // after more than 4 ticks and more than 4 seconds of user idleness, sends
  // "AT" and sets the connection state from the answer. A connected phone
  // whose device went away (unplugged) is said so in the status line, and
  // each later probe connects again until the device is back.
  void ConnectionWatch();

  // The object as typed calls (phone/phone.h); a Phone without an object
  // when creation failed or after release().
  Phone phone() const { return Phone(object_.get()); }
  // The raw call: one call text to the object, its answer; "" without an
  // object.
  std::string call(const std::string& callText) { return phone().call(callText); }
  // Reads getErrorcode() and getErrorDescription() right after a call.
  void readError();
  // The last error code and description read from the component.
  std::int32_t lastErrorCode() const { return errorCode_; }
  const std::string& lastErrorDescription() const { return errorDescription_; }
  // The "check failed" flag of IsPhoneConnected (cleared by a success).
  bool checkFailed() const { return checkFailed_; }
  bool hasObject() const { return object_ != nullptr; }
  automation::Object* object() { return object_.get(); }

  // killSMS() and drops the object; the window's last call. Idempotent.
  void release();

 private:
  void showNotConnected();
  void sendConnectionCall();

  WindowUi& ui_;
  ComponentFactory factory_;
  std::unique_ptr<automation::Object> object_;
  std::int32_t errorCode_ = 0;
  std::string errorDescription_;
  bool checkFailed_ = false;
  bool deviceGone_ = false;  // the probe found the device gone; later probes reconnect
};

// Texts shown and logged by the routines (exact).
inline constexpr const char* kCheckingHardware = "Mengecek keberadaan hardware.......";
inline constexpr const char* kHardwareOk = "Koneksi dengan hardware OK!";
inline constexpr const char* kHardwareNotConnected = "Tidak terhubung dengan hardware.";
inline constexpr const char* kComputerNotConnected = "Komputer tidak terhubung dengan hardware.";
inline constexpr const char* kPhoneOk = "Koneksi dengan handphone OK!";
inline constexpr const char* kPhoneNotConnected = "Tidak terhubung dengan handphone.";
inline constexpr const char* kPhoneUnplugged = "Handphone terlepas dari komputer. Tirva menyambung lagi begitu terpasang kembali.";
inline constexpr const char* kPhoneBack = "Handphone terpasang kembali dan terhubung.";

}  // namespace tirva
