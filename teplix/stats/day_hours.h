// The hours of a statement day as statements and charts see them.
#pragma once

#include "teplix/base/platform_names.h"
#include "teplix/stats/stat_record_set.h"
#include "teplix/stats/statement_row.h"

namespace teplix {

// Visits the hours 01:00 .. 24:00 of `day` (24:00 is the next day's 00:00 record; the day's own
// 00:00 closes the day before) as visit(hour, row, record): the row of the hour's record, or the
// row of a missing hour with record -1. The walk ends after the set's last record.
template <typename Visit>
void ForEachHourOfDay(const StatRecordSet& set, const DateTime& day, TemperatureType type,
                      Visit&& visit) {
    const DateTime start = day.StartOfDay();
    int i = set.FindRecord(start, FindOp::Greater);
    for (int h = 1; h <= 24; ++h) {
        if (i >= 0 && set.View(i).Time() == start.AddHours(h)) {
            visit(h, BuildHourRow(set, i, type), i);
            ++i;
        } else {
            visit(h, MissingHourRow(set.Settings().SchemeCode()), -1);
        }
        if (i == set.Count()) break;
    }
}

}  // namespace teplix
