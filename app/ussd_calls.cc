/*
 * Builds the literal USSD call texts, with the code quoted by automation::quotedText.
 */
#include "ussd_calls.h"

#include "modem/automation.h"

namespace tirva::ussd_calls {

std::string send(std::string_view code) { return "SendUSSD(" + automation::quotedText(code) + ")"; }
std::string sessionOpen() { return "getUSSDSessionOpen()"; }
std::string cancel() { return "CancelUSSD()"; }

}  // namespace tirva::ussd_calls
