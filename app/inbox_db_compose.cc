// The SMS database window's " &Reply", " &Forward" and " &Send SMS" reach
// the composer through the main window, which owns the composer and the
// sending routine.
#include "window_utama.h"

namespace tirva {

void WindowUtama::composeFromDatabase(const std::string& text, const std::string& number) {
  // The composer (Send_SMSMulti) and SendToRecipients are not part of the
  // program yet; until they are, the three commands do nothing, as the
  // Inbox tab's "Balas" and "Teruskan" do.
  (void)text;
  (void)number;
}

}  // namespace tirva
