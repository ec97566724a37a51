// The controller's block checksum: standard CRC-32, as zlib computes it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gathor {

std::uint32_t BlockCrc(const std::uint8_t* bytes, std::size_t length);

// A block read into buffer passes when the 4 bytes after its dataLength data bytes, read as a
// little-endian number, equal BlockCrc of the data.
bool BlockCrcMatches(const std::uint8_t* buffer, std::size_t dataLength);

}  // namespace gathor
