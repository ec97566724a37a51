// Dates inside controller data: four bytes b0..b3 (hour, day, month, two-digit year), each read
// as BCD. The same rule serves archive records (bytes 0..3) and the meter clock of the timer
// image (bytes 4, 7, 8, 9).
#pragma once

#include <cstdint>
#include <span>

#include "gathor/base/platform_names.h"

namespace gathor {

// The 32-bit little-endian value of a record's four date bytes.
std::uint32_t ArchiveDateValue(std::span<const std::uint8_t, 4> bytes);
// The value made of the meter clock bytes 4 (hour), 7 (day), 8 (month), 9 (year) of the timer
// image (its first ten bytes or more).
std::uint32_t TimerImageDateValue(std::span<const std::uint8_t> timerImage);

// hour = b0, day = b1, month = b2, year = 2000 + b3; minutes and seconds 0. The result is not
// necessarily a real date (see ArchiveDateCheck).
DateTime ArchiveDate(std::uint32_t value);

// True when the year digits are below 100, month 1..12, day 1..31 and hour 0..23. Nothing else is
// checked: 31 February passes, so callers that need a real calendar time also ask IsValid().
bool ArchiveDateCheck(std::uint32_t value);

}  // namespace gathor
