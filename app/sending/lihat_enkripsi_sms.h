// Lihat_Enkripsi_SMS: the viewer "Enkripsi SMS" that shows what a message
// looks like once enciphered under the key word now in GLO:KODE_ENKRIPSI
// (up to 10000 characters, read-only) and its length against the limit,
// "n karakter. Maks 1600". It refuses and shortens nothing: the composer
// enforces the limit when it sends.
#pragma once

#include <string>

namespace tirva {

void Lihat_Enkripsi_SMS(const std::string& text);

}  // namespace tirva
