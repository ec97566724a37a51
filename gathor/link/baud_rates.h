// Line speeds by the stored speed index of the settings (0..5).
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace gathor {

inline constexpr std::array<std::uint32_t, 6> BaudRates = {9600,  19200, 28800,
                                                           38400, 57600, 115200};

// The speed of a stored index; an index outside 0..5 (a hand-edited settings file) gives the
// first speed rather than reading past the table.
constexpr std::uint32_t BaudRateOfIndex(int index) {
    return index >= 0 && index < static_cast<int>(BaudRates.size())
               ? BaudRates[static_cast<std::size_t>(index)]
               : BaudRates[0];
}

// The index of a speed, or nothing when the speed is not one of the table.
constexpr std::optional<int> BaudIndexOf(std::uint32_t baud) {
    for (std::size_t i = 0; i < BaudRates.size(); ++i)
        if (BaudRates[i] == baud) return static_cast<int>(i);
    return std::nullopt;
}

}  // namespace gathor
