#include "gathor/link/block_crc.h"

#include <zlib.h>

#include <algorithm>

namespace gathor {

std::uint32_t BlockCrc(const std::uint8_t* bytes, std::size_t length) {
    uLong crc = crc32(0L, Z_NULL, 0);
    while (length > 0) {  // zlib takes at most a uInt per call
        const auto chunk = static_cast<uInt>(std::min<std::size_t>(length, 1u << 30));
        crc = crc32(crc, bytes, chunk);
        bytes += chunk;
        length -= chunk;
    }
    return static_cast<std::uint32_t>(crc);
}

bool BlockCrcMatches(const std::uint8_t* buffer, std::size_t dataLength) {
    const std::uint8_t* t = buffer + dataLength;
    const std::uint32_t stored = std::uint32_t{t[0]} | std::uint32_t{t[1]} << 8 |
                                 std::uint32_t{t[2]} << 16 | std::uint32_t{t[3]} << 24;
    return BlockCrc(buffer, dataLength) == stored;
}

}  // namespace gathor
