// The record layer's error object shows its messages through the window
// layer's message function once the program installs this display:
//
//   static framework::MessageErrorDisplay display;
//   ledra::globalErrors().setDisplay(&display);
//
// Fatal errors end the program as ledra::ErrorDisplay does (exit code 1),
// after the box was answered.
#pragma once

#include "ledra/errors.h"
#include "ledra/record_errors.h"

namespace framework {

class MessageErrorDisplay : public ledra::ErrorDisplay {
 public:
  int message(const std::string& text, const std::string& title, ledra::Icon icon, const std::string& buttons,
              int defaultButton) override;
};

// The record store's error text of a failed record operation (the store's
// own text when it has one), and that text as a warning box.
std::string storeErrorText(const ledra::Status& status);
void warnStoreError(const ledra::Status& status);

}  // namespace framework
