// Where the meter keeps what: block bases and archive capacities of each device type, and
// loaders that place a timer image and an archive into a device's memory.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sim {

class MeterDevice;

using ArchiveSlot = std::array<std::uint8_t, 128>;

struct MeterMemoryMap {
    static constexpr std::size_t kRecordSize = 128;
    static constexpr std::size_t kSectorSize = 8192;
    static constexpr std::size_t kRecordsPerSector = kSectorSize / kRecordSize;
    static constexpr std::size_t kType1Slots = 4096;
    static constexpr std::size_t kTimerImageSize = 2048;
    static constexpr std::size_t kDumpImageSize = kType1Slots * kRecordSize + kTimerImageSize;
    static constexpr std::uint32_t kIdentityType3 = 0x00010000;
    static constexpr std::uint32_t kIdentityType4 = 0x00010100;

    static std::size_t FlashSize(int type);
    // Data blocks: 1 for types 1 and 2, 4 for types 3 and 4.
    static int BlockCount(int type);
    // Base address of data block k in FLASH (types 2 to 4).
    static std::uint32_t BlockBase(int type, int block);
    // Archive records a block holds (type 1: the FLASH ring of 4096 slots).
    static std::size_t Capacity(int type);
};

// Type 1: the 2048-byte timer memory and the FLASH ring, slot by slot (fewer slots stay erased).
void LoadType1(MeterDevice& meter, const std::vector<std::uint8_t>& timerImage,
               const std::vector<ArchiveSlot>& slots);
// Type 1 from a dump image: 4096 slots of 128 bytes, then the timer image.
bool LoadType1Dump(MeterDevice& meter, const std::vector<std::uint8_t>& dumpImage);
// Types 2 to 4: one data block (its timer image, then archive records oldest first; the rest
// of the block stays erased, so a block never loaded counts as absent).
bool LoadBlock(MeterDevice& meter, int block, const std::vector<std::uint8_t>& timerImage,
               const std::vector<ArchiveSlot>& records);

}  // namespace sim
