// The automation host: creates outside components from their ProgID and
// hands them call texts such as "Connect()" or SendSMS("0812", "halo",0).
//
// A component is a shared library that exports
//   extern "C" tirva_automation_object* tirva_create_object(const char* progId);
// (see modem/component_export.h); the host maps a ProgID to its library and
// loads it on first use. Tirva knows one ProgID: "SMS_Project.SMS", the SMS
// modem component.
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

// Creates the object registered for `progId`; nullptr with a reason in
// *error when the ProgID is unknown or its library cannot be loaded.
std::unique_ptr<Object> create(std::string_view progId, std::string* error = nullptr);

}  // namespace automation
