// The automation host. Tirva knows one outside component, the SMS modem
// component under the ProgID "SMS_Project.SMS"; it lives in this library, so
// the host creates it directly (no registry, no dlopen). The same factory is
// exported as tirva_create_object for hosts that load the library at run time.
#include "modem/automation.h"
#include "component_export.h"
#include "sms_object.h"
#include "text/ascii.h"

namespace automation {

// ProgIDs compare without regard to case, as the Windows class registry does.
std::unique_ptr<Object> create(std::string_view progId, std::string* error) {
  if (text::equalsNoCase(progId, "SMS_Project.SMS")) return std::make_unique<smsmodem::SmsObject>();
  if (error) *error = "no component is registered for the ProgID \"" + std::string(progId) + "\"";
  return nullptr;
}

}  // namespace automation

extern "C" tirva_automation_object* tirva_create_object(const char* progId) {
  auto object = automation::create(progId ? progId : "");
  return reinterpret_cast<tirva_automation_object*>(object.release());
}
