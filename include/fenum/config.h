// The configuration store: settings kept as key/value records in the
// CONFIG record file ("config.dat"), and the globals filled from it.
//
// Each call opens CONFIG through its access object and closes it again, so
// a missing or unusable "config.dat" is reported by the record access layer
// (a fatal error naming the file).
#pragma once

#include <string>
#include <string_view>

namespace fenum {

// GET_KONFIGURASI: the value stored under `key` (compared trimmed and
// exactly, letter case included; the key is cut to 20 characters), or ""
// when there is no such record.
std::string GET_KONFIGURASI(std::string_view key);

// UPDATE_KONFIGURASI: stores `value` (cut to 254 characters, never inside a
// character) under `key` (cut to 20 characters): changes the record when
// the key exists, else adds one. Writing the same key twice leaves one
// record. The write is flushed before the call returns.
void UPDATE_KONFIGURASI(std::string_view value, std::string_view key);

// FILL_GLOBAL_VARIABEL: reads every setting into its ledra::glo global,
// sets GLO:LOG_PROGRAM to the working folder + "/tirva.log" and zeroes
// AKTIFITAS, COUNTER_TRIGGER_KONEKSI_HANDPHONE and ISCONNECTED. A number
// stored as empty or non-numeric text gives 0.
void FILL_GLOBAL_VARIABEL();

}  // namespace fenum
