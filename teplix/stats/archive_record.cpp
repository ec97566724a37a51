#include "teplix/stats/archive_record.h"

#include "teplix/stats/byte_codec.h"

namespace teplix {

std::optional<DateTime> ArchiveDate(std::uint8_t day, std::uint8_t month, std::uint8_t year) {
    if (!IsBcd(day) || !IsBcd(month) || !IsBcd(year)) return std::nullopt;
    const DateTime date{FullYear(BcdValue(year)), BcdValue(month), BcdValue(day), 0, 0, 0};
    if (date.year < 1970 || date.year > 2037 || !date.IsValid()) return std::nullopt;
    return date;
}

StatRecord ConvertArchiveRecord(std::span<const std::uint8_t, kArchiveRecordSize> archive) {
    StatRecord record;
    const std::uint8_t* a = archive.data();
    std::uint8_t* r = record.bytes.data();

    r[0] = static_cast<std::uint8_t>(BcdValue(a[0]));  // the hour is not range-checked
    if (const auto date = ArchiveDate(a[1], a[2], a[3])) {
        r[1] = static_cast<std::uint8_t>(date->day);
        r[2] = static_cast<std::uint8_t>(date->month);
        r[3] = static_cast<std::uint8_t>(BcdValue(a[3]));
    }
    for (std::size_t i = 4; i < 20; ++i) r[i] = a[i];  // Q1..Q4, G1..G4 fractions
    for (std::size_t k = 0; k < 9; ++k)                // G1..G4, Q1..Q4 integer parts, TON hours
        le::PutU32(r, 20 + 4 * k, le::U24(a, 20 + 3 * k));
    r[56] = a[47];
    for (std::size_t k = 0; k < 10; ++k) {  // time registers
        le::PutU16(r, 58 + 4 * k, le::U16(a, 48 + 3 * k));
        r[60 + 4 * k] = a[50 + 3 * k];
    }
    r[97] = a[78];
    r[98] = a[79];
    r[99] = a[80];
    for (std::size_t k = 0; k < 8; ++k)  // RSHT1..4, POWR1..4
        le::PutU32(r, 100 + 4 * k, le::U24(a, 81 + 3 * k));
    for (std::size_t i = 0; i < 14; ++i) r[132 + i] = a[105 + i];  // TSP1..5, PRS1, PRS2
    r[146] = a[119];
    r[147] = a[120];
    r[148] = a[127];
    r[152] = a[121];
    r[153] = a[122];
    r[154] = a[123];
    return record;
}

}  // namespace teplix
