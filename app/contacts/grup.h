// The contact groups: Grup, the list "Grup Kontak" with its commands, and
// Seting_Grup_Kontak, the members of one group edited in a temporary copy
// (CONTACT_TMP, removed when the window closes) and written back on
// "&Simpan".
#pragma once

#include <cstdint>
#include <string>

namespace tirva {

void Grup();
void Seting_Grup_Kontak(const std::string& groupName, std::int32_t code);

}  // namespace tirva
