// Input_Kata_Kunci_Enkripsi: the dialog "Enkripsi SMS" that asks for the SMS
// key word when the user ticks " Enkripsi SMS" in the composer while no key
// word is set.
//
// "   &OK" puts the typed key word (whatever it is, empty too) into
// GLO:KODE_ENKRIPSI for this run and closes. " &Simpan " stores a non-empty
// key word in the configuration ("ENKRIPSISMS") and in GLO:KODE_ENKRIPSI,
// says "Data telah disimpan." and stays open; an empty one gets "Masukkan
// kata kunci terlebih dahulu.". Closing by the frame or Esc leaves
// GLO:KODE_ENKRIPSI as it was (or as " &Simpan " set it). The entry hides
// what is typed; the key word is never logged.
#pragma once

namespace tirva {

void Input_Kata_Kunci_Enkripsi();

}  // namespace tirva
