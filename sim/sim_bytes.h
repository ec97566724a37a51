// Little-endian fields and BCD bytes as the simulated devices write and read them.
#pragma once

#include <cstdint>

namespace sim {

inline void Put16(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void Put24(std::uint8_t* p, std::uint32_t v) {
    Put16(p, v);
    p[2] = static_cast<std::uint8_t>(v >> 16);
}
inline void Put32(std::uint8_t* p, std::uint32_t v) {
    Put24(p, v);
    p[3] = static_cast<std::uint8_t>(v >> 24);
}
inline std::uint32_t Get16(const std::uint8_t* p) {
    return p[0] | static_cast<std::uint32_t>(p[1]) << 8;
}
inline std::uint32_t Get24(const std::uint8_t* p) {
    return Get16(p) | static_cast<std::uint32_t>(p[2]) << 16;
}
inline std::uint32_t Get32(const std::uint8_t* p) {
    return Get24(p) | static_cast<std::uint32_t>(p[3]) << 24;
}

// The BCD byte of 0..99.
inline constexpr std::uint8_t ToBcd(int value) {
    return static_cast<std::uint8_t>((value / 10 % 10) << 4 | value % 10);
}
// -1 when a nibble is not a decimal digit.
inline constexpr int FromBcd(std::uint8_t bcd) {
    if ((bcd >> 4) > 9 || (bcd & 0x0F) > 9) return -1;
    return (bcd >> 4) * 10 + (bcd & 0x0F);
}

}  // namespace sim
