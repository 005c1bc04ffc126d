// Update_Grup: the group form. Mode 1 adds groups ("Menambah Grup", several
// in a row when the user asks for another), mode 2 changes the group with
// GRPKONT:KODE_GRUP = `code` ("Mengubah Grup").
#pragma once

#include <cstdint>

namespace tirva {

void Update_Grup(std::uint8_t mode, std::int32_t code);

// Group codes have three digits.
inline constexpr std::int64_t kHighestGroupCode = 999;

}  // namespace tirva
