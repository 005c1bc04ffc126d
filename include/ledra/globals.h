// The GLO: globals shared by every module and the per-thread request bytes
// of update windows. The message being sent is no global: it travels as a
// value (app/sending/outgoing_message.h).
//
// Every global starts as 0 or as the empty text when the library is loaded;
// nothing here assigns another value. The globals are plain shared memory
// without locking: the program reads and writes them from its one UI thread.
// A text global holds at most its width in characters; a longer value is
// cut when assigned, never inside a character (text::cutToChars).
//
// Flag globals hold one character; "Y" means on, anything else off.
// PASSWORD, SIM_PIN and KODE_ENKRIPSI hold secrets: this module never prints
// or logs them, and BoundedText has no stream output on purpose.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ledra {

// A text of at most maxChars characters (UTF-8 code points).
class BoundedText {
 public:
  constexpr explicit BoundedText(std::size_t maxChars) : max_(maxChars) {}
  BoundedText(const BoundedText&) = default;
  // Keeps this text's own width: the value is cut to it.
  BoundedText& operator=(const BoundedText& other) { return *this = std::string_view(other.value_); }
  // Cuts `value` to maxChars characters.
  BoundedText& operator=(std::string_view value);
  BoundedText& operator=(const std::string& value) { return *this = std::string_view(value); }
  BoundedText& operator=(const char* value) { return *this = std::string_view(value); }

  const std::string& value() const { return value_; }
  operator std::string_view() const { return value_; }
  std::size_t maxChars() const { return max_; }
  bool empty() const { return value_.empty(); }
  void clear() { value_.clear(); }
  // True for a flag text holding "Y".
  bool isOn() const { return value_ == "Y"; }

  friend bool operator==(const BoundedText& a, std::string_view b) { return a.value_ == b; }
  friend bool operator==(const BoundedText& a, const BoundedText& b) { return a.value_ == b.value_; }
  friend auto operator<=>(const BoundedText& a, std::string_view b) { return std::string_view(a.value_) <=> b; }

 private:
  std::size_t max_;
  std::string value_;
};

namespace glo {

// Phone connection settings.
extern BoundedText MODEM_PORT;               // max 6
extern std::int32_t MODEM_BAUDRATE;
extern BoundedText MODEM_PARITY;             // max 1: N, O, E, M or S
extern std::uint8_t MODEM_DATABITS;
extern BoundedText MODEM_STOPBITS;           // max 5: "1", "1.5" or "2"
extern BoundedText SIM_PIN;                  // max 15, secret
extern BoundedText MODEM_MESSAGEMEMORY;      // max 4: SM, ME or SMME

// Phone state and information.
extern std::uint8_t MODEM_CONNECTED;
extern std::uint8_t ISCONNECTED;
extern std::uint8_t COUNTER_TRIGGER_KONEKSI_HANDPHONE;
extern std::uint8_t AKTIFITAS;               // 0 idle, 1 test, 2 send, 3 inbox, 4 info
extern BoundedText MODEM_MANUFACTURER;       // max 40
extern BoundedText MODEM_MODEL;              // max 40
extern BoundedText MODEM_REVISION;           // max 40
extern BoundedText MODEM_IMEI;               // max 40
extern BoundedText MODEM_IMSI;               // max 40
extern BoundedText MODEM_NETWORK;            // max 40
extern BoundedText MODEM_OWNNUMBER;          // max 15
extern BoundedText MODEM_SMSC;               // max 15
extern std::int32_t MODEM_BATTERY;           // -1 = not available
extern std::int32_t MODEM_SIGNAL;            // -1 = not available
extern std::int32_t MODEM_SIGNALDB;

// User options.
extern BoundedText PROTEKSIPASSWORD;         // flag
// The stored form of the lock password (fenum/lock_password.h): "" or a
// password hash, wide enough for one; never a password typed in clear.
extern BoundedText PASSWORD;                 // max 254, secret
extern BoundedText USECTRLL;                 // flag
extern BoundedText KODE_ENKRIPSI;            // max 30, secret
extern BoundedText EMPTY_INBOX;              // flag
extern BoundedText EMPTY_TERKIRIM;           // flag
extern BoundedText EMPTY_DRAFT;              // flag
extern BoundedText EMPTY_TRASH;              // flag
extern BoundedText WARNING_EMPTY;            // flag
extern BoundedText HAPUS_INBOX_HP_SINKRON;   // flag
extern BoundedText ESCMINIMIZE;              // flag
extern BoundedText WAV_SMS_TERKIRIM;         // max 30
extern BoundedText WAV_SMS_GAGAL;            // max 30

// Paths and file names, max 254 each.
extern BoundedText APPPATH;
extern BoundedText LOG_PROGRAM;
extern BoundedText CONTACT_CSV;
extern BoundedText CONTACT_CSV_BROWSE;
extern BoundedText CONTACT_TMP;
extern BoundedText INBOX_TMP;
extern BoundedText SENT_ITEM_TMP;
extern BoundedText HASIL_PENCARIAN;
extern BoundedText EXPORT_TEXT;

}  // namespace glo

// Per-thread request bytes between a list window and the update window it
// opens; 0 when a thread starts.
extern thread_local std::uint8_t GLOBALREQUEST;   // 1 insert, 2 change; 0 once taken
extern thread_local std::uint8_t GLOBALRESPONSE;  // 1 completed, 2 cancelled; 0 before
extern thread_local std::int32_t VCRREQUEST;      // navigation request; 0 when none

}  // namespace ledra
