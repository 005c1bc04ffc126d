// The configuration store: settings kept as key/value records in the
// CONFIG record file ("config.dat"), the table of its keys, and the globals
// filled from it.
//
// Each call opens CONFIG through its access object and closes it again, so
// a missing or unusable "config.dat" is reported by the record access layer
// (a fatal error naming the file).
//
// The key table below holds one declaration per setting: its key text, the
// kind of value it holds, its value in the shipped first-run "config.dat"
// and the GLO: global it feeds. Code names a setting through these
// declarations (fenum::settings::PWD) instead of writing the key text; the
// store itself takes any key text. The table is header-only and free of Qt,
// so the build tool that makes the shipped "config.dat" (linking only ledra)
// uses the same table as the program.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "ledra/globals.h"
#include "ledra/record_errors.h"

namespace fenum {

enum class SettingKind {
  CheckBox,          // "Y" on, "T" off
  CheckBoxEmptyOff,  // "Y" on, "" off (HPSSMSINBX)
  Text,              // any text (port, parity, stop bits, password hash, key word, PIN)
  Number,            // decimal text; empty or non-numeric reads as 0
};

// Where a setting's value goes at run time: a text global, a 32-bit number
// (BAUDRATE), a byte (DATABITS), or no global at all.
using SettingGlobal = std::variant<std::monostate, ledra::BoundedText*, std::int32_t*, std::uint8_t*>;

struct Setting {
  std::string_view key;       // the key text in CONFIG (upper case, at most 20 characters)
  SettingKind kind;
  std::string_view firstRun;  // its value in the shipped "config.dat"
  SettingGlobal global;
  // True when FILL_GLOBAL_VARIABEL loads it. The lock settings are read by
  // start-up instead, and the sound switches reach their globals only when
  // the configuration window saves.
  bool filledAtLoad;
  // The text stored for an unchecked check box.
  constexpr std::string_view offText() const { return kind == SettingKind::CheckBoxEmptyOff ? "" : "T"; }
};

namespace settings {
namespace glo = ledra::glo;
using enum SettingKind;

// Serial port of the phone: "COM" and a number from 1 to 100, resolved to a
// device through [Ports] in Tirva.INI or the n-th serial device found.
inline constexpr Setting COMPORT{"COMPORT", Text, "COM1", &glo::MODEM_PORT, true};
inline constexpr Setting BAUDRATE{"BAUDRATE", Number, "115200", &glo::MODEM_BAUDRATE, true};
inline constexpr Setting DATABITS{"DATABITS", Number, "8", &glo::MODEM_DATABITS, true};
// One letter: N, O, E, M or S.
inline constexpr Setting PARITY{"PARITY", Text, "N", &glo::MODEM_PARITY, true};
// "1", "1.5" or "2".
inline constexpr Setting STOPBITS{"STOPBITS", Text, "1", &glo::MODEM_STOPBITS, true};
// The program lock: on/off, and the password's stored form (fenum/lock_password.h:
// "" or a salted hash, never the password in clear).
inline constexpr Setting PROTEKPWD{"PROTEKPWD", CheckBox, "T", &glo::PROTEKSIPASSWORD, false};
inline constexpr Setting PWD{"PWD", Text, "", &glo::PASSWORD, false};
inline constexpr Setting USECTRLL{"USECTRLL", CheckBox, "T", &glo::USECTRLL, true};
// Folders emptied when the program closes, and whether to ask first.
inline constexpr Setting EMPTYINBOX{"EMPTYINBOX", CheckBox, "T", &glo::EMPTY_INBOX, true};
inline constexpr Setting EMPTYSENT{"EMPTYSENT", CheckBox, "T", &glo::EMPTY_TERKIRIM, true};
inline constexpr Setting EMPTYDRAFT{"EMPTYDRAFT", CheckBox, "T", &glo::EMPTY_DRAFT, true};
inline constexpr Setting EMPTYTRASH{"EMPTYTRASH", CheckBox, "T", &glo::EMPTY_TRASH, true};
inline constexpr Setting WARNEMPTY{"WARNEMPTY", CheckBox, "T", &glo::WARNING_EMPTY, true};
// Sounds after sending.
inline constexpr Setting WAVSMSOK{"WAVSMSOK", CheckBox, "Y", &glo::WAV_SMS_TERKIRIM, false};
inline constexpr Setting WAVSMSGL{"WAVSMSGL", CheckBox, "Y", &glo::WAV_SMS_GAGAL, false};
// The key word of enciphered SMS (also written by the key entry window).
inline constexpr Setting ENKRIPSISMS{"ENKRIPSISMS", Text, "", &glo::KODE_ENKRIPSI, true};
inline constexpr Setting ESCMIN{"ESCMIN", CheckBox, "T", &glo::ESCMINIMIZE, true};
// Delete the SMS on the phone after synchronising.
inline constexpr Setting HPSSMSINBX{"HPSSMSINBX", CheckBoxEmptyOff, "", &glo::HAPUS_INBOX_HP_SINKRON, true};
// The SIM's PIN; empty when the SIM asks for none.
inline constexpr Setting SIMPIN{"SIMPIN", Text, "", &glo::SIM_PIN, true};
// The USSD code the window "Cek Pulsa" offers (the last one sent).
inline constexpr Setting KODEPULSA{"KODEPULSA", Text, "*888#", std::monostate{}, false};
// Delivery reports: "Y" asks the network for a report of every SMS sent
// (operators may charge for them, so off on a first start). Read when a send
// starts and by the window's report look; a key missing from an older
// "config.dat" reads as off.
inline constexpr Setting LAPORANKIRIM{"LAPORANKIRIM", CheckBox, "T", {}, false};
// Receiving on its own while the main window is idle: on unless "T"; the
// seconds between two looks at a phone that does not announce new messages
// (0: never); the minutes between two automatic resends of the Outbox
// (0: never); a sound once per batch of received SMS. Read by the window
// when it opens and after the configuration window closes; a key missing
// from an older "config.dat" reads as its first-run value.
inline constexpr Setting TERIMAOTOMATIS{"TERIMAOTOMATIS", CheckBox, "Y", {}, false};
inline constexpr Setting INTERVALTERIMA{"INTERVALTERIMA", Number, "30", {}, false};
inline constexpr Setting KIRIMULANGOUTBOX{"KIRIMULANGOUTBOX", Number, "0", {}, false};
inline constexpr Setting NADATERIMA{"NADATERIMA", CheckBox, "T", {}, false};
// "Y" once INBOX and TRASH were copied into the SMS archive DBSMS (done once,
// at the first start that has the archive).
inline constexpr Setting ARSIPDBSMS{"ARSIPDBSMS", CheckBox, "T", {}, false};
// More modems for sending to several recipients at once: their ports
// ("COM2,COM3"), resolved like COMPORT and opened only while such a send
// runs; empty (the first start) sends through the main port alone.
inline constexpr Setting PORTTAMBAHAN{"PORTTAMBAHAN", Text, "", {}, false};

}  // namespace settings

// Every setting, in the order of the shipped "config.dat".
inline constexpr std::array<const Setting*, 27> kSettings = {
    &settings::COMPORT,    &settings::BAUDRATE,   &settings::DATABITS,    &settings::PARITY,
    &settings::STOPBITS,   &settings::PROTEKPWD,  &settings::PWD,         &settings::USECTRLL,
    &settings::EMPTYINBOX, &settings::EMPTYSENT,  &settings::EMPTYDRAFT,  &settings::EMPTYTRASH,
    &settings::WARNEMPTY,  &settings::WAVSMSOK,   &settings::WAVSMSGL,    &settings::ENKRIPSISMS,
    &settings::ESCMIN,     &settings::HPSSMSINBX, &settings::SIMPIN,      &settings::KODEPULSA,
    &settings::LAPORANKIRIM, &settings::TERIMAOTOMATIS, &settings::INTERVALTERIMA, &settings::KIRIMULANGOUTBOX,
    &settings::NADATERIMA, &settings::ARSIPDBSMS, &settings::PORTTAMBAHAN,
};

// GET_KONFIGURASI: the value stored under `key` (compared trimmed and
// exactly, letter case included; the key is cut to 20 characters), or ""
// when there is no such record.
std::string GET_KONFIGURASI(std::string_view key);
inline std::string GET_KONFIGURASI(const Setting& setting) { return GET_KONFIGURASI(setting.key); }

// UPDATE_KONFIGURASI: stores `value` (cut to 254 characters, never inside a
// character) under `key` (cut to 20 characters): changes the record when
// the key exists, else adds one. Writing the same key twice leaves one
// record. The write is on disk when the call returns ok; a failure (a full
// disk, an unusable "config.dat") returns the store's status and leaves the
// stored value as it was.
ledra::Status UPDATE_KONFIGURASI(std::string_view value, std::string_view key);
inline ledra::Status UPDATE_KONFIGURASI(std::string_view value, const Setting& setting) {
  return UPDATE_KONFIGURASI(value, setting.key);
}

// A stored number: decimal text, blanks around it allowed; empty,
// non-numeric or out-of-range text gives 0.
std::int64_t storedNumber(std::string_view text);

// Puts a stored value into the setting's global: a text global receives it
// cut to its width; a number global receives the decimal number (empty,
// non-numeric or out-of-range text gives 0; the data-bits byte keeps the
// number's low 8 bits). A setting without a global is left alone.
void setGlobal(const Setting& setting, std::string_view value);

// FILL_GLOBAL_VARIABEL: reads every setting marked filledAtLoad into its
// ledra::glo global, sets GLO:LOG_PROGRAM to the working folder +
// "/tirva.log" and zeroes AKTIFITAS, COUNTER_TRIGGER_KONEKSI_HANDPHONE and
// ISCONNECTED.
void FILL_GLOBAL_VARIABEL();

}  // namespace fenum
