#include "link/record_selection.h"

#include <tuple>
#include <utility>

#include "stats/archive_record.h"

namespace teplix {

std::string ValidateDateRange(const DateRangeChoice& choice) {
    if (!choice.all && choice.from.StartOfDay() > choice.to.StartOfDay())
        return "Первая дата должна быть меньше второй.";
    return {};
}

int SelectByDateRange(std::vector<HeaderEntry>& entries, const DateRangeChoice& choice) {
    int selected = 0;
    const DateTime from = choice.from.StartOfDay(), to = choice.to.StartOfDay();
    for (HeaderEntry& e : entries) {
        if (choice.all) {
            e.selected = true;
        } else {
            const std::optional<DateTime> date = ArchiveDate(e.head[1], e.head[2], e.head[3]);
            e.selected = date && from <= date->StartOfDay() && date->StartOfDay() <= to;
        }
        selected += e.selected;
    }
    return selected;
}

namespace {

// Full years, so that a 1999 record (year byte 99) sorts before a 2000 one (byte 00).
auto TimeKey(const StatRecord& r) {
    return std::make_tuple(FullYear(r.Year()), r.Month(), r.Day(), r.Hour());
}

}  // namespace

void SortByTime(std::vector<StatRecord>& records, std::size_t count) {
    count = std::min(count, records.size());
    for (std::size_t i = 0; i + 1 < count; ++i) {
        std::size_t least = i;
        for (std::size_t j = i + 1; j < count; ++j)
            if (TimeKey(records[j]) < TimeKey(records[least])) least = j;
        if (least != i) std::swap(records[i], records[least]);
    }
}

}  // namespace teplix
