// The SMS database window's " &Reply", " &Forward" and " &Send SMS" reach
// the composer through the main window, which owns the composer and the
// sending routine.
#include "window_utama.h"

namespace tirva {

void WindowUtama::composeFromDatabase(const std::string& text, const std::string& number) {
  // A new message: the composer with the text and number, then sending.
  composeAndSend(text, number, std::nullopt, {});
}

}  // namespace tirva
