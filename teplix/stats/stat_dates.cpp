#include "teplix/stats/stat_dates.h"

#include <cstdio>

namespace teplix {

std::vector<DateTime> StatisticsDates(std::span<const StatRecord> records) {
    std::vector<DateTime> dates;
    for (const StatRecord& r : records) {
        if (r.Hour() == 0 || !r.HasValidTime()) continue;
        const DateTime day = r.Time().StartOfDay();
        if (dates.empty() || dates.back() != day) dates.push_back(day);
    }
    return dates;
}

std::string DateListText(const DateTime& date) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d.%02d.%02d", date.day, date.month,
                  ((date.year % 100) + 100) % 100);
    return buf;
}

namespace {

std::optional<int> Number(std::string_view part) {
    if (part.empty() || part.size() > 4) return std::nullopt;
    int value = 0;
    for (char c : part) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

std::optional<DateTime> ParseDateListText(std::string_view text) {
    const std::size_t first = text.find('.');
    if (first == std::string_view::npos) return std::nullopt;
    const std::size_t second = text.find('.', first + 1);
    if (second == std::string_view::npos) return std::nullopt;
    const auto day = Number(text.substr(0, first));
    const auto month = Number(text.substr(first + 1, second - first - 1));
    const auto year = Number(text.substr(second + 1));
    if (!day || !month || !year || *year > 99) return std::nullopt;
    const DateTime date{FullYear(*year), *month, *day, 0, 0, 0};
    if (!date.IsValid()) return std::nullopt;
    return date;
}

}  // namespace teplix
