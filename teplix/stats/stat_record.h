// The converted hourly archive record: 156 bytes, the same in memory and in .sta files.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "teplix/base/platform_names.h"
#include "teplix/stats/byte_codec.h"

namespace teplix {

inline constexpr std::size_t kStatRecordSize = 156;
// Records of the older 0.0.2.1 files lack the TTER12 time (bytes 152..155).
inline constexpr std::size_t kOldStatRecordSize = 152;

// The ten cumulative time registers in record order.
enum class TimeRegister { TRB1, TMIN1, TMAX1, TDT1, TER1, TRB2, TMIN2, TMAX2, TDT2, TER2 };
inline constexpr int kTimeRegisterCount = 10;

// Raw access by field. Channel and sensor numbers are 1-based as in the field names
// (Q1..Q4, TSP1..TSP5, PRS1..PRS2); a number outside the field's range reads 0.
struct StatRecord {
    std::array<std::uint8_t, kStatRecordSize> bytes{};

    int Hour() const { return bytes[0]; }
    int Day() const { return bytes[1]; }
    int Month() const { return bytes[2]; }
    int Year() const { return bytes[3]; }  // two digits; see Time()

    std::uint16_t QFraction(int k) const { return Channel(k) ? le::U16(p(), 2 + 2 * k) : 0; }
    std::uint16_t GFraction(int k) const { return Channel(k) ? le::U16(p(), 10 + 2 * k) : 0; }
    std::uint32_t GInteger(int k) const { return Channel(k) ? le::U32(p(), 16 + 4 * k) : 0; }
    std::uint32_t QInteger(int k) const { return Channel(k) ? le::U32(p(), 32 + 4 * k) : 0; }
    std::uint32_t TonHours() const { return le::U32(p(), 52); }
    int TonMinutes() const { return bytes[56]; }
    std::uint16_t RegisterHours(TimeRegister r) const { return le::U16(p(), RegisterAt(r)); }
    int RegisterMinutes(TimeRegister r) const { return bytes[RegisterAt(r) + 2]; }
    std::uint8_t ER12K() const { return bytes[97]; }
    std::uint8_t ER22K() const { return bytes[98]; }
    std::uint8_t ER32K() const { return bytes[99]; }
    std::uint32_t Rsht(int k) const { return Channel(k) ? le::U32(p(), 96 + 4 * k) : 0; }
    std::uint32_t Powr(int k) const { return Channel(k) ? le::U32(p(), 112 + 4 * k) : 0; }
    std::uint16_t Tsp(int k) const { return k >= 1 && k <= 5 ? le::U16(p(), 130 + 2 * k) : 0; }
    std::uint16_t Prs(int k) const { return k >= 1 && k <= 2 ? le::U16(p(), 140 + 2 * k) : 0; }
    int Diam1() const { return bytes[146]; }
    int Diam2() const { return bytes[147]; }
    int Zdop() const { return bytes[148]; }
    std::uint16_t Tter12Hours() const { return le::U16(p(), 152); }
    int Tter12Minutes() const { return bytes[154]; }

    // year-month-day hour:00:00, two-digit years below 39 meaning 20yy, others 19yy. A record
    // whose archive date was invalid (day, month, year 0) or whose hour exceeds 23 has a time
    // that is not IsValid() and never matches a search.
    DateTime Time() const;
    bool HasValidTime() const { return Time().IsValid(); }

  private:
    static bool Channel(int k) { return k >= 1 && k <= 4; }
    static std::size_t RegisterAt(TimeRegister r) { return 58 + 4 * static_cast<std::size_t>(r); }
    const std::uint8_t* p() const { return bytes.data(); }
};
static_assert(sizeof(StatRecord) == kStatRecordSize);

// Four-digit year of a two-digit archive year.
inline int FullYear(int twoDigitYear) {
    return twoDigitYear < 39 ? 2000 + twoDigitYear : 1900 + twoDigitYear;
}

inline DateTime StatRecord::Time() const {
    return {FullYear(Year()), Month(), Day(), Hour(), 0, 0};
}

}  // namespace teplix
