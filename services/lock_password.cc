// Lock password hashing with libsodium (Argon2id through crypto_pwhash_str).
#include "fenum/lock_password.h"

#include <sodium.h>

#include <new>
#include <stdexcept>

#include "text/utf8.h"

namespace fenum {

namespace {

// Width of the password entry and of clear-text passwords in older
// settings files.
constexpr std::size_t kPlainWidth = 10;

std::string_view withoutTrailingBlanks(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

void ensureSodium() {
  // sodium_init is idempotent and thread-safe; -1 means the library cannot
  // work at all (no entropy source), which nothing here can recover from.
  if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
}

}  // namespace

bool isLockPasswordHash(std::string_view stored) {
  // A clear password of the old format has at most 10 characters, so a
  // longer value with the hash prefix cannot be one (and "$argon2id$" alone,
  // exactly 10 characters, stays a clear password).
  return stored.size() > kPlainWidth && (stored.starts_with("$argon2id$") || stored.starts_with("$argon2i$"));
}

std::string hashLockPassword(std::string_view plain) {
  const std::string_view password = withoutTrailingBlanks(plain);
  if (password.empty()) return {};
  ensureSodium();
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    throw std::bad_alloc();  // the only documented failure: not enough memory
  return std::string(out);
}

bool lockPasswordMatches(std::string_view entry, std::string_view stored) {
  const std::string_view typed = withoutTrailingBlanks(entry);
  if (isLockPasswordHash(stored)) {
    ensureSodium();
    const std::string hash(stored);  // crypto_pwhash_str_verify needs a terminated string
    return crypto_pwhash_str_verify(hash.c_str(), typed.empty() ? "" : typed.data(), typed.size()) == 0;
  }
  // Empty or an older clear-text value: the global it was loaded into held
  // 10 characters, so only those ever counted.
  const std::string_view plain = withoutTrailingBlanks(text::cutToChars(stored, kPlainWidth));
  return typed == plain;
}

}  // namespace fenum
