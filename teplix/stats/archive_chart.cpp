#include "teplix/stats/archive_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <tuple>

#include "teplix/stats/day_hours.h"
#include "teplix/stats/heat_consumption.h"
#include "teplix/stats/scheme.h"
#include "teplix/stats/stat_dates.h"

namespace teplix {
namespace {

constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();
constexpr Duration kNoTime{0, 0};

// A series and where its hourly cell comes from: a row cell, or the heat a system consumed.
struct SeriesSource {
    ChartQuantity quantity;
    std::string name;
    Cell cell;
    int heatSystem;  // 1 or 2: the system's consumed heat; 0: the cell
};

const char* SystemName(int system) {
    return system == 1 ? "I" : "II";
}

// The heat of each system the scheme has; the masses, temperatures and pressures its systems
// measure, and the temperatures it takes as they are (cold water), in cell order.
std::vector<SeriesSource> SourcesOf(const SchemeTraits& scheme) {
    std::vector<SeriesSource> out;
    for (int system = 1; system <= 2; ++system) {
        if (!scheme.consumed[static_cast<std::size_t>(system - 1)].plus) continue;
        const std::string name =
            scheme.systems > 1 ? std::string("Q (система ") + SystemName(system) + ")" : "Q";
        out.push_back({ChartQuantity::Heat, name, Cell::Q1, system});
    }
    auto measured = [&](Cell c) {
        if (scheme.membership[0].Has(c) || scheme.membership[1].Has(c)) return true;
        return std::any_of(scheme.weighted.begin(), scheme.weighted.end(),
                           [c](const TempFormula& f) {
                               return f.kind == TempFormula::Kind::Sensor && f.target == c;
                           });
    };
    using Q = ChartQuantity;
    static constexpr std::tuple<Q, Cell, const char*> kCells[] = {
        {Q::Mass, Cell::M1, "M1"},        {Q::Mass, Cell::M2, "M2"},
        {Q::Mass, Cell::M3, "M3"},        {Q::Mass, Cell::M4, "M4"},
        {Q::Temperature, Cell::t1, "t1"}, {Q::Temperature, Cell::t2, "t2"},
        {Q::Temperature, Cell::t3, "t3"}, {Q::Temperature, Cell::t4, "t4"},
        {Q::Temperature, Cell::t5, "t5"}, {Q::Pressure, Cell::P1, "P1"},
        {Q::Pressure, Cell::P2, "P2"}};
    for (const auto& [quantity, cell, name] : kCells)
        if (measured(cell)) out.push_back({quantity, name, cell, 0});
    return out;
}

HourState StateOf(const StatementRow& row, int systems) {
    HourState state = HourState::Normal;
    for (int system = 1; system <= systems; ++system) {
        const bool first = system == 1;
        if (row.HasError(system, 4) || row[first ? Span::T1err : Span::T2err] > kNoTime)
            return HourState::Malfunction;
        const bool outOfRange = row[first ? Span::T1min : Span::T2min] > kNoTime ||
                                row[first ? Span::T1max : Span::T2max] > kNoTime ||
                                row[first ? Span::dT1min : Span::dT2min] > kNoTime;
        if (outOfRange || row.HasError(system, 1) || row.HasError(system, 2) ||
            row.HasError(system, 3))
            state = HourState::Abnormal;
    }
    return state;
}

// Unshown cells are differences below zero (or zero amounts, which are drawn as 0).
double Plotted(const ValueCell& cell) {
    return cell.shown || cell.value == 0 ? cell.value : kNoValue;
}

std::string DayMonth(const DateTime& d) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d.%02d", d.day, d.month);
    return buf;
}

// A value with its unit, then the statement's mark: "1.234 т#"; "-----" when not shown.
std::string ValueText(const ValueCell& cell, const char* unit) {
    const std::string value =
        cell.shown ? FormatDecimals(cell.value, cell.decimals) + " " + unit : "-----";
    return value + MarkText(cell.mark);
}

}  // namespace

const char* QuantityTitle(ChartQuantity q) {
    static constexpr const char* kTitles[] = {"Тепло за час, Гкал", "Масса за час, т",
                                              "Температура, °C", "Давление, МПа"};
    return kTitles[static_cast<int>(q)];
}

const char* QuantityUnit(ChartQuantity q) {
    static constexpr const char* kUnits[] = {"Гкал", "т", "°C", "МПа"};
    return kUnits[static_cast<int>(q)];
}

const char* HourStateText(HourState s) {
    static constexpr const char* kTexts[] = {"Норма", "Нештатная ситуация", "Тех. неисправность",
                                             "Нет записи"};
    return kTexts[static_cast<int>(s)];
}

bool ArchiveChart::SchemeKnown() const {
    return IsKnownScheme(schemeCode);
}

bool ArchiveChart::Has(ChartQuantity q) const {
    return std::any_of(series.begin(), series.end(),
                       [q](const ChartSeries& s) { return s.quantity == q; });
}

std::string ArchiveChart::Title() const {
    const std::string days = first == last ? "за " + DateListText(first)
                                           : DateListText(first) + " – " + DateListText(last);
    return "Прибор № " + std::to_string(serialNumber) + ", схема " +
           SchemeName(schemeCode, variant) + ": " + days;
}

std::string ArchiveChart::HourTip(int k) const {
    if (k < 0 || k >= HourCount()) return {};
    const DateTime start = HourStart(k);
    char when[64];
    std::snprintf(when, sizeof when, "%s %02d:00–%02d:00", DateListText(start).c_str(), start.hour,
                  start.hour + 1);
    const ChartHour& hour = hours[static_cast<std::size_t>(k)];
    std::string tip = when;
    if (hour.state == HourState::Gap) return tip + "\n" + HourStateText(hour.state);
    for (const ChartSeries& s : series)
        tip += "\n" + s.name + ": " +
               ValueText(s.cells[static_cast<std::size_t>(k)], QuantityUnit(s.quantity));
    for (int system = 1; system <= systems; ++system) {
        StatementRow row;
        row.errors = hour.errors;
        const std::string errors = row.ErrorsText(system);
        tip += std::string("\nСистема ") + SystemName(system) + ": Тнараб. " +
               hour.worked[static_cast<std::size_t>(system - 1)].Text();
        if (!errors.empty()) tip += ", ошибки " + errors;
    }
    if (hour.state != HourState::Normal) tip += std::string("\n") + HourStateText(hour.state);
    return tip;
}

std::vector<ArchiveChart::Run> ArchiveChart::ShadedRuns() const {
    std::vector<Run> runs;
    for (int k = 0; k < HourCount(); ++k) {
        const HourState state = hours[static_cast<std::size_t>(k)].state;
        if (state == HourState::Normal) continue;
        if (!runs.empty() && runs.back().end == k && runs.back().state == state)
            ++runs.back().end;
        else
            runs.push_back({k, k + 1, state});
    }
    return runs;
}

std::optional<std::pair<double, double>> ArchiveChart::ValueRange(ChartQuantity q, int from,
                                                                  int to) const {
    from = std::max(from, 0);
    to = std::min(to, HourCount());
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    for (const ChartSeries& s : series) {
        if (s.quantity != q) continue;
        for (int k = from; k < to; ++k) {
            const double v = s.values[static_cast<std::size_t>(k)];
            if (std::isnan(v)) continue;
            low = std::min(low, v);
            high = std::max(high, v);
        }
    }
    if (low > high) return std::nullopt;
    if (q == ChartQuantity::Heat || q == ChartQuantity::Mass) {
        low = std::min(low, 0.0);
        high = std::max(high, 0.0);
    }
    return std::pair{low, high};
}

std::optional<std::pair<DateTime, DateTime>> ChartDays(std::span<const StatRecord> records,
                                                       std::optional<DateTime> first,
                                                       std::optional<DateTime> last) {
    const std::vector<DateTime> listed = StatisticsDates(records);
    if (listed.empty()) return std::nullopt;
    const DateTime from = first ? std::max(first->StartOfDay(), listed.front()) : listed.front();
    const DateTime to = last ? std::min(last->StartOfDay(), listed.back()) : listed.back();
    if (to < from) return std::nullopt;
    return std::pair{from, to};
}

ArchiveChart BuildArchiveChart(const StatRecordSet& set, const DateTime& first,
                               const DateTime& last) {
    ArchiveChart chart;
    chart.first = first.StartOfDay();
    chart.last = std::max(last.StartOfDay(), chart.first);
    const StatSettings& settings = set.Settings();
    chart.serialNumber = settings.SerialNumber();
    chart.schemeCode = settings.SchemeCode();
    chart.variant = settings.Variant();
    const SchemeTraits& scheme = TraitsOf(chart.schemeCode);
    chart.systems = scheme.systems;

    const std::int64_t days =
        (chart.last.ToSerialSeconds() - chart.first.ToSerialSeconds()) / 86400 + 1;
    const auto count = static_cast<std::size_t>(days * 24);
    chart.hours.resize(count);
    const std::vector<SeriesSource> sources = SourcesOf(scheme);
    for (const SeriesSource& source : sources) {
        ChartSeries s{source.quantity, source.name, std::vector<ValueCell>(count),
                      std::vector<double>(count, kNoValue)};
        chart.series.push_back(std::move(s));
    }

    std::size_t dayStart = 0;
    for (DateTime day = chart.first; day <= chart.last; day = day.AddDays(1), dayStart += 24) {
        ForEachHourOfDay(
            set, day, TemperatureType::Plain, [&](int h, const StatementRow& row, int record) {
                if (record < 0 || !HourHasStart(set, record)) return;
                const std::size_t k = dayStart + static_cast<std::size_t>(h - 1);
                ChartHour& hour = chart.hours[k];
                hour.state = StateOf(row, chart.systems);
                hour.errors = row.errors;
                hour.worked = {row[Span::T1narab], row[Span::T2narab]};
                for (std::size_t i = 0; i < sources.size(); ++i) {
                    const SeriesSource& src = sources[i];
                    const ValueCell cell =
                        src.heatSystem ? ConsumedHeatOf(row, chart.schemeCode, src.heatSystem)
                                       : row[src.cell];
                    chart.series[i].cells[k] = cell;
                    chart.series[i].values[k] = Plotted(cell);
                }
            });
    }
    return chart;
}

std::vector<PolyLine> DrawnLines(std::span<const double> values, double from, double to,
                                 int columns) {
    std::vector<PolyLine> lines;
    const auto count = static_cast<std::int64_t>(values.size());
    const std::int64_t first =
        std::max<std::int64_t>(0, static_cast<std::int64_t>(std::floor(from)) - 1);
    const std::int64_t last = std::min(count, static_cast<std::int64_t>(std::ceil(to)) + 1);
    const double perColumn = std::max(to - from, 1.0) / std::max(columns, 1);
    bool open = false;  // the last line takes the next point
    // The hours of the current column with the least and the greatest value.
    std::int64_t column = -1, low = -1, high = -1;
    auto point = [&](std::int64_t k) {
        const double v = values[static_cast<std::size_t>(k)];
        return std::pair{static_cast<double>(k) + 0.5, v};
    };
    auto flush = [&] {
        if (low < 0) return;
        if (!open) lines.emplace_back();
        open = true;
        lines.back().push_back(point(std::min(low, high)));
        if (low != high) lines.back().push_back(point(std::max(low, high)));
        low = high = -1;
    };
    for (std::int64_t k = first; k < last; ++k) {
        const double v = values[static_cast<std::size_t>(k)];
        if (std::isnan(v)) {
            flush();
            open = false;
            continue;
        }
        const auto c =
            perColumn > 1 ? static_cast<std::int64_t>(std::floor((k + 0.5 - from) / perColumn)) : k;
        if (c != column) {
            flush();
            column = c;
        }
        if (low < 0 || v < values[static_cast<std::size_t>(low)]) low = k;
        if (high < 0 || v > values[static_cast<std::size_t>(high)]) high = k;
    }
    flush();
    return lines;
}

TimeTicks TimeAxisTicks(const DateTime& origin, double from, double to, int maxTicks) {
    static constexpr int kSteps[] = {1, 2, 3, 6, 12, 24, 48, 72, 168, 336, 672};
    const double span = std::max(to - from, 1.0);
    const double wanted = span / std::max(maxTicks, 1);
    int step = kSteps[std::size(kSteps) - 1];
    for (int s : kSteps) {
        if (s >= wanted) {
            step = s;
            break;
        }
    }
    while (step < wanted) step *= 2;

    TimeTicks out;
    out.stepHours = step;
    const auto firstTick = static_cast<std::int64_t>(std::ceil(from / step)) * step;
    for (std::int64_t h = firstTick; h <= to; h += step) {
        const DateTime at = origin.AddHours(h);
        TimeTick tick{static_cast<double>(h), {}, {}};
        if (step < 24) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "%02d:00", at.hour);
            tick.time = buf;
        }
        if (at.hour == 0 || out.ticks.empty()) tick.date = DayMonth(at);
        out.ticks.push_back(std::move(tick));
    }
    return out;
}

}  // namespace teplix
