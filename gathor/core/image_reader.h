// What the bytes of a memory image handed to the store mean. A session buffer of 526336 bytes
// comes in two layouts: the controller's buffer as a poll reads it, and a meter dump. Both
// carry the meter's 2048-byte timer image (its number and clock) and dated archive records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "gathor/base/platform_names.h"

namespace gathor {

enum class ImageForm { Polled, Dump };

inline constexpr std::size_t kImageBufferSize = 0x80800;
inline constexpr std::size_t kTimerImageSize = 2048;
inline constexpr std::size_t kArchiveRecordSize = 128;
// The meter's number: 24 bits, little-endian, in the timer image.
inline constexpr std::size_t kDeviceNumberOffset = 1792;

using ImageBuffer = std::span<const std::uint8_t, kImageBufferSize>;
using TimerImage = std::span<const std::uint8_t, kTimerImageSize>;
using ArchiveRecordBytes = std::span<const std::uint8_t, kArchiveRecordSize>;

struct ImageLayout {
    std::size_t timerOffset;
    std::size_t recordsOffset;
    std::size_t recordCount;
};

// Polled: controller buffer blocks 1 to 8 hold the timer image, blocks 9 to 32 the newest
// 48 records.
inline constexpr ImageLayout kPolledLayout{256, 2304, 48};
// Dump: the 4096 archive slots, then the timer image.
inline constexpr ImageLayout kDumpLayout{0x80000, 0, 4096};

constexpr const ImageLayout& LayoutOf(ImageForm form) {
    return form == ImageForm::Polled ? kPolledLayout : kDumpLayout;
}

// The whole session buffer as an image; it must hold kImageBufferSize bytes.
ImageBuffer ImageOf(const std::vector<std::uint8_t>& buffer);

TimerImage TimerImageOf(ImageBuffer image, ImageForm form);
std::uint32_t DeviceNumber(TimerImage timer);

// A time stamp rows can carry: it passes the controller's date check and is a real date (the
// check alone lets 31 February through, which no database takes as a date-time).
std::optional<DateTime> StorableDate(std::uint32_t dateValue);
// The meter's clock of the timer image; nothing when it fails the date check (a zero clock).
std::optional<DateTime> MeterClock(TimerImage timer);

struct DatedRecord {
    DateTime date;
    ArchiveRecordBytes bytes;
};

// Archive record `slot` (0 .. recordCount - 1) with its time; nothing for an erased or empty
// slot, or one whose date fails the check.
std::optional<DatedRecord> RecordAt(ImageBuffer image, ImageForm form, std::size_t slot);

// Why a dump file's image is no meter dump, or nothing when it is one: its timer image must
// carry a meter number (neither 0 nor erased), and every archive slot must be unused (erased, or
// zero as an export leaves it) or dated with a real date. Random bytes of the right size fail
// here instead of filing records of made-up dates under a made-up meter.
std::optional<std::string> DumpImageProblem(ImageBuffer image);

}  // namespace gathor
