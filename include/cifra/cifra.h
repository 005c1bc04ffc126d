// cifra: the SMS text cipher and opening a file with the desktop's program.
//
// The cipher is authenticated encryption (libsodium crypto_secretbox,
// XSalsa20-Poly1305) under a key derived from the key word by Argon2id
// (crypto_pwhash, 2 passes over 64 MiB) with a random salt. An enciphered
// text is the upper-case hexadecimal form of
//     0x01 (version) | salt (16) | nonce (24) | ciphertext + tag (n + 16)
// so a plain text of n bytes gives 2*n + 114 hex digits: a result of at most
// 1600 characters (what one send carries) holds at most 743 bytes of text
// (743 ASCII characters, fewer for accented letters and emoji).
//
// The derived key of the last (key word, salt) pair is kept in memory (and
// wiped by kill), so enciphering again under the same key word, and
// deciphering what was enciphered under it, is fast after the first use.
//
// The key word is an argument of every call; the module reads no settings.
// No call reports an error to the user; failures have documented results.
// The key word is never logged, printed or stored by this module.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ledra {
class ErrorClass;
class IniFile;
}  // namespace ledra

namespace cifra {

// CIFRA:INIT: starts the module once (initialises libsodium); later calls do
// nothing. Either argument may be nullptr.
void init(ledra::ErrorClass* errors, ledra::IniFile* ini);
// CIFRA:KILL: stops the module once (wipes the cached key); later calls do
// nothing.
void kill();

// What enciphering came to: the hex text, or why there is none. A failed
// encryption never yields a text, so it cannot be sent as an empty SMS.
enum class CipherStatus {
  Ok,
  NotStarted,   // libsodium could not start
  OutOfMemory,  // no memory for the key derivation
};

struct [[nodiscard]] Enciphered {
  CipherStatus status = CipherStatus::Ok;
  std::string hex;  // upper-case hex digits; empty unless ok()
  bool ok() const { return status == CipherStatus::Ok; }
};

// Enciphers `text` under `keyWord`. Trailing blanks are dropped first (they
// are the padding of the composer's fixed-width field); every other byte is
// kept, so deciphering gives the sender's text. The empty key word is a key
// like any other.
Enciphered ENCRYPTHEX_SMS(std::string_view text, std::string_view keyWord);

// Deciphers a text made by ENCRYPTHEX_SMS under `keyWord`. Blanks and line
// breaks around the hex digits are ignored and lower-case digits accepted.
// A text that is not in this format, or that does not open under the key
// word (wrong key, damaged), is returned unchanged.
std::string DECRYPTHEX_SMS(std::string_view text, std::string_view keyWord);

// Opens `path` with the desktop's associated program (openWithDesktop); the
// owner window is not used on Linux and the outcome is ignored.
void RUN_FILE_EXTENTION(std::int32_t ownerWindow, const std::string& path);

// Opens `path` (blanks around it trimmed) with the desktop's associated
// program: runs xdg-open (or the program named by $TIRVA_OPENER, for tests)
// with the absolute path as its one argument, without a shell and without
// our open descriptors, and waits for its exit status (it returns quickly;
// one still running after 5 seconds - a viewer run in the foreground -
// counts as started and is reaped in the background). A ".url" file is read for its "URL=" line and that address is
// opened instead: an http, https or mailto address, or a relative path to a
// readable file inside the shortcut's folder ("help/Pengantar.htm", opened by
// its absolute path); nothing else.
// Returns a launch result numbered like the Windows shell's:
//   42        started
//   2         file not found (also xdg-open exit 2 or 4; a .url file without
//             a usable address)
//   3         folder of the path not found
//   5         access denied (file not readable)
//   31        no program associated (xdg-open exit 3, or no opener installed)
//   0         could not start the opener / any other failure
int openWithDesktop(const std::string& path);

}  // namespace cifra
