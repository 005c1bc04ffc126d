/*
 * Drives the SMS modem component through typed Phone calls for the main window's connection
 * routines, and keeps the component's last error code and description so that warnings and log
 * lines can quote them. InitPhone creates the object through the factory, sends the init and
 * connection calls, applies the PIN settings and connects. CheckConnection disconnects and
 * connects again, while IsPhoneConnected only asks. ConnectionWatch is the idle probe: it sends
 * "AT" and, after an unplug, tries connect on later ticks. The routines that set a working ledra
 * activity set it back to Idle, and they mirror the result in glo::MODEM_CONNECTED and
 * glo::ISCONNECTED.
 */
#include "phone_connection.h"

#include <optional>

#include "framework/wait_cursor.h"
#include "ledra/activity.h"

#include "ledra/globals.h"
#include "text/ascii.h"

namespace tirva {
namespace glo = ledra::glo;

namespace {

constexpr std::int64_t kComponentNotConnected = 9002;  // the component's "not connected / the phone went away"

// The component's busy port ("port busy: another program (process 1234)
// holds it") in the user's words; "" for any other error.
std::string busyPortText(std::int64_t code, const std::string& description) {
  // PhoneError::portBusy decides whether this is the busy-port error, using the code narrowed to
  // 32 bits.
  if (!PhoneError{static_cast<std::int32_t>(code), description}.portBusy()) return {};
  std::string holder;
  // "(process " is 9 characters, so at+9 is the first character after it; digits are collected up
  // to the first non-digit, and "(process )" leaves holder empty, which drops the " (proses ...)"
  // part.
  if (const auto at = description.find("(process "); at != std::string::npos)
    for (std::size_t i = at + 9; i < description.size() && description[i] >= '0' && description[i] <= '9'; ++i)
      holder += description[i];
  return "Port sedang dipakai program lain" + (holder.empty() ? std::string() : " (proses " + holder + ")") +
         ". Tutup program itu, lalu cek koneksi lagi.";
}

}  // namespace

PhoneConnection::PhoneConnection(WindowUi& ui, ComponentFactory factory)
    : ui_(ui), factory_(std::move(factory)) {
  // An empty factory is replaced here, so InitPhone always has one to call; tests pass their own.
  if (!factory_) factory_ = [] { return automation::create("SMS_Project.SMS"); };
}

// release() does nothing without an object, so kill() runs at most once, even after an earlier
// release() or a failed creation.
PhoneConnection::~PhoneConnection() { release(); }

void PhoneConnection::readError() {
  // After a failed creation, InitPhone's -1 and its creation text are kept for the warning instead
  // of being overwritten.
  if (!object_) return;  // the reason of the failed creation stays
  const PhoneError e = phone().lastError();
  errorCode_ = e.code;
  errorDescription_ = e.description;
}

void PhoneConnection::sendConnectionCall() { phone().call(ui_.connectionCallText()); }

void PhoneConnection::showNotConnected() {
  const std::string busy = busyPortText(errorCode_, errorDescription_);
  ui_.message(std::string(kComputerNotConnected) + "\nCek koneksi.\nErrorcode : " +
                  std::to_string(errorCode_) + "\nDescripton : " + errorDescription_ +
                  (busy.empty() ? "" : "\n" + busy),
              framework::Icon::Warning, "&OK", 1);
}

void PhoneConnection::TrimComponentLog() {
  // A log of 100 rows or fewer is left as it is; a false result from setLogRowTo counts as failure
  // and is logged with the component's description.
  if (phone().logSize() <= 100) return;
  if (phone().setLogRowTo(100)) return;
  readError();
  ui_.writeLog("Gagal menghapus Log di SetLogRowTo " + errorDescription_);
}

bool PhoneConnection::InitPhone() {
  object_ = factory_();
  // A failed creation does not return early: the set-up steps still run on a Phone without an
  // object, and the result of connect decides the outcome.
  if (!object_) {
    errorCode_ = -1;
    errorDescription_ = "Komponen SMS_Project.SMS tidak dapat dibuat.";
  }
  // Any activity other than Idle makes ConnectionWatch skip its tick, so the probe cannot send
  // "AT" in the middle of set-up.
  ledra::setActivity(ledra::Activity::PhoneWork);
  phone().call(ui_.initCallText());
  phone().setLogType(2);
  phone().setLogFolder(ui_.componentLogFolder());
  TrimComponentLog();

  sendConnectionCall();
  // The pause lets the port settle after the connection call, before the PIN settings and connect.
  ui_.pause(1000);
  // A PIN of only whitespace counts as none and turns the PIN check off; a real PIN also sets a
  // delay of 15000 after it.
  const std::string pin = text::trimmed(glo::SIM_PIN.value());
  if (!pin.empty()) {
    phone().setDelayAfterPin(15000);
    phone().setDisableCheckPin(false);
    phone().setSimPin(pin);
  } else {
    phone().setDisableCheckPin(true);
  }

  // The cursor is optional so that the failure branch can drop it before the message box; on
  // success it lasts until return.
  std::optional<framework::WaitCursor> wait(std::in_place);
  ui_.setPhonePrompt(kCheckingHardware);
  ui_.setStatusText(kCheckingHardware);
  glo::MODEM_CONNECTED = static_cast<std::uint8_t>(phone().connect());
  readError();
  const bool connected = glo::MODEM_CONNECTED != 0;
  if (connected) {
    ui_.setPhonePrompt(kHardwareOk);
    // The global and the component are set together, so the rest of the program sees the same
    // message memory the phone uses.
    glo::MODEM_MESSAGEMEMORY = "SM";
    phone().setMessageMemory("SM");
    glo::ISCONNECTED = 1;
  } else {
    ledra::setActivity(ledra::Activity::Idle);
    glo::ISCONNECTED = 0;
    ui_.setPhonePrompt(kHardwareNotConnected);
    ui_.setStatusText(kComputerNotConnected);
    ui_.writeLog(std::string(kComputerNotConnected) + " " + errorDescription_);
    wait.reset();  // a message box under a wait cursor looks frozen
    showNotConnected();
  }
  ledra::setActivity(ledra::Activity::Idle);
  ui_.setStatusText("");
  return connected;
}

bool PhoneConnection::CheckConnection() {
  ledra::setActivity(ledra::Activity::CheckingConnection);
  std::optional<framework::WaitCursor> wait(std::in_place);
  // An open connection is closed first, so connect opens the port again with a connection call
  // text built from the current modem globals.
  if (phone().isConnected() != 0) phone().disconnect();
  ui_.setStatusText(kCheckingHardware);
  sendConnectionCall();
  glo::MODEM_CONNECTED = static_cast<std::uint8_t>(phone().connect());
  readError();
  // The wait cursor is dropped before either outcome, so the warning box does not appear under it.
  wait.reset();
  ui_.setStatusText("");
  ledra::setActivity(ledra::Activity::Idle);
  if (glo::MODEM_CONNECTED != 0) {
    ui_.setPhonePrompt(kHardwareOk);
    glo::ISCONNECTED = 1;
    // A successful manual reconnect also ends the probe's wait for an unplugged device.
    deviceGone_ = false;
    return true;
  }
  glo::ISCONNECTED = 0;
  ui_.setPhonePrompt(kHardwareNotConnected);
  showNotConnected();
  return false;
}

bool PhoneConnection::checkConnectionMenu() {
  // This returns false both when the connection fails and when the user picks "&OK"; "&Info" is
  // the second button, so the answer 2 means Info.
  if (!CheckConnection()) return false;
  return ui_.message(
             "Koneksi dengan Handphone OK!\nTekan tombol Info untuk Informasi Handphone anda.",
             framework::Icon::Information, "&OK|&Info", 1) == 2;
}

bool PhoneConnection::IsPhoneConnected() {
  ledra::setActivity(ledra::Activity::CheckingConnection);
  // This only asks the component and never reconnects.
  glo::MODEM_CONNECTED = static_cast<std::uint8_t>(phone().isConnected());
  readError();
  ledra::setActivity(ledra::Activity::Idle);
  if (glo::MODEM_CONNECTED != 0) {
    checkFailed_ = false;
    glo::ISCONNECTED = 1;
    return true;
  }
  checkFailed_ = true;
  glo::ISCONNECTED = 0;
  ui_.setPhonePrompt(kHardwareNotConnected);
  const std::string code = std::to_string(errorCode_);
  // The log line quotes the description trimmed, while the box shows it as read.
  ui_.writeLog(std::string(kComputerNotConnected) + " " + code + ", " + text::trimmed(errorDescription_));
  ui_.message(std::string(kComputerNotConnected) + " Cek koneksi.\nErrorcode : " + code +
                  "\nDescripton : " + errorDescription_,
              framework::Icon::Warning, "&OK", 1);
  return false;
}

void PhoneConnection::ReadPhoneInfo() {
  ledra::setActivity(ledra::Activity::PhoneWork);
  {
    // The wait cursor's scope ends before the activity returns to Idle.
    framework::WaitCursor wait;
    const PhoneIdentity id = phone().identity();
    glo::MODEM_MANUFACTURER = id.manufacturer;
    glo::MODEM_MODEL = id.model;
    glo::MODEM_REVISION = id.revision;
    glo::MODEM_IMEI = id.imei;
    glo::MODEM_IMSI = id.imsi;
    glo::MODEM_NETWORK = id.network;
    glo::MODEM_BATTERY = id.battery;
    glo::MODEM_SIGNAL = id.signal;
    glo::MODEM_SIGNALDB = id.signalDb;
    glo::MODEM_SMSC = id.smsc;
    glo::MODEM_OWNNUMBER = id.ownNumber;
  }
  ledra::setActivity(ledra::Activity::Idle);
}

void PhoneConnection::ConnectionWatch() {
  // A busy tick is not counted, so the countdown only advances while nothing else is running.
  if (ledra::activity() != ledra::Activity::Idle) return;
  ++glo::COUNTER_TRIGGER_KONEKSI_HANDPHONE;  // a byte: 255 wraps to 0
  // The user is at work while input keeps coming: the probe would make the
  // port busy under them, so it waits for more than 4 idle seconds.
  if (glo::COUNTER_TRIGGER_KONEKSI_HANDPHONE <= 4 || ui_.idleSeconds() <= 4) return;

  // For example, the counter reaches 5 on the fifth counted tick, and the probe runs then if
  // idleSeconds() is above 4; when the desktop cannot tell the idle time (-1) the probe never
  // runs. Until the probe runs, the counter keeps climbing, and after 255 it wraps to 0, so the
  // next probe is delayed by another five ticks.
  ledra::setActivity(ledra::Activity::PhoneWork);
  // In this state no "AT" is sent and no connection call is made first; the counter is reset
  // whether or not connect succeeds, so each retry waits for five more ticks.
  if (deviceGone_) {
    // The phone was unplugged: when its device is back (the same [Ports]
    // entry or serial name), connect again. Opening a missing device fails
    // at once, so waiting for it costs nothing.
    if (phone().connect() != 0) {
      deviceGone_ = false;
      glo::MODEM_CONNECTED = 1;
      glo::ISCONNECTED = 1;
      ui_.setPhonePrompt(kPhoneOk);
      ui_.setStatusText(kPhoneBack);
      ui_.writeLog(kPhoneBack);
    }
    glo::COUNTER_TRIGGER_KONEKSI_HANDPHONE = 0;
    ledra::setActivity(ledra::Activity::Idle);
    return;
  }
  // The state is read before the probe: only a phone that was connected can be marked gone, so a
  // phone that never connected is not waited for.
  const bool wasConnected = glo::ISCONNECTED != 0;
  const std::string answer = phone().setCommand("AT");
  ui_.setTerminalAnswer(answer);
  ui_.setStatusText("");
  // The answer is trimmed and compared ignoring case, so " ok " passes; any other answer,
  // including an empty one, counts as not connected.
  if (!text::equalsNoCase(text::trim(answer), "ok")) {
    // A device that went away (its node gone, the line hung up) is not the
    // same as a phone that stays silent: only the first is waited for.
    const bool gone = wasConnected && phone().errorCode() == kComponentNotConnected;
    ui_.setPhonePrompt(kPhoneNotConnected);
    // The port is closed in both failure cases, and only the gone case arms the reconnect on later
    // ticks.
    phone().disconnect();
    glo::ISCONNECTED = 0;
    if (gone) {
      deviceGone_ = true;
      ui_.setStatusText(kPhoneUnplugged);
      ui_.writeLog(kPhoneUnplugged);
    }
  } else {
    ui_.setPhonePrompt(kPhoneOk);
    glo::ISCONNECTED = 1;
  }
  glo::COUNTER_TRIGGER_KONEKSI_HANDPHONE = 0;
  ledra::setActivity(ledra::Activity::Idle);
}

void PhoneConnection::release() {
  if (!object_) return;
  phone().kill();
  object_.reset();
}

}  // namespace tirva
