// The meter's 128-byte hourly archive entry and its one-time conversion into a StatRecord.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "teplix/base/platform_names.h"
#include "teplix/stats/byte_codec.h"
#include "teplix/stats/stat_record.h"

namespace teplix {

inline constexpr std::size_t kArchiveRecordSize = 128;

struct ArchiveRecord {
    std::array<std::uint8_t, kArchiveRecordSize> bytes{};
};
static_assert(sizeof(ArchiveRecord) == kArchiveRecordSize);

// The calendar date of the archive's BCD day, month and year bytes, or nothing when the
// bytes are not BCD or name no real date within 1970..2037 (the range the meter's clock and
// the original local-time conversion cover). 31.02 is not a real date and is refused.
std::optional<DateTime> ArchiveDate(std::uint8_t day, std::uint8_t month, std::uint8_t year);

StatRecord ConvertArchiveRecord(std::span<const std::uint8_t, kArchiveRecordSize> archive);
inline StatRecord ConvertArchiveRecord(const ArchiveRecord& archive) {
    return ConvertArchiveRecord(std::span<const std::uint8_t, kArchiveRecordSize>(archive.bytes));
}

}  // namespace teplix
