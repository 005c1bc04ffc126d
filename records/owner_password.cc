// The owner password of the process and the salted hash a record file keeps
// of the password it was created under.
#include "owner_password.h"

#include <sodium.h>

#include <mutex>

#include "ledra/store.h"

namespace ledra {
namespace {

std::mutex& passwordMutex() {
  static std::mutex m;
  return m;
}
std::string& passwordValue() {
  static std::string p = kDefaultOwnerPassword;
  return p;
}

std::string hex(const unsigned char* p, std::size_t n) {
  static const char* digits = "0123456789abcdef";
  std::string s;
  for (std::size_t i = 0; i < n; ++i) {
    s += digits[p[i] >> 4];
    s += digits[p[i] & 15];
  }
  return s;
}

}  // namespace

// BLAKE2b-256 keyed with the file's random salt. The hash only has to show
// that the opener knows the password the file was made under.
std::string ownerHash(const std::string& password, const std::string& saltHex) {
  unsigned char out[32];
  crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(password.data()),
                     password.size(), reinterpret_cast<const unsigned char*>(saltHex.data()),
                     saltHex.size());
  return hex(out, sizeof out);
}

std::string newOwnerSalt() {
  static const bool sodiumReady = sodium_init() >= 0;
  (void)sodiumReady;
  unsigned char bytes[16];
  randombytes_buf(bytes, sizeof bytes);
  return hex(bytes, sizeof bytes);
}

void setOwnerPassword(const std::string& password) {
  std::lock_guard<std::mutex> g(passwordMutex());
  passwordValue() = password;
}

std::string ownerPassword() {
  std::lock_guard<std::mutex> g(passwordMutex());
  return passwordValue();
}

}  // namespace ledra
