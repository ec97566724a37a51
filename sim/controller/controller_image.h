// What the simulated I-7188 controller holds of its meter: the 2048-byte timer image and the
// meter's FLASH archive, a ring of 4096 hourly records of 128 bytes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/sim_bytes.h"

namespace sim {

struct HourStamp {  // an archive record's hour, as the controller compares them
    int year = 0;   // two digits
    int month = 0;
    int day = 0;
    int hour = 0;
    auto operator<=>(const HourStamp&) const = default;
};

class ControllerImage {
  public:
    static constexpr std::size_t kTimerSize = 2048;
    static constexpr std::size_t kRecordSize = 128;
    static constexpr std::size_t kRecordCount = 4096;
    static constexpr std::size_t kDumpSize = kRecordCount * kRecordSize + kTimerSize;  // 526336

    ControllerImage();  // erased archive (0xFF), zero timer image

    // A dump image: 4096 archive slots, then the timer image. Nothing when the size is wrong.
    static std::optional<ControllerImage> FromDump(const std::vector<std::uint8_t>& dump);
    static std::optional<ControllerImage> FromDumpFile(const std::string& path);
    // A plausible meter for stand-alone runs: device number, clock at `clock`, and `hours`
    // hourly records ending one hour before it, written from slot 0 on (the ring wraps).
    static ControllerImage Synthetic(std::uint32_t deviceNumber, HourStamp clock, int hours);

    std::array<std::uint8_t, kTimerSize>& Timer() { return timer_; }
    const std::array<std::uint8_t, kTimerSize>& Timer() const { return timer_; }
    std::uint8_t* Record(std::size_t slot) { return &archive_[slot % kRecordCount * kRecordSize]; }
    const std::uint8_t* Record(std::size_t slot) const {
        return &archive_[slot % kRecordCount * kRecordSize];
    }
    // The record's hour, when its first four bytes are a BCD hour, day, month and year.
    std::optional<HourStamp> RecordHour(std::size_t slot) const;

    // Slots of the newest `count` dated records, oldest first.
    std::vector<std::size_t> NewestSlots(std::size_t count) const;
    // Slots of the oldest and the newest record dated within [from, to], or nothing.
    std::optional<std::pair<std::size_t, std::size_t>> FindInterval(HourStamp from,
                                                                    HourStamp to) const;

    void SetClock(int hour, int minute, int second);

  private:
    std::array<std::uint8_t, kTimerSize> timer_{};
    std::vector<std::uint8_t> archive_;
};

}  // namespace sim
