// PDU codec: SMS-SUBMIT and SMS-DELIVER in the PDU form that phones speak in
// AT PDU mode (3GPP TS 23.040, alphabets TS 23.038).
//
// Pure functions, no I/O, no global state. Shared by the SMS modem component
// (encodes SUBMIT, decodes DELIVER) and the virtual phone (encodes DELIVER,
// decodes SUBMIT for its text mode and its checks).
//
// A PDU line is hex text: the service-centre (SMSC) field first ("00" when
// none is given), then the TPDU. Decoders accept upper- or lower-case hex,
// ignore trailing whitespace, never read past their input, and report a
// malformed PDU by returning std::nullopt with a reason in *error.
//
// All texts are UTF-8. GSM 7-bit and UCS2 user data decode to UTF-8 text;
// 8-bit data decodes to its raw bytes in UserData::data (text is left empty).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pdu {

enum class Alphabet : std::uint8_t { Gsm7, Data8, Ucs2 };

// Type-of-address octets seen in practice.
inline constexpr std::uint8_t kInternational = 0x91;  // shown as 145 by AT
inline constexpr std::uint8_t kUnknown = 0x81;        // 129
inline constexpr std::uint8_t kNational = 0xA1;
inline constexpr std::uint8_t kAlphanumeric = 0xD0;

struct Address {
  // "+6281234567" for international numbers (the '+' stands for type 0x91),
  // plain digits for other numeric types, the decoded text for alphanumeric
  // senders. Empty when the PDU carries no address (e.g. SMSC "00").
  std::string text;
  std::uint8_t type = kUnknown;
};

// A user-typed number or sender name as an Address: a leading '+' followed
// by digits gives international; digits (and '*', '#') give unknown type;
// anything else gives an alphanumeric address (senders only). Surrounding
// blanks and the separators people type inside numbers (space, '-', '(',
// ')', '.') are dropped from numbers: "+62 812-345" is "+62812345".
Address parseAddress(std::string_view number);

struct Timestamp {
  int year = 2000;  // four digits: 20YY for the two digits in the PDU
  int month = 1, day = 1, hour = 0, minute = 0, second = 0;
  int zoneQuarters = 0;  // offset from UTC in quarter hours, signed
};

// "Thu, 25 Mar 2010 22:30:05 +0700": the form getSMS_TimeStampRFC answers.
// Two-digit day; the weekday is computed from the date.
std::string formatRfc(const Timestamp& t);

struct Concat {
  std::uint16_t reference = 0;
  std::uint8_t total = 1;     // parts in the message
  std::uint8_t sequence = 1;  // this part, from 1
  bool sixteenBitReference = false;
};

struct UserData {
  Alphabet alphabet = Alphabet::Gsm7;
  std::string text;                 // UTF-8 for Gsm7 and Ucs2
  std::vector<std::uint8_t> data;   // raw octets for Data8
  std::vector<std::uint8_t> header; // user data header without its length octet; empty when none
  std::optional<Concat> concat;     // from IEI 0x00 or 0x08 in the header
};

struct Deliver {
  Address smsc;
  std::uint8_t firstOctet = 0x04;
  Address originator;
  std::uint8_t pid = 0;
  std::uint8_t dcs = 0;
  int messageClass = -1;  // -1 none, else 0..3 (0 = flash)
  Timestamp serviceCentreTime;
  UserData ud;
};

struct Submit {
  Address smsc;
  std::uint8_t firstOctet = 0x01;
  std::uint8_t messageReference = 0;
  Address destination;
  std::uint8_t pid = 0;
  std::uint8_t dcs = 0;
  int messageClass = -1;
  std::optional<std::uint8_t> relativeValidity;  // set when VPF says relative
  UserData ud;
};

enum class MessageType { Deliver, Submit, StatusReport, Unknown };

// Type of the TPDU from its first octet; Unknown when the hex is too short
// or malformed.
MessageType peekType(std::string_view hex);

std::optional<Deliver> decodeDeliver(std::string_view hex, std::string* error = nullptr);
std::optional<Submit> decodeSubmit(std::string_view hex, std::string* error = nullptr);

// One encoded PDU line, ready for AT+CMGS / a phone's storage.
struct Pdu {
  std::string hex;     // upper-case, SMSC field included
  int tpduLength = 0;  // octets after the SMSC field: the AT+CMGS=<n> value
};

struct SubmitOptions {
  bool flash = false;                   // message class 0
  bool requestStatusReport = false;
  std::optional<std::uint8_t> relativeValidity = 0xFF;  // nullopt: no validity field
  std::uint16_t concatReference = 0;    // reference shared by the parts of one long message
  bool sixteenBitReference = false;     // IEI 0x08 instead of 0x00
  std::string smsc;                     // empty: "00", the phone's stored centre
};

// Encodes a text for one destination: GSM 7-bit when every character is in
// the default or extension table, else UCS2; texts longer than one SMS become
// concatenated parts (153/67 per part with an 8-bit reference, 152/66 with a
// 16-bit one). Parts never split an escape sequence, a surrogate pair or a
// pair of regional-indicator flag characters. An empty text gives one part.
// Returns an empty vector when the destination is not a valid number (no
// digits, more than 20, or not a number at all) or the text would need more
// than 255 parts. Invalid UTF-8 bytes are sent as U+FFFD.
std::vector<Pdu> encodeSubmit(std::string_view destination, std::string_view utf8Text,
                              const SubmitOptions& options = {});

// Encodes raw octets as 8-bit data (DCS 0x04; 0x14 when flash): up to 140
// octets in one SMS, else parts of 134 octets (133 with a 16-bit reference).
// Empty in the same cases as encodeSubmit.
std::vector<Pdu> encodeSubmitData(std::string_view destination, std::span<const std::uint8_t> data,
                                  const SubmitOptions& options = {});

struct DeliverOptions {
  Timestamp time;
  bool flash = false;
  std::string smsc = "+6281100000";     // service centre written into the PDU
  std::uint16_t concatReference = 0;
  bool sixteenBitReference = false;
  bool forceUcs2 = false;
};

// Encodes what a phone would have received from `originator` (number or
// alphanumeric name, see parseAddress): one SMS-DELIVER per part. Empty when
// the originator cannot be written (a name beyond 11 GSM characters or with
// characters outside the GSM alphabet) or the text needs more than 255 parts.
std::vector<Pdu> encodeDeliver(std::string_view originator, std::string_view utf8Text,
                               const DeliverOptions& options = {});

// 8-bit data as received (forceUcs2 is ignored); see encodeSubmitData.
std::vector<Pdu> encodeDeliverData(std::string_view originator, std::span<const std::uint8_t> data,
                                   const DeliverOptions& options = {});

// Minutes a relative validity octet stands for: 0-143 (v+1) x 5 min,
// 144-167 12 h + (v-143) x 30 min, 168-196 (v-166) days, 197-255 (v-192) weeks.
int validityMinutes(std::uint8_t relativeValidity);

}  // namespace pdu
