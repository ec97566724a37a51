// The archive chart's data: series by scheme, the statement's own hour values, the state of
// every hour, the days charted, the tool tip and the time axis.
#include "teplix/stats/archive_chart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "hour_fixture.h"
#include "statement_fixture.h"
#include "teplix/stats/hourly_statement.h"
#include "teplix/stats/statement_writer.h"

namespace teplix {
namespace {

using testing::ArchiveFields;
using testing::CleanArchive;
using testing::GeneratedSet;

constexpr DateTime kNov1{2026, 11, 1, 0, 0, 0};

std::string Names(const ArchiveChart& chart) {
    std::string out;
    for (const ChartSeries& s : chart.series) out += (out.empty() ? "" : " ") + s.name;
    return out;
}

TEST(ArchiveChart, SeriesAreTheHeatOfTheSchemesSystemsAndWhatTheyMeasure) {
    struct Case {
        int scheme;
        const char* names;
    };
    const Case cases[] = {
        {1, "Q (система I) Q (система II) M1 M2 M3 M4 t1 t2 t3 t4 t5 P1 P2"},
        {2, "Q M1 M2 M3 t1 t2 t3 P1 P2"},
        {3, "Q (система I) Q (система II) M1 M2 t1 t2 t3 t4"},
        {5, "Q M1 M2 t1 t2 P1 P2"},
        {8, "Q (система I) Q (система II) M1 M2 M3 t1 t2 t3 t4"},
        {12, "Q M1 M2 M3 t1 t2 t3"},
        {14, "Q M1 t1 t2 P1 P2"},
        {15, "Q (система I) Q (система II) M1 M2 M3 t1 t2 t3 t4 t5"},
    };
    for (const Case& c : cases) {
        const StatRecordSet set = GeneratedSet(CleanArchive(c.scheme, kNov1, 48));
        const ArchiveChart chart = BuildArchiveChart(set, kNov1, kNov1);
        EXPECT_EQ(Names(chart), c.names) << "scheme " << c.scheme;
        EXPECT_TRUE(chart.SchemeKnown());
    }
}

// The chart shows the hourly statement's values: compared as the statement prints them, on an
// archive with faults and gaps, for a scheme with two systems and one with one.
TEST(ArchiveChart, HourValuesAreTheHourlyStatementsOwn) {
    for (int scheme : {1, 3, 5}) {
        sim::ArchiveOptions o = CleanArchive(scheme, kNov1, 3 * 24);
        o.faults = sim::FaultRates{0.1, 0.05, 0.05, 0.05, 0.05, 5, 90};
        o.gaps = {{30, 20, 150}};
        const StatRecordSet set = GeneratedSet(o);
        const ArchiveChart chart = BuildArchiveChart(set, kNov1, kNov1.AddDays(2));
        ASSERT_EQ(chart.HourCount(), 72);
        for (int day = 0; day < 3; ++day) {
            RecordingSink sink;
            StatementOptions options;
            options.type = TemperatureType::Plain;
            HourlyStatement(set, kNov1.AddDays(day), options, sink);
            for (int h = 1; h <= 24; ++h) {
                const int k = day * 24 + h - 1;
                const ChartHour& hour = chart.hours[static_cast<std::size_t>(k)];
                const std::string at = "[" + std::to_string(h + 1) + "]";
                if (hour.state == HourState::Gap) {
                    EXPECT_EQ(testing::Var(sink, "Errors1" + at), "4") << scheme << " " << k;
                    continue;
                }
                for (const ChartSeries& s : chart.series) {
                    const ValueCell& cell = s.cells[static_cast<std::size_t>(k)];
                    // The statement has no column of the hour's heat per system, nor of t5.
                    if (s.quantity == ChartQuantity::Heat || s.name == "t5") continue;
                    EXPECT_EQ(cell.Text(), testing::Var(sink, s.name + at))
                        << "scheme " << scheme << " hour " << k << " " << s.name;
                }
                EXPECT_EQ(hour.worked[0].Text(), testing::Var(sink, "Tnarab1" + at));
            }
        }
    }
}

TEST(ArchiveChart, HeatOfASystemIsWhatItsIntegratorsMeasureInTheHour) {
    // Scheme 1: system I is Q1, system II the difference Q3 - Q4 of its two pipes.
    testing::HourFixture hour(1);
    hour.Heat(1, 0.25);
    hour.Heat(3, 0.5);
    hour.Heat(4, 0.125);
    hour.Mass(1, 3);
    const StatRecordSet set = hour.Set();
    const DateTime day{2007, 6, 15, 0, 0, 0};
    const ArchiveChart chart = BuildArchiveChart(set, day, day);
    const std::size_t k = 9;  // 09:00..10:00
    ASSERT_EQ(chart.series[0].name, "Q (система I)");
    EXPECT_NEAR(chart.series[0].values[k], 0.25, 1e-6);
    EXPECT_NEAR(chart.series[1].values[k], 0.375, 1e-6);
    EXPECT_EQ(chart.series[1].cells[k].decimals, 6);
    EXPECT_NEAR(chart.series[2].values[k], 3, 1e-6);  // M1
    // The hours before 09:00 have no records: nothing drawn there.
    EXPECT_EQ(chart.hours[k - 1].state, HourState::Gap);
    EXPECT_TRUE(std::isnan(chart.series[0].values[k - 1]));
}

// Hours of scheme 13 (one system) on 15.06.07, each with the meter working unless the case says.
struct HourCase {
    int worked = 60, min = 0, err = 0;  // minutes in TRB1, TMIN1, TER1
    std::uint8_t er12 = 0, er22 = 0;
    bool recorded = true;
};

StatRecordSet Hours(const std::vector<HourCase>& cases) {
    std::vector<StatRecord> records;
    ArchiveFields f;
    f.day = 15;
    f.month = 6;
    f.ton = {100, 0};
    int trb = 0, tmin = 0, ter = 0;
    records.push_back(testing::Record(f));
    for (std::size_t h = 0; h < cases.size(); ++h) {
        const HourCase& c = cases[h];
        trb += c.worked;
        tmin += c.min;
        ter += c.err;
        f.hour = static_cast<int>(h + 1);
        f.ton = {101 + static_cast<int>(h), 0};
        f.registers[0] = {trb / 60, trb % 60};
        f.registers[1] = {tmin / 60, tmin % 60};
        f.registers[4] = {ter / 60, ter % 60};
        f.er12 = c.er12;
        f.er22 = c.er22;
        if (c.recorded) records.push_back(testing::Record(f));
    }
    return StatRecordSet(testing::SchemeSettings(13), records);
}

TEST(ArchiveChart, EachHourShowsWhetherItWentWellFaultedOrHasNoRecord) {
    const std::vector<HourCase> cases = {
        {},                         // 00..01 normal
        {.worked = 30, .min = 30},  // flow below its minimum for half an hour
        {.worked = 40, .err = 20},  // technical malfunction
        {.er12 = 0x01},             // code 4: a fault the meter flagged
        {.er22 = 0x05},             // code 1 in the error bytes only
        {.recorded = false},        // no record at 05:00
        {.worked = 30, .min = 30, .err = 0, .er12 = 0x01},  // malfunction outranks
    };
    const DateTime day{2007, 6, 15, 0, 0, 0};
    const ArchiveChart chart = BuildArchiveChart(Hours(cases), day, day);
    const HourState expected[] = {
        HourState::Normal,   HourState::Abnormal, HourState::Malfunction, HourState::Malfunction,
        HourState::Abnormal, HourState::Gap,      HourState::Malfunction};
    ASSERT_EQ(chart.HourCount(), 24);
    for (std::size_t k = 0; k < std::size(expected); ++k)
        EXPECT_EQ(chart.hours[k].state, expected[k]) << "hour " << k;
    // The hours after the last record (07:00) to the end of the day have no records either.
    for (std::size_t k = std::size(expected); k < 24; ++k)
        EXPECT_EQ(chart.hours[k].state, HourState::Gap) << "hour " << k;
    EXPECT_EQ(chart.systems, 1);
}

TEST(ArchiveChart, FirstRecordOfARunningMeterHasNoHourToShow) {
    ArchiveFields f;
    f.hour = 1;
    f.ton = {500, 0};
    f.registers[0] = {400, 0};
    f.qInt = {100, 100, 100, 100};
    const std::vector<StatRecord> records{testing::Record(f)};
    const DateTime day{2007, 1, 1, 0, 0, 0};
    const ArchiveChart chart =
        BuildArchiveChart(StatRecordSet(testing::SchemeSettings(13), records), day, day);
    EXPECT_EQ(chart.hours[0].state, HourState::Gap);
    EXPECT_TRUE(std::isnan(chart.series[0].values[0]));
}

TEST(ArchiveChart, NegativeDifferenceIsNotDrawnButAZeroHourIs) {
    testing::HourFixture hour(13);
    hour.cur.qInt[0] = 9000;  // Q1 went back: the statement prints "-----"
    const DateTime day{2007, 6, 15, 0, 0, 0};
    const ArchiveChart chart = BuildArchiveChart(hour.Set(), day, day);
    ASSERT_EQ(chart.series[0].name, "Q");
    EXPECT_TRUE(std::isnan(chart.series[0].values[9]));
    EXPECT_EQ(chart.series[0].cells[9].Text(), "-----");
    ASSERT_EQ(chart.series[1].name, "M1");
    EXPECT_EQ(chart.series[1].values[9], 0.0);  // no mass moved and no fine mass
}

TEST(ArchiveChart, ToolTipListsTheHoursValuesTimesAndErrors) {
    testing::HourFixture hour(13);
    hour.Heat(1, 0.125);
    hour.Heat(2, 0.5);
    hour.Mass(1, 2);
    hour.Mass(2, 1.5);
    hour.Temperatures({70.5, 45.25, 0, 0, 5});
    hour.cur.prs = {6000, 4000};
    hour.cur.registers[0] = {50, 45};  // worked 0:45
    hour.Register(TimeRegister::TMIN1, 0, 15);
    hour.cur.er22 = 0x01;  // code 1 of system I: flow below its minimum
    const DateTime day{2007, 6, 15, 0, 0, 0};
    const ArchiveChart chart = BuildArchiveChart(hour.Set(), day, day);
    EXPECT_EQ(chart.HourTip(9),
              "15.06.07 09:00–10:00\n"
              "Q: 0.125000 Гкал\n"
              "M1: 2.00000 т#\n"
              "M2: 1.50000 т\n"
              "t1: 70.50 °C\n"
              "t2: 45.25 °C\n"
              "P1: 0.60 МПа\n"
              "P2: 0.40 МПа\n"
              "Система I: Тнараб. 0:45, ошибки 1\n"
              "Нештатная ситуация");
    EXPECT_EQ(chart.HourTip(8), "15.06.07 08:00–09:00\nНет записи");
    EXPECT_EQ(chart.HourTip(23), "15.06.07 23:00–24:00\nНет записи");
    EXPECT_EQ(chart.HourTip(24), "");
    EXPECT_EQ(chart.HourTip(-1), "");
    EXPECT_EQ(chart.Title(), "Прибор № 0, схема 10: за 15.06.07");
}

TEST(ArchiveChart, ValueRangeSkipsHoursWithoutValuesAndAmountsStartAtZero) {
    const StatRecordSet set = GeneratedSet(CleanArchive(3, kNov1, 48));
    const ArchiveChart chart = BuildArchiveChart(set, kNov1, kNov1.AddDays(1));
    const auto heat = chart.ValueRange(ChartQuantity::Heat, 0, chart.HourCount());
    ASSERT_TRUE(heat);
    EXPECT_EQ(heat->first, 0.0);
    EXPECT_GT(heat->second, 0.0);
    const auto t = chart.ValueRange(ChartQuantity::Temperature, 0, 24);
    ASSERT_TRUE(t);
    EXPECT_GT(t->first, 0.0);                                        // temperatures are not amounts
    EXPECT_FALSE(chart.ValueRange(ChartQuantity::Pressure, 0, 48));  // scheme 3 has none
    EXPECT_FALSE(chart.ValueRange(ChartQuantity::Heat, 48, 100));    // past the end
}

TEST(ArchiveChart, DaysAreTheChosenOnesWithinTheListedDays) {
    // Records from 01.11 00:00 to 04.11 00:00: listed days 01.11 .. 03.11.
    const StatRecordSet set = GeneratedSet(CleanArchive(3, kNov1, 72));
    const auto records = set.Records();
    using Days = std::optional<std::pair<DateTime, DateTime>>;
    const DateTime nov2 = kNov1.AddDays(1), nov3 = kNov1.AddDays(2);
    EXPECT_EQ(ChartDays(records, std::nullopt, std::nullopt), (Days{{kNov1, nov3}}));
    EXPECT_EQ(ChartDays(records, nov2, nov2), (Days{{nov2, nov2}}));
    EXPECT_EQ(ChartDays(records, nov2.AddHours(5), std::nullopt), (Days{{nov2, nov3}}));
    EXPECT_EQ(ChartDays(records, kNov1.AddDays(-10), kNov1.AddDays(40)), (Days{{kNov1, nov3}}));
    EXPECT_EQ(ChartDays(records, kNov1.AddDays(5), std::nullopt), std::nullopt);
    EXPECT_EQ(ChartDays(records, nov3, nov2), std::nullopt);
    EXPECT_EQ(ChartDays({}, std::nullopt, std::nullopt), std::nullopt);
}

TEST(ArchiveChart, UnknownSchemeHasNoSeries) {
    sim::ArchiveOptions o = CleanArchive(3, kNov1, 24);
    const sim::ArchiveResult result = sim::GenerateArchive(o);
    StatSettings settings = testing::GeneratedSettings(result);
    settings.bytes[8] = 16;
    const StatRecordSet set(settings, testing::GeneratedRecords(result));
    const ArchiveChart chart = BuildArchiveChart(set, kNov1, kNov1);
    EXPECT_FALSE(chart.SchemeKnown());
    EXPECT_TRUE(chart.series.empty());
    EXPECT_EQ(chart.HourCount(), 24);
}

std::string TickText(const TimeTicks& t) {
    std::string out = std::to_string(t.stepHours) + ":";
    for (const TimeTick& tick : t.ticks)
        out +=
            " " + std::to_string(static_cast<int>(tick.hour)) + "=" + tick.time + "/" + tick.date;
    return out;
}

TEST(ArchiveChart, TimeAxisLabelsHoursWhenZoomedInAndDaysWhenOut) {
    struct Case {
        double from, to;
        int maxTicks;
        const char* ticks;
    };
    const Case cases[] = {
        {0, 24, 4, "6: 0=00:00/01.11 6=06:00/ 12=12:00/ 18=18:00/ 24=00:00/02.11"},
        {13.5, 20, 10,
         "1: 14=14:00/01.11 15=15:00/ 16=16:00/ 17=17:00/ 18=18:00/ 19=19:00/ "
         "20=20:00/"},
        {0, 96, 4, "24: 0=/01.11 24=/02.11 48=/03.11 72=/04.11 96=/05.11"},
        {0, 30 * 24, 3, "336: 0=/01.11 336=/15.11 672=/29.11"},
        {0, 4080, 2, "2688: 0=/01.11 2688=/21.02"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TickText(TimeAxisTicks(kNov1, c.from, c.to, c.maxTicks)), c.ticks)
            << c.from << ".." << c.to;
}

std::string LinesText(const std::vector<PolyLine>& lines) {
    std::string out;
    for (const PolyLine& line : lines) {
        out += "[";
        for (const auto& [hour, value] : line)
            out += " " + FormatDecimals(hour, 1) + ":" + FormatDecimals(value, 0);
        out += " ]";
    }
    return out;
}

TEST(ArchiveChart, LinesBreakAtHoursWithoutValuesAndKeepEachColumnsExtremes) {
    const double no = std::nan("");
    const std::vector<double> v = {5, 7, no, 1, 9, 3, 4, no, no, 8};
    struct Case {
        double from, to;
        int columns;
        const char* lines;
    };
    const Case cases[] = {
        // Fewer hours than columns: every hour; a lone hour is a line of one point.
        {0, 10, 100, "[ 0.5:5 1.5:7 ][ 3.5:1 4.5:9 5.5:3 6.5:4 ][ 9.5:8 ]"},
        // The hour on either side of the visible ones too.
        {4, 6, 100, "[ 3.5:1 4.5:9 5.5:3 6.5:4 ]"},
        // Two hours a column: the least and the greatest of each, in their order.
        {0, 10, 5, "[ 0.5:5 1.5:7 ][ 3.5:1 4.5:9 5.5:3 6.5:4 ][ 9.5:8 ]"},
        {3, 7, 1, "[ 3.5:1 4.5:9 ]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LinesText(DrawnLines(v, c.from, c.to, c.columns)), c.lines)
            << c.from << ".." << c.to << " on " << c.columns;
    // A month on 100 columns: no more than two points a column.
    const std::vector<double> month(720, 1.0);
    const auto lines = DrawnLines(month, 0, 720, 100);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_LE(lines[0].size(), 2u * 101);
    EXPECT_TRUE(DrawnLines({}, 0, 24, 10).empty());
}

TEST(ArchiveChart, ShadedRunsJoinNeighbouringHoursOfOneState) {
    ArchiveChart chart;
    const HourState n = HourState::Normal, g = HourState::Gap, m = HourState::Malfunction,
                    a = HourState::Abnormal;
    for (HourState s : {g, g, n, m, m, a, n, n, a}) chart.hours.push_back({s, 0, {}});
    using Run = ArchiveChart::Run;
    EXPECT_EQ(chart.ShadedRuns(), (std::vector<Run>{{0, 2, g}, {3, 5, m}, {5, 6, a}, {8, 9, a}}));
}

}  // namespace
}  // namespace teplix
