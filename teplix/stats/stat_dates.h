// The dates a statistics window lists, and the list's "dd.mm.yy" texts read back.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "teplix/base/platform_names.h"
#include "teplix/stats/stat_record.h"

namespace teplix {

// In record order, each day once: a record adds its date when its hour is not 0 (00:00 closes
// the day before) and its date is a real calendar date, and the date differs from the last
// one added.
std::vector<DateTime> StatisticsDates(std::span<const StatRecord> records);

// "%02d.%02d.%02d" of day, month and two-digit year.
std::string DateListText(const DateTime& date);

// The day's 00:00 of a "dd.mm.yy" text (two-digit years below 39 mean 20yy); nothing when a
// part is not wholly a decimal number or the date is not real.
std::optional<DateTime> ParseDateListText(std::string_view text);

}  // namespace teplix
