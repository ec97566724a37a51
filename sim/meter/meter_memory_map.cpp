#include "sim/meter/meter_memory_map.h"

#include <algorithm>

#include "sim/meter/meter_device.h"

namespace sim {

std::size_t MeterMemoryMap::FlashSize(int type) {
    return type == 4 ? 4 * 262144 : kType1Slots * kRecordSize;
}

int MeterMemoryMap::BlockCount(int type) {
    return type >= 3 ? 4 : 1;
}

std::uint32_t MeterMemoryMap::BlockBase(int type, int block) {
    switch (type) {
        case 2:
            return 256;
        case 3:
            return static_cast<std::uint32_t>(block) * 114688;
        case 4:
            return static_cast<std::uint32_t>(block) * 262144;
        default:
            return 0;
    }
}

std::size_t MeterMemoryMap::Capacity(int type) {
    switch (type) {
        case 2:
            return 3566;
        case 3:
            return 880;
        case 4:
            return 2032;
        default:
            return kType1Slots;
    }
}

void LoadType1(MeterDevice& meter, const std::vector<std::uint8_t>& timerImage,
               const std::vector<ArchiveSlot>& slots) {
    auto& timer = meter.Timer();
    std::fill(timer.begin(), timer.end(), 0xFF);
    std::copy_n(timerImage.begin(), std::min(timerImage.size(), timer.size()), timer.begin());
    auto& flash = meter.Flash();
    std::fill(flash.begin(), flash.end(), 0xFF);
    const std::size_t n = std::min(slots.size(), MeterMemoryMap::kType1Slots);
    for (std::size_t i = 0; i < n; ++i)
        std::copy(slots[i].begin(), slots[i].end(),
                  flash.begin() + i * MeterMemoryMap::kRecordSize);
    meter.SetBaud(meter.Baud());  // the speed byte reflects the configured speed
    // The presence probe reads area 2 byte 0.
    meter.Area2()[0] = 0;
}

bool LoadType1Dump(MeterDevice& meter, const std::vector<std::uint8_t>& dumpImage) {
    if (dumpImage.size() != MeterMemoryMap::kDumpImageSize) return false;
    const std::size_t flashBytes = MeterMemoryMap::kType1Slots * MeterMemoryMap::kRecordSize;
    std::copy_n(dumpImage.begin(), flashBytes, meter.Flash().begin());
    std::copy(dumpImage.begin() + flashBytes, dumpImage.end(), meter.Timer().begin());
    meter.SetBaud(meter.Baud());
    meter.Area2()[0] = 0;
    return true;
}

bool LoadBlock(MeterDevice& meter, int block, const std::vector<std::uint8_t>& timerImage,
               const std::vector<ArchiveSlot>& records) {
    const int type = meter.Type();
    if (type < 2 || block < 0 || block >= MeterMemoryMap::BlockCount(type)) return false;
    const std::size_t capacity = MeterMemoryMap::Capacity(type);
    const std::uint32_t base = MeterMemoryMap::BlockBase(type, block);
    auto& flash = meter.Flash();
    const std::size_t end =
        base + MeterMemoryMap::kTimerImageSize + capacity * MeterMemoryMap::kRecordSize;
    std::fill(flash.begin() + base, flash.begin() + end, 0xFF);
    std::copy_n(timerImage.begin(), std::min(timerImage.size(), MeterMemoryMap::kTimerImageSize),
                flash.begin() + base);
    const std::size_t n = std::min(records.size(), capacity);
    const std::size_t start = base + MeterMemoryMap::kTimerImageSize;
    for (std::size_t i = 0; i < n; ++i)
        std::copy(records[i].begin(), records[i].end(),
                  flash.begin() + start + i * MeterMemoryMap::kRecordSize);
    return true;
}

}  // namespace sim
