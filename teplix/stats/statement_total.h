// Sums of statement rows: day, week and period totals.
#pragma once

#include <array>

#include "teplix/stats/statement_row.h"

namespace teplix {

// A running (sum, weight) average.
struct Average {
    double sum = 0;
    double weight = 0;

    void Add(double value, double w) {
        sum += value * w;
        weight += w;
    }
    double Value() const { return weight != 0 ? sum / weight : 0.0; }
};

// Averages kept for t1..t4, P1 and P2, in that order.
inline constexpr int kAverageCount = 6;

struct StatementTotal : StatementRow {
    int hours = 0;  // hours summed, missing ones included
    std::array<Average, kAverageCount> averages{};

    void Reset() { *this = StatementTotal(); }

    // Shows all 19 cells before the total is printed.
    void MarkAll();

    // An hour without a record: counted as an hour of malfunction in both systems.
    void AddMissingHour();
};

void AddRow(StatementTotal& total, const StatementRow& row, TemperatureType type);
// Adds a day (or week) total as if it were a row that lasts its own number of hours.
void AddTotal(StatementTotal& period, const StatementTotal& day, TemperatureType type);

}  // namespace teplix
