// The SMS text cipher.
//
// Format 1 (all hex digits upper case):
//   offset  size  field
//   0       1     version, 0x01
//   1       16    Argon2id salt
//   17      24    XSalsa20 nonce (crypto_secretbox)
//   41      n+16  ciphertext and Poly1305 tag
// The key is Argon2id13 (crypto_pwhash) of the key word and the salt with
// the fixed cost of format 1: 2 passes over 64 MiB (libsodium's
// "interactive" limits, about a tenth of a second here). The cost is part of
// the format, so it is written out as numbers rather than taken from
// libsodium's constants, which may grow in later releases.
//
// Deriving a key is the slow part. The module keeps the key of the last
// (key word, salt) pair, identified by a hash of the key word so the key
// word itself is not kept; enciphering under the same key word reuses that
// salt and key with a fresh random nonce, so composing and deciphering feel
// instant after the first use. The nonce is 24 random bytes, so reusing a
// key across messages is safe.
#include <sodium.h>

#include <array>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "cifra/cifra.h"

namespace cifra {
namespace {

constexpr unsigned char kVersion = 0x01;
constexpr std::size_t kSaltBytes = crypto_pwhash_SALTBYTES;  // 16
constexpr std::size_t kNonceBytes = crypto_secretbox_NONCEBYTES;  // 24
constexpr std::size_t kKeyBytes = crypto_secretbox_KEYBYTES;  // 32
constexpr std::size_t kTagBytes = crypto_secretbox_MACBYTES;  // 16
constexpr std::size_t kHeaderBytes = 1 + kSaltBytes + kNonceBytes;
constexpr unsigned long long kOpsLimit = 2;
constexpr std::size_t kMemLimit = 64u * 1024 * 1024;

static_assert(kSaltBytes == 16 && kNonceBytes == 24 && kKeyBytes == 32 && kTagBytes == 16);

struct KeyCache {
  std::mutex lock;
  bool valid = false;
  std::array<unsigned char, crypto_generichash_BYTES> keyWordHash{};
  std::array<unsigned char, kSaltBytes> salt{};
  std::array<unsigned char, kKeyBytes> key{};

  void wipe() {
    sodium_memzero(keyWordHash.data(), keyWordHash.size());
    sodium_memzero(salt.data(), salt.size());
    sodium_memzero(key.data(), key.size());
    valid = false;
  }
};

KeyCache& cache() {
  static KeyCache c;
  return c;
}

bool started = false;
bool stopped = false;

bool sodiumReady() { return sodium_init() >= 0; }  // idempotent; safe without init()

std::array<unsigned char, crypto_generichash_BYTES> hashOf(std::string_view keyWord) {
  std::array<unsigned char, crypto_generichash_BYTES> h{};
  crypto_generichash(h.data(), h.size(), reinterpret_cast<const unsigned char*>(keyWord.data()), keyWord.size(),
                     nullptr, 0);
  return h;
}

// The key for (keyWord, salt) into `key`, from the cache when it holds that
// pair. Caller holds the cache lock. False when derivation fails (out of
// memory).
bool keyFor(KeyCache& c, std::string_view keyWord, const unsigned char* salt, unsigned char* key) {
  auto h = hashOf(keyWord);
  if (c.valid && sodium_memcmp(h.data(), c.keyWordHash.data(), h.size()) == 0 &&
      sodium_memcmp(salt, c.salt.data(), kSaltBytes) == 0) {
    std::memcpy(key, c.key.data(), kKeyBytes);
    sodium_memzero(h.data(), h.size());
    return true;
  }
  if (crypto_pwhash(key, kKeyBytes, keyWord.data(), keyWord.size(), salt, kOpsLimit, kMemLimit,
                    crypto_pwhash_ALG_ARGON2ID13) != 0) {
    sodium_memzero(h.data(), h.size());
    return false;
  }
  c.keyWordHash = h;
  std::memcpy(c.salt.data(), salt, kSaltBytes);
  std::memcpy(c.key.data(), key, kKeyBytes);
  c.valid = true;
  sodium_memzero(h.data(), h.size());
  return true;
}

std::string toHex(const std::vector<unsigned char>& bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 0x0F];
  }
  return out;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The bytes of a hex text; false when it holds anything but an even number
// of hex digits.
bool fromHex(std::string_view hex, std::vector<unsigned char>& bytes) {
  if (hex.size() % 2 != 0) return false;
  bytes.resize(hex.size() / 2);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const int hi = hexValue(hex[2 * i]), lo = hexValue(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return false;
    bytes[i] = static_cast<unsigned char>(hi << 4 | lo);
  }
  return true;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

void init(ledra::ErrorClass*, ledra::IniFile*) {
  if (started) return;
  started = true;
  (void)sodiumReady();
}

void kill() {
  if (stopped) return;
  stopped = true;
  KeyCache& c = cache();
  std::lock_guard<std::mutex> guard(c.lock);
  c.wipe();
}

Enciphered ENCRYPTHEX_SMS(std::string_view text, std::string_view keyWord) {
  // Trailing blanks are the padding of the composer's fixed-width message
  // field, not part of the message: enciphering them would only lengthen the
  // result (two hex digits each) past what one send may carry.
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (!sodiumReady()) return {CipherStatus::NotStarted, {}};

  std::vector<unsigned char> out(kHeaderBytes + text.size() + kTagBytes);
  unsigned char* salt = out.data() + 1;
  unsigned char* nonce = salt + kSaltBytes;
  out[0] = kVersion;
  std::array<unsigned char, kKeyBytes> key{};
  {
    KeyCache& c = cache();
    std::lock_guard<std::mutex> guard(c.lock);
    // Same key word as last time: its salt and key serve again.
    if (c.valid) {
      auto h = hashOf(keyWord);
      if (sodium_memcmp(h.data(), c.keyWordHash.data(), h.size()) == 0) std::memcpy(salt, c.salt.data(), kSaltBytes);
      else randombytes_buf(salt, kSaltBytes);
      sodium_memzero(h.data(), h.size());
    } else {
      randombytes_buf(salt, kSaltBytes);
    }
    if (!keyFor(c, keyWord, salt, key.data())) return {CipherStatus::OutOfMemory, {}};
  }
  randombytes_buf(nonce, kNonceBytes);
  crypto_secretbox_easy(out.data() + kHeaderBytes, reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                        nonce, key.data());
  sodium_memzero(key.data(), key.size());
  return {CipherStatus::Ok, toHex(out)};
}

std::string DECRYPTHEX_SMS(std::string_view text, std::string_view keyWord) {
  std::string_view hex = text;
  while (!hex.empty() && isSpace(hex.front())) hex.remove_prefix(1);
  while (!hex.empty() && isSpace(hex.back())) hex.remove_suffix(1);
  std::vector<unsigned char> in;
  if (!fromHex(hex, in) || in.size() < kHeaderBytes + kTagBytes || in[0] != kVersion) return std::string(text);
  if (!sodiumReady()) return std::string(text);
  const unsigned char* salt = in.data() + 1;
  const unsigned char* nonce = salt + kSaltBytes;
  std::array<unsigned char, kKeyBytes> key{};
  {
    KeyCache& c = cache();
    std::lock_guard<std::mutex> guard(c.lock);
    if (!keyFor(c, keyWord, salt, key.data())) return std::string(text);
  }
  std::string plain(in.size() - kHeaderBytes - kTagBytes, '\0');
  const int rc = crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), in.data() + kHeaderBytes,
                                            in.size() - kHeaderBytes, nonce, key.data());
  sodium_memzero(key.data(), key.size());
  if (rc != 0) return std::string(text);  // wrong key word, or not ours after all
  return plain;
}

}  // namespace cifra
