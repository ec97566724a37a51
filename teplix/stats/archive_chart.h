// What the statistics window's chart shows of an archive: for every hour of a range of days the
// heat and mass of the hour for the scheme's systems, its temperatures and pressures, and how
// the hour went. The values are the statement's own hour rows, with the measured temperatures
// (the rows of the plain average), so that the chart and the hourly statement always agree.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "teplix/base/platform_names.h"
#include "teplix/stats/duration.h"
#include "teplix/stats/stat_record.h"
#include "teplix/stats/stat_record_set.h"
#include "teplix/stats/value_cell.h"

namespace teplix {

// One pane of the chart per kind of quantity, in this order.
enum class ChartQuantity : std::uint8_t { Heat, Mass, Temperature, Pressure };
inline constexpr int kChartQuantityCount = 4;

// "Тепло за час, Гкал", "Масса за час, т", "Температура, °C", "Давление, МПа".
const char* QuantityTitle(ChartQuantity q);
const char* QuantityUnit(ChartQuantity q);

// How an hour went; each state outranks the ones before it. Abnormal: a flow below its minimum
// or above its maximum or a temperature difference below its minimum (error codes 1..3, or
// time in Tmin, Tmax, dTmin); Malfunction: technical malfunction (code 4, or time in Terr);
// Gap: the archive has no record for the hour, or the hour has no start to count from.
enum class HourState : std::uint8_t { Normal, Abnormal, Malfunction, Gap };
inline constexpr int kHourStateCount = 4;
// "Норма", "Нештатная ситуация", "Тех. неисправность", "Нет записи".
const char* HourStateText(HourState s);

struct ChartSeries {
    ChartQuantity quantity = ChartQuantity::Heat;
    std::string name;              // legend text: "Q (система I)", "M1", "t1", "P1", ...
    std::vector<ValueCell> cells;  // per hour, as the statement row has them
    // Per hour, what is drawn: the value, or NaN where the hour has none (no record, or a
    // difference the statement prints as "-----" because it went below zero).
    std::vector<double> values;
};

struct ChartHour {
    HourState state = HourState::Gap;
    std::uint8_t errors = 0;           // the row's error word
    std::array<Duration, 2> worked{};  // Tnarab of systems I and II
};

struct ArchiveChart {
    DateTime first, last;  // the first and the last day charted, at 00:00
    std::uint32_t serialNumber = 0;
    int schemeCode = 0;
    int variant = 0;
    int systems = 1;  // heating systems whose errors and times the hours show
    // Hour k runs from first + k hours to first + k + 1 hours; every hour of the days is here.
    std::vector<ChartHour> hours;
    std::vector<ChartSeries> series;

    int HourCount() const { return static_cast<int>(hours.size()); }
    DateTime HourStart(int k) const { return first.AddHours(k); }
    bool SchemeKnown() const;
    bool Has(ChartQuantity q) const;

    // "Прибор № 12345, схема 3*: 01.11.26 – 30.11.26" (one day: "за 01.11.26").
    std::string Title() const;
    // The tool tip of hour k: its time, every value with its unit, the systems' working time
    // and errors, and its state; empty for k outside the chart.
    std::string HourTip(int k) const;
    // The runs of hours [begin, end) in one state other than Normal, in time order.
    struct Run {
        int begin = 0, end = 0;
        HourState state = HourState::Gap;
        friend bool operator==(const Run&, const Run&) = default;
    };
    std::vector<Run> ShadedRuns() const;

    // The least and greatest value drawn of a quantity over the hours [from, to); heat and mass
    // are amounts, so their range always holds 0. Nothing when no value is drawn there.
    std::optional<std::pair<double, double>> ValueRange(ChartQuantity q, int from, int to) const;
};

// The days to chart: from `first` (or the archive's first listed day) to `last` (or its last
// listed day), kept within the days the statistics list. Nothing when no day remains.
std::optional<std::pair<DateTime, DateTime>> ChartDays(std::span<const StatRecord> records,
                                                       std::optional<DateTime> first,
                                                       std::optional<DateTime> last);

// Every hour of the days first .. last (01:00 of the first to 24:00 of the last).
ArchiveChart BuildArchiveChart(const StatRecordSet& set, const DateTime& first,
                               const DateTime& last);

// The polylines that draw hourly values (NaN: none) between hours `from` and `to` on `columns`
// pixel columns, as (hour, value) points: each hour's value at its middle, or, where a column
// holds several hours, its least and greatest value in the order they came. A run of hours
// with values makes one line; the hours just outside the range are included so that lines
// reach the edges.
using PolyLine = std::vector<std::pair<double, double>>;
std::vector<PolyLine> DrawnLines(std::span<const double> values, double from, double to,
                                 int columns);

// Labels of the time axis between hours `from` and `to` after `origin` (00:00 of a day), at most
// about maxTicks of them, at whole steps of 1, 2, 3, 6 or 12 hours or of days. A label names the
// hour ("06:00") while the step is below a day, and the date ("02.11") at midnight and on the
// first label.
struct TimeTick {
    double hour = 0;
    std::string time;
    std::string date;
};
struct TimeTicks {
    int stepHours = 24;
    std::vector<TimeTick> ticks;
};
TimeTicks TimeAxisTicks(const DateTime& origin, double from, double to, int maxTicks);

}  // namespace teplix
