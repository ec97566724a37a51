#include "sim/archive/sim_date_time.h"

#include <cstdio>

namespace sim {
namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's civil-days algorithm).
std::int64_t DaysFromCivil(int y, int m, int d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = static_cast<int>(y - era * 400);
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(std::int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int doe = static_cast<int>(z - era * 146097);
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<int>(yoe + era * 400) + (m <= 2);
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

}  // namespace

bool SimDateTime::IsLeapYear(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int SimDateTime::DaysInMonth(int y, int m) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12) return 0;
    return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

bool SimDateTime::IsValid() const {
    return month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month) && hour >= 0 &&
           hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60;
}

std::int64_t SimDateTime::ToMinutes() const {
    return DaysFromCivil(year, month, day) * 1440 + hour * 60 + minute;
}

SimDateTime SimDateTime::FromMinutes(std::int64_t minutes) {
    SimDateTime t;
    const std::int64_t days = FloorDiv(minutes, 1440);
    const int rest = static_cast<int>(minutes - days * 1440);
    CivilFromDays(days, t.year, t.month, t.day);
    t.hour = rest / 60;
    t.minute = rest % 60;
    t.second = 0;
    return t;
}

SimDateTime SimDateTime::AddMinutes(std::int64_t minutes) const {
    SimDateTime t = FromMinutes(ToMinutes() + minutes);
    t.second = second;
    return t;
}

int SimDateTime::DayOfYear() const {
    return static_cast<int>(DaysFromCivil(year, month, day) - DaysFromCivil(year, 1, 1)) + 1;
}

int SimDateTime::DayOfWeek() const {
    // 1970-01-01 was a Thursday (4).
    const std::int64_t days = DaysFromCivil(year, month, day);
    return static_cast<int>(((days + 3) % 7 + 7) % 7) + 1;
}

std::string SimDateTime::Text() const {
    char text[32];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d", day, month, year, hour, minute);
    return text;
}

bool ParseSimDate(const std::string& text, SimDateTime& date) {
    for (const char c : text)
        if (c != '.' && (c < '0' || c > '9')) return false;
    int d = 0, m = 0, y = 0, used = 0;
    if (std::sscanf(text.c_str(), "%2d.%2d.%4d%n", &d, &m, &y, &used) != 3 ||
        used != static_cast<int>(text.size()))
        return false;
    const std::size_t yearDigits = text.size() - text.rfind('.') - 1;
    if (yearDigits == 2)
        y += y < 39 ? 2000 : 1900;
    else if (yearDigits != 4)
        return false;
    const SimDateTime parsed{y, m, d, 0, 0, 0};
    if (!parsed.IsValid()) return false;
    date = parsed;
    return true;
}

}  // namespace sim
