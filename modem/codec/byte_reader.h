// Bounded reading of a PDU's octets: every read checks what is left first,
// so no decoder can run past the end of its input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace pdu {

class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::size_t remaining() const { return bytes_.size() - pos_; }
  std::size_t position() const { return pos_; }

  // False (and nothing consumed) when the input is exhausted.
  [[nodiscard]] bool byte(std::uint8_t& out) {
    if (remaining() < 1) return false;
    out = bytes_[pos_++];
    return true;
  }

  // The next n octets; false (and nothing consumed) when fewer are left.
  [[nodiscard]] bool take(std::size_t n, std::span<const std::uint8_t>& out) {
    if (remaining() < n) return false;
    out = bytes_.subspan(pos_, n);
    pos_ += n;
    return true;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

}  // namespace pdu
