/*
 * Turns the phone's +CME ERROR and +CMS ERROR answers into ModemError values. A number from the
 * phone is looked up in one of two constant tables for its standard text. When the phone sent only
 * text, the same table is searched by folded text to recover the number. describe builds the
 * description from kind, number and text, and make stores it with code 0 turned into kPhoneError
 * and the description cut to 254 characters. cme and cms run these steps in order: text to number,
 * number to meaning, description, make.
 */
#include "modem_error.h"

#include <cctype>
#include <string>

#include "text/utf8.h"

namespace smsmodem {
namespace {

// One table row: a number and its text. A number may appear in several rows, and every lookup
// takes the first row that matches.
struct Meaning {
  int code;
  std::string_view text;
};

// +CME ERROR numbers and texts (3GPP TS 27.007 section 9.2). Phones that
// answer errors as text whatever AT+CMEE asks send these texts (in any case
// and spacing), so the same table maps texts back to numbers.
constexpr Meaning kCme[] = {
    {0, "phone failure"},
    {1, "no connection to phone"},
    {2, "phone-adaptor link reserved"},
    {3, "operation not allowed"},
    {4, "operation not supported"},
    {5, "PH-SIM PIN required"},
    {6, "PH-FSIM PIN required"},
    {7, "PH-FSIM PUK required"},
    {10, "SIM not inserted"},
    {11, "SIM PIN required"},
    {12, "SIM PUK required"},
    {13, "SIM failure"},
    {14, "SIM busy"},
    {15, "SIM wrong"},
    {16, "incorrect password"},
    {17, "SIM PIN2 required"},
    {18, "SIM PUK2 required"},
    {20, "memory full"},
    {21, "invalid index"},
    {22, "not found"},
    {23, "memory failure"},
    {24, "text string too long"},
    {25, "invalid characters in text string"},
    {26, "dial string too long"},
    {27, "invalid characters in dial string"},
    {30, "no network service"},
    {31, "network timeout"},
    {32, "network not allowed - emergency calls only"},
    {40, "network personalization PIN required"},
    {41, "network personalization PUK required"},
    {42, "network subset personalization PIN required"},
    {43, "network subset personalization PUK required"},
    {44, "service provider personalization PIN required"},
    {45, "service provider personalization PUK required"},
    {46, "corporate personalization PIN required"},
    {47, "corporate personalization PUK required"},
    {48, "hidden key required"},
    {49, "EAP method not supported"},
    {50, "incorrect parameters"},
    {100, "unknown"},
    {103, "illegal MS"},
    {106, "illegal ME"},
    {107, "GPRS services not allowed"},
    {111, "PLMN not allowed"},
    {112, "location area not allowed"},
    {113, "roaming not allowed in this location area"},
    {132, "service option not supported"},
    {133, "requested service option not subscribed"},
    {134, "service option temporarily out of order"},
    {148, "unspecified GPRS error"},
    {149, "PDP authentication failure"},
    {150, "invalid mobile class"},
    // Texts of vendors' manuals for the same numbers (lookups of a number
    // find the standard text above first).
    {2, "phone adapter link reserved"},
    {48, "PH-SIM PUK required"},
    {100, "unknown error"},
};

// +CMS ERROR numbers and texts (3GPP TS 27.005 section 3.2.5): 0..127 are
// the network's causes (TS 24.011 annex E-2), 128..255 the service
// centre's failure causes (TS 23.040 9.2.3.22), 300 and above the phone's.
constexpr Meaning kCms[] = {
    {1, "unassigned (unallocated) number"},
    {8, "operator determined barring"},
    {10, "call barred"},
    {21, "short message transfer rejected"},
    {27, "destination out of service"},
    {28, "unidentified subscriber"},
    {29, "facility rejected"},
    {30, "unknown subscriber"},
    {38, "network out of order"},
    {41, "temporary failure"},
    {42, "congestion"},
    {47, "resources unavailable, unspecified"},
    {50, "requested facility not subscribed"},
    {69, "requested facility not implemented"},
    {81, "invalid short message transfer reference value"},
    {95, "invalid message, unspecified"},
    {96, "invalid mandatory information"},
    {97, "message type non-existent or not implemented"},
    {98, "message not compatible with short message protocol state"},
    {99, "information element non-existent or not implemented"},
    {111, "protocol error, unspecified"},
    {127, "interworking, unspecified"},
    {128, "telematic interworking not supported"},
    {129, "short message type 0 not supported"},
    {130, "cannot replace short message"},
    {143, "unspecified TP-PID error"},
    {144, "data coding scheme (alphabet) not supported"},
    {145, "message class not supported"},
    {159, "unspecified TP-DCS error"},
    {160, "command cannot be actioned"},
    {161, "command unsupported"},
    {175, "unspecified TP-Command error"},
    {176, "TPDU not supported"},
    {192, "SC busy"},
    {193, "no SC subscription"},
    {194, "SC system failure"},
    {195, "invalid SME address"},
    {196, "destination SME barred"},
    {197, "SM rejected-duplicate SM"},
    {198, "TP-VPF not supported"},
    {199, "TP-VP not supported"},
    {208, "SIM SMS storage full"},
    {209, "no SMS storage capability in SIM"},
    {210, "error in MS"},
    {211, "memory capacity exceeded"},
    {212, "SIM application toolkit busy"},
    {213, "SIM data download error"},
    {255, "unspecified error cause"},
    {300, "ME failure"},
    {301, "SMS service of ME reserved"},
    {302, "operation not allowed"},
    {303, "operation not supported"},
    {304, "invalid PDU mode parameter"},
    {305, "invalid text mode parameter"},
    {310, "SIM not inserted"},
    {311, "SIM PIN required"},
    {312, "PH-SIM PIN required"},
    {313, "SIM failure"},
    {314, "SIM busy"},
    {315, "SIM wrong"},
    {316, "SIM PUK required"},
    {317, "SIM PIN2 required"},
    {318, "SIM PUK2 required"},
    {320, "memory failure"},
    {321, "invalid memory index"},
    {322, "memory full"},
    {330, "SMSC address unknown"},
    {331, "no network service"},
    {332, "network timeout"},
    {340, "no +CNMA acknowledgement expected"},
    {500, "unknown error"},
};

// A text reduced to its lower-case letters and digits: "SIM  Busy",
// "sim_busy" and "SIM-BUSY" all become "simbusy".
std::string folded(std::string_view s) {
  std::string out;
  for (unsigned char c : s)
    if (std::isalnum(c)) out += static_cast<char>(std::tolower(c));
  return out;
}

// Returns the code of the first row whose folded text equals the folded input, so "Memory Full"
// gives 20 in the CME table and 322 in the CMS table; -1 when no row matches.
int codeFromText(const Meaning* first, const Meaning* last, std::string_view text) {
  const std::string wanted = folded(text);
  // Input with no letters or digits, such as "" or " - ", folds to nothing and can match no row,
  // so it returns -1 at once.
  if (wanted.empty()) return -1;
  for (const Meaning* m = first; m != last; ++m)
    if (folded(m->text) == wanted) return m->code;
  return -1;
}

// Linear search for the first row with `code`, returning an empty view when there is none, which
// describe reads as no known meaning. Because the standard texts come first, code 2 yields its
// standard text and not the vendor variant.
std::string_view lookup(const Meaning* first, const Meaning* last, int code) {
  for (const Meaning* m = first; m != last; ++m)
    if (m->code == code) return m->text;
  return {};
}

// Builds "+<kind> ERROR" plus what is known. With a number it adds ": <n>" and the meaning in
// parentheses, without one it adds the phone's text, and with neither it adds " without a code".
// For example ("CME", 16, "incorrect password", "") gives "+CME ERROR: 16 (incorrect password)".
std::string describe(std::string_view kind, int code, std::string_view meaning,
                     std::string_view phoneText) {
  std::string out = "+";
  out += kind;
  out += " ERROR";
  if (code >= 0) {
    out += ": " + std::to_string(code);
    if (!meaning.empty()) {
      out += " (";
      out += meaning;
      out += ')';
    } else if (code >= 512) {
      out += " (vendor-specific error)";
    }
  } else if (!phoneText.empty()) {
    out += ": ";
    out += phoneText;
  } else {
    out += " without a code";
  }
  return out;
}

}  // namespace

ModemError ModemError::make(int code, std::string_view description) {
  ModemError e;
  // An error is never code 0: "+CME ERROR: 0" (phone failure) keeps its
  // number in the description and counts as an error answer.
  e.code = code == kNoError ? kPhoneError : code;
  e.description = std::string(text::cutToChars(description, 254));
  return e;
}

// A missing number is first resolved from the phone's text, so text "SIM busy" becomes code 14
// with "+CME ERROR: 14 (SIM busy)". Text matching no row leaves code -1, so the error is
// kPhoneError and the description quotes the phone's text. Code 0 stays 0 through describe, giving
// "+CME ERROR: 0 (phone failure)", and make then stores it as kPhoneError.
ModemError ModemError::cme(int code, std::string_view phoneText) {
  if (code < 0) code = cmeCodeFromText(phoneText);
  return make(code < 0 ? kPhoneError : code,
              describe("CME", code, cmeMeaning(code), phoneText));
}

// Same steps as cme over the CMS table, e.g. code 322 gives "+CMS ERROR: 322 (memory full)".
ModemError ModemError::cms(int code, std::string_view phoneText) {
  if (code < 0) code = cmsCodeFromText(phoneText);
  return make(code < 0 ? kPhoneError : code,
              describe("CMS", code, cmsMeaning(code), phoneText));
}

std::string_view cmeMeaning(int code) {
  return lookup(std::begin(kCme), std::end(kCme), code);
}

std::string_view cmsMeaning(int code) {
  return lookup(std::begin(kCms), std::end(kCms), code);
}

int cmeCodeFromText(std::string_view text) {
  return codeFromText(std::begin(kCme), std::end(kCme), text);
}

int cmsCodeFromText(std::string_view text) {
  return codeFromText(std::begin(kCms), std::end(kCms), text);
}

}  // namespace smsmodem
