// Choosing and ordering the records of a statistics read: the date range over the header
// entries, and the time order the statistics document expects.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "teplix/base/platform_names.h"
#include "teplix/link/exchange_job.h"
#include "teplix/stats/stat_record.h"

namespace teplix {

// "Всё" (no dates) or the two dates of the range, both included.
struct DateRangeChoice {
    bool all = true;
    DateTime from;
    DateTime to;
};

// The text to show for a range the dialog must not accept; empty when it is fine.
std::string ValidateDateRange(const DateRangeChoice& choice);

// Marks the entries whose date (day, month, year of the header, 00:00) lies in the range, or
// all of them; returns how many are selected. Entries without a real date are never selected.
int SelectByDateRange(std::vector<HeaderEntry>& entries, const DateRangeChoice& choice);

// Ascending by year, month, day and hour; a selection sort that keeps the first of equal
// records in front.
void SortByTime(std::vector<StatRecord>& records, std::size_t count);

}  // namespace teplix
