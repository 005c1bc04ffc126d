#include "init_strings.h"

#include <cstddef>
#include <cstdint>


namespace tirva {
namespace {

// A small key stream (xorshift) so that equal letters scramble differently.
constexpr std::uint8_t keyByte(std::size_t i) {
  std::uint32_t x = 0x9E3779B9u ^ static_cast<std::uint32_t>(i * 0x85EBCA6Bu);
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  return static_cast<std::uint8_t>(x ^ (x >> 8) ^ (x >> 16));
}

template <std::size_t N>
struct Scrambled {
  std::array<std::uint8_t, N - 1> bytes{};
};

// Evaluated by the compiler only: the literal given here is not stored in
// the program, only its scrambled bytes.
template <std::size_t N>
consteval Scrambled<N> scramble(const char (&plain)[N]) {
  static_assert(N - 1 <= 32, "an initialisation string holds at most 32 characters");
  Scrambled<N> s;
  for (std::size_t i = 0; i + 1 < N; ++i)
    s.bytes[i] = static_cast<std::uint8_t>(static_cast<std::uint8_t>(plain[i]) ^ keyByte(i));
  return s;
}

template <std::size_t N>
std::string unscramble(const Scrambled<N>& s) {
  std::string out(s.bytes.size(), '\0');
  for (std::size_t i = 0; i < s.bytes.size(); ++i)
    out[i] = static_cast<char>(s.bytes[i] ^ keyByte(i));
  return out;
}

constexpr auto kFirst = scramble("Tirva SMS Client");
constexpr auto kSecond = scramble("tirva-linux-2026");
constexpr auto kThird = scramble("ID.TIRVA.SMS.01");

}  // namespace

std::array<std::string, 3> initSmsStrings() {
  return {unscramble(kFirst), unscramble(kSecond), unscramble(kThird)};
}

}  // namespace tirva
