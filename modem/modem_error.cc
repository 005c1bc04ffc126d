#include "modem_error.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "text/utf8.h"

namespace smsmodem {
namespace {

struct Meaning {
  int code;
  std::string_view text;
};

// 3GPP TS 27.007 section 9.2 (the codes phones actually send).
constexpr Meaning kCme[] = {
    {0, "phone failure"},          {1, "no connection to phone"},
    {2, "phone adaptor link reserved"}, {3, "operation not allowed"},
    {4, "operation not supported"}, {5, "PH-SIM PIN required"},
    {10, "SIM not inserted"},       {11, "SIM PIN required"},
    {12, "SIM PUK required"},       {13, "SIM failure"},
    {14, "SIM busy"},               {15, "SIM wrong"},
    {16, "incorrect password"},     {17, "SIM PIN2 required"},
    {18, "SIM PUK2 required"},      {20, "memory full"},
    {21, "invalid index"},          {22, "not found"},
    {23, "memory failure"},         {24, "text string too long"},
    {25, "invalid characters in text string"}, {26, "dial string too long"},
    {27, "invalid characters in dial string"}, {30, "no network service"},
    {31, "network timeout"},        {32, "network not allowed - emergency calls only"},
    {100, "unknown"},
};

// 3GPP TS 27.005 section 3.2.5.
constexpr Meaning kCms[] = {
    {300, "ME failure"},            {301, "SMS service of ME reserved"},
    {302, "operation not allowed"}, {303, "operation not supported"},
    {304, "invalid PDU mode parameter"}, {305, "invalid text mode parameter"},
    {310, "SIM not inserted"},      {311, "SIM PIN required"},
    {312, "PH-SIM PIN required"},   {313, "SIM failure"},
    {314, "SIM busy"},              {315, "SIM wrong"},
    {316, "SIM PUK required"},      {317, "SIM PIN2 required"},
    {318, "SIM PUK2 required"},     {320, "memory failure"},
    {321, "invalid memory index"},  {322, "memory full"},
    {330, "SMSC address unknown"},  {331, "no network service"},
    {332, "network timeout"},       {340, "no +CNMA acknowledgement expected"},
    {500, "unknown error"},
};

std::string_view lookup(const Meaning* first, const Meaning* last, int code) {
  for (const Meaning* m = first; m != last; ++m)
    if (m->code == code) return m->text;
  return {};
}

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
  e.code = code;
  e.description = std::string(text::cutToChars(description, 254));
  return e;
}

ModemError ModemError::cme(int code, std::string_view phoneText) {
  if (code < 0) code = cmeCodeFromText(phoneText);
  return make(code < 0 ? kPhoneError : code,
              describe("CME", code, cmeMeaning(code), phoneText));
}

ModemError ModemError::cms(int code, std::string_view phoneText) {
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
  auto lower = [](std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return out;
  };
  const std::string wanted = lower(text);
  if (wanted.empty()) return -1;
  for (const Meaning& m : kCme)
    if (lower(m.text) == wanted) return m.code;
  return -1;
}

}  // namespace smsmodem
