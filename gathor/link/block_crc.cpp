#include "gathor/link/block_crc.h"

#include <zlib.h>

#include <algorithm>

#include "gathor/link/byte_order.h"

namespace gathor {

std::uint32_t BlockCrc(std::span<const std::uint8_t> bytes) {
    uLong crc = crc32(0L, Z_NULL, 0);
    while (!bytes.empty()) {  // zlib takes at most a uInt per call
        const std::size_t chunk = std::min<std::size_t>(bytes.size(), 1u << 30);
        crc = crc32(crc, bytes.data(), static_cast<uInt>(chunk));
        bytes = bytes.subspan(chunk);
    }
    return static_cast<std::uint32_t>(crc);
}

bool BlockCrcMatches(std::span<const std::uint8_t> reply) {
    if (reply.size() < kCrcSize) return false;
    const std::size_t data = reply.size() - kCrcSize;
    return BlockCrc(reply.first(data)) == Le32(reply.subspan(data).first<kCrcSize>());
}

}  // namespace gathor
