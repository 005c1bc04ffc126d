// Update_Kontak: the contact form. Mode 1 adds contacts ("Menambah Kontak",
// several in a row when the user asks for another), mode 2 changes the
// contact with CON:NO = `contactNo` ("Mengubah Kontak"). The number field
// takes the "+62" form when it is left; the group is chosen with CARI_GRUP.
#pragma once

#include <cstdint>

namespace tirva {

inline constexpr std::uint8_t kAddMode = 1;
inline constexpr std::uint8_t kChangeMode = 2;

void Update_Kontak(std::uint8_t mode, std::int32_t contactNo);

}  // namespace tirva
