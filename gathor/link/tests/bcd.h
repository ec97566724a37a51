// The tests' way of writing BCD bytes into records and timer images.
#pragma once

#include <cstdint>

namespace gathor::test {

// 0..99 as two BCD digits.
constexpr std::uint8_t Bcd(int value) {
    return static_cast<std::uint8_t>((value / 10) << 4 | value % 10);
}

}  // namespace gathor::test
