// The automation host: creates outside components from their ProgID and
// hands them call texts such as "Connect()" or SendSMS("0812", "halo",0).
//
// The host lives in the component's library (libsmsmodem) and maps a ProgID
// to its factory directly; the same factory is exported as
//   extern "C" tirva_automation_object* tirva_create_object(const char* progId);
// (modem/component_export.h) for hosts that load the library at run time.
// Tirva knows one ProgID: "SMS_Project.SMS", the SMS modem component.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace automation {

class Object {
 public:
  virtual ~Object() = default;
  // Runs one call text and returns the component's answer as text. A call
  // text the component does not understand answers "ERROR" and sets the
  // component's error code; it never throws.
  virtual std::string call(std::string_view callText) = 0;
};

// `value` as a text argument of a call text: between double quotes, each
// double quote inside doubled. The component's parser undoubles them, so a
// value can hold any character and never leaves its quotes.
inline std::string quotedText(std::string_view value) {
  std::string out;
  out.reserve(value.size() + 2);
  out += '"';
  for (char c : value) {
    out += c;
    if (c == '"') out += '"';
  }
  out += '"';
  return out;
}

// Creates the object registered for `progId`; nullptr with a reason in
// *error when the ProgID is unknown or its library cannot be loaded.
std::unique_ptr<Object> create(std::string_view progId, std::string* error = nullptr);

}  // namespace automation
