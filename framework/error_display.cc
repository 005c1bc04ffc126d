/*
 * Connects ledra's message and status types to the framework's message box. Icons are folded into
 * the three framework icons, and store errors are shown as warnings, preferring a status's file
 * text when it has one.
 */
#include "framework/error_display.h"

#include "framework/message.h"

namespace framework {

int MessageErrorDisplay::message(const std::string& text, const std::string& title, ledra::Icon icon,
                                 const std::string& buttons, int defaultButton) {
  // Any ledra icon other than Question, Warning or Exclamation is shown as Information.
  Icon shown = Icon::Information;
  if (icon == ledra::Icon::Question) shown = Icon::Question;
  if (icon == ledra::Icon::Warning || icon == ledra::Icon::Exclamation) shown = Icon::Warning;
  return framework::message(QString::fromStdString(text), QString::fromStdString(title), shown,
                            QString::fromStdString(buttons), defaultButton);
}

std::string storeErrorText(const ledra::Status& status) {
  return status.fileText.empty() ? status.text : status.fileText;
}

void warnStoreError(const ledra::Status& status) { warn(QString::fromStdString(storeErrorText(status))); }

}  // namespace framework
