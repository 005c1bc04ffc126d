#include "framework/error_display.h"

#include "framework/message.h"

namespace framework {

int MessageErrorDisplay::message(const std::string& text, const std::string& title, ledra::Icon icon,
                                 const std::string& buttons, int defaultButton) {
  Icon shown = Icon::Information;
  if (icon == ledra::Icon::Question) shown = Icon::Question;
  if (icon == ledra::Icon::Warning || icon == ledra::Icon::Exclamation) shown = Icon::Warning;
  return framework::message(QString::fromStdString(text), QString::fromStdString(title), shown,
                            QString::fromStdString(buttons), defaultButton);
}

}  // namespace framework
