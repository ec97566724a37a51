// Plain calendar date-time: no time zone, no daylight-saving shift; a day always has 24 hours.
#pragma once

#include <compare>
#include <cstdint>
#include <string>

namespace platform {

struct DateTime {
    int year = 2000;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;

    static bool IsLeapYear(int year);
    static int DaysInMonth(int year, int month);
    // A real calendar date and time of day (month 1..12, day within the month, 0..23:59:59).
    bool IsValid() const;

    // Seconds since 1970-01-01 00:00:00 in calendar arithmetic (negative before it).
    std::int64_t ToSerialSeconds() const;
    static DateTime FromSerialSeconds(std::int64_t seconds);

    DateTime AddSeconds(std::int64_t seconds) const;
    DateTime AddHours(std::int64_t hours) const { return AddSeconds(hours * 3600); }
    DateTime AddDays(std::int64_t days) const { return AddSeconds(days * 86400); }
    DateTime StartOfDay() const { return {year, month, day, 0, 0, 0}; }

    // 0 = Sunday .. 6 = Saturday, as the C library counts.
    int DayOfWeek() const;

    // strftime-like: %d %m %Y %y %H %M %S and %% are understood.
    std::string Format(const char* pattern) const;
    // "dd.mm.yyyy hh:mm:ss", the PC's usual Russian form.
    std::string ToString() const { return Format("%d.%m.%Y %H:%M:%S"); }

    friend auto operator<=>(const DateTime&, const DateTime&) = default;
};

}  // namespace platform
