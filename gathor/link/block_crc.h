// The controller's block checksum: standard CRC-32, as zlib computes it.
#pragma once

#include <cstdint>
#include <span>

namespace gathor {

inline constexpr std::size_t kCrcSize = 4;

std::uint32_t BlockCrc(std::span<const std::uint8_t> bytes);

// A reply of data bytes and a 4-byte trailer passes when the trailer, read as a little-endian
// number, equals BlockCrc of the data. A reply shorter than the trailer never passes.
bool BlockCrcMatches(std::span<const std::uint8_t> reply);

}  // namespace gathor
