// How controller data writes numbers: little-endian words, and dates and times in BCD.
#pragma once

#include <cstdint>
#include <span>

namespace gathor {

constexpr std::uint32_t Le24(std::span<const std::uint8_t, 3> bytes) {
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16;
}

constexpr std::uint32_t Le32(std::span<const std::uint8_t, 4> bytes) {
    return Le24(bytes.first<3>()) | std::uint32_t{bytes[3]} << 24;
}

// High nibble * 10 + low nibble. Nibbles above 9 are not refused here (0x1A gives 20): the
// date checks judge the values.
constexpr int BcdValue(std::uint8_t byte) {
    return (byte >> 4) * 10 + (byte & 0x0F);
}

}  // namespace gathor
