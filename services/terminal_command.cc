// The AT terminal's command: one SetCommand call text to the component.
#include <string>

#include "fenum/windows.h"
#include "ledra/activity.h"
#include "ledra/globals.h"
#include "modem/automation.h"
#include "text/ascii.h"
#include "text/utf8.h"

namespace fenum {

std::string setCommandCallText(std::string_view command) {
  // AT commands often hold quoted arguments (AT+CPMS="SM"); doubling keeps
  // them, the way SendSMS texts are written, instead of refusing them.
  return "SetCommand(" + automation::quotedText(command) + ")";
}

std::optional<std::string> sendTerminalCommand(automation::Object* component, std::string_view command) {
  if (!component || text::trim(command).empty()) return std::nullopt;
  // The connection watch sees the phone busy, so its idle probe does not
  // talk to the phone in between.
  ledra::ActivityScope busy(ledra::Activity::PhoneWork);
  std::string answer = component->call(setCommandCallText(command));
  return std::string(text::cutToChars(answer, 1024));
}

}  // namespace fenum
