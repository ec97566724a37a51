// Plain calendar date-time of the simulators (they share no code with the programs).
#pragma once

#include <compare>
#include <cstdint>
#include <string>

namespace sim {

// No time zone, no daylight-saving shift: a day always has 24 hours.
struct SimDateTime {
    int year = 2000;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;

    static bool IsLeapYear(int year);
    static int DaysInMonth(int year, int month);
    bool IsValid() const;
    // Minutes since 1970-01-01 00:00 (calendar arithmetic; seconds ignored).
    std::int64_t ToMinutes() const;
    static SimDateTime FromMinutes(std::int64_t minutes);
    SimDateTime AddMinutes(std::int64_t minutes) const;
    SimDateTime AddHours(std::int64_t hours) const { return AddMinutes(hours * 60); }
    int DayOfYear() const;     // 1..366
    int DayOfWeek() const;     // 1 = Monday .. 7 = Sunday
    std::string Text() const;  // "DD.MM.YYYY HH:MM"
    friend auto operator<=>(const SimDateTime&, const SimDateTime&) = default;
};

// Parses "DD.MM.YY" (two-digit year: below 39 means 20yy, else 19yy) or "DD.MM.YYYY".
bool ParseSimDate(const std::string& text, SimDateTime& date);

}  // namespace sim
