// Little-endian fields and BCD bytes inside the meter's fixed byte layouts (archive entries,
// records, settings, frames).
#pragma once

#include <cstddef>
#include <cstdint>

namespace teplix::le {

inline std::uint16_t U16(const std::uint8_t* p, std::size_t at) {
    return static_cast<std::uint16_t>(p[at] | (p[at + 1] << 8));
}
inline std::uint32_t U24(const std::uint8_t* p, std::size_t at) {
    return static_cast<std::uint32_t>(p[at]) | (static_cast<std::uint32_t>(p[at + 1]) << 8) |
           (static_cast<std::uint32_t>(p[at + 2]) << 16);
}
inline std::uint32_t U32(const std::uint8_t* p, std::size_t at) {
    return U24(p, at) | (static_cast<std::uint32_t>(p[at + 3]) << 24);
}
inline void PutU16(std::uint8_t* p, std::size_t at, std::uint32_t v) {
    p[at] = static_cast<std::uint8_t>(v);
    p[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
inline void PutU32(std::uint8_t* p, std::size_t at, std::uint32_t v) {
    PutU16(p, at, v);
    PutU16(p, at + 2, v >> 16);
}

}  // namespace teplix::le

namespace teplix {

// Value of a BCD byte as the meter's decoder reads it: high nibble * 10 + low nibble.
inline constexpr int BcdValue(std::uint8_t b) {
    return (b >> 4) * 10 + (b & 0x0F);
}
inline constexpr bool IsBcd(std::uint8_t b) {
    return (b >> 4) <= 9 && (b & 0x0F) <= 9;
}
// The BCD byte of 0..99.
inline constexpr std::uint8_t ToBcd(int v) {
    return static_cast<std::uint8_t>((v / 10 % 10) << 4 | v % 10);
}

}  // namespace teplix
