#include "teplix/link/meter_protocol.h"

#include <utility>

#include "teplix/link/meter_port.h"

namespace teplix {

namespace {

// Where the data blocks of types 2 to 4 lie in FLASH and how many records each archive holds:
// a block is the 2048-byte timer image followed by its archive.
struct BlockLayout {
    MeterType type;
    std::uint32_t firstBase;
    std::uint32_t stride;
    std::size_t capacity;
};
constexpr BlockLayout kBlockLayouts[] = {
    {MeterType::Type2, 256, 0, 3566},
    {MeterType::Type3, 0, 0x1C000, 880},
    {MeterType::Type4, 0, 0x40000, 2032},
};

const BlockLayout* LayoutOf(MeterType type) {
    for (const BlockLayout& l : kBlockLayouts)
        if (l.type == type) return &l;
    return nullptr;
}

// The identity words of the types that answer the identification request.
constexpr std::pair<std::uint32_t, MeterType> kIdentities[] = {
    {0x00010000, MeterType::Type3},
    {0x00010100, MeterType::Type4},
};

}  // namespace

std::uint32_t meter_map::BlockBase(MeterType type, int block) {
    const BlockLayout* l = LayoutOf(type);
    return l ? l->firstBase + static_cast<std::uint32_t>(block) * l->stride : 0;
}

std::size_t meter_map::ArchiveCapacity(MeterType type) {
    const BlockLayout* l = LayoutOf(type);
    return l ? l->capacity : 0;
}

std::uint8_t SpeedCode(std::uint32_t baud) {
    switch (baud) {
        case 19200:
            return 1;
        case 38400:
            return 2;
        default:
            return 0;
    }
}

MeterType IdentifyDevice(CMeterPort& port) {
    std::uint8_t probe = 0;
    if (!port.ReadFlash(&probe, 0, 1)) return MeterType::None;
    std::uint32_t word = 0;
    if (port.ReadIdentity(word)) {
        for (const auto& [identity, type] : kIdentities)
            if (word == identity) return type;
        return MeterType::None;
    }
    // Only type 1 answers in area 2.
    return port.ReadArea2(&probe, 0, 1) ? MeterType::Type1 : MeterType::Type2;
}

}  // namespace teplix
