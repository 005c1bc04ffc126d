// The call texts of USSD ("Cek Pulsa"): every text the program hands the
// modem component for it, in one place.
#pragma once

#include <string>
#include <string_view>

namespace tirva::ussd_calls {

// SendUSSD("<code>"): the network's answer, "" on failure.
std::string send(std::string_view code);
// getUSSDSessionOpen(): "1" while the network waits for a reply.
std::string sessionOpen();
// CancelUSSD(): ends an open session.
std::string cancel();

}  // namespace tirva::ussd_calls
