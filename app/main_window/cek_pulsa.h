// Cek_Pulsa: the window "Cek Pulsa" (Program -> "Cek Pulsa"). It sends a
// USSD code such as "*888#" to the network through the phone (" &Kirim"),
// shows the network's answer in full, and while the network waits for a
// reply (a menu) takes one (" &Balas"). " &Keluar", Esc and closing end an
// open session. The code offered is the setting KODEPULSA ("*888#" on a
// first start); a code sent becomes the new setting.
#pragma once

namespace tirva {

class PhoneConnection;

// `phone` is the main window's component connection.
void Cek_Pulsa(PhoneConnection& phone);

}  // namespace tirva
