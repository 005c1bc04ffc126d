// The contact and group pickers of the search module: modal windows that
// let the user choose one record and return its number. Callers fetch the
// chosen record themselves by that number.
#pragma once

#include <cstdint>

#include "framework/picker_window.h"

namespace quira {

// "Mencari Kontak.......": the CON:NO of the chosen contact, 0 when nothing
// was chosen (cancelled, closed, or "&Pilih" on an empty list). Tabs
// " &Nama" (name order) and " &No. Handphone" (number order).
std::int32_t CARI_KONTAK();
// "Mencari Grup.......": the GRPKONT:KODE_GRUP of the chosen group, or 0.
std::int32_t CARI_GRUP();

// What the two windows are made of (tests and benchmarks build the windows
// from them directly).
framework::PickerSpec contactPickerSpec();
framework::PickerSpec groupPickerSpec();

}  // namespace quira
