// Summing rows into day and period totals, and the heat consumption estimate.
#include "teplix/stats/statement_total.h"

#include <gtest/gtest.h>

#include "hour_fixture.h"
#include "teplix/stats/heat_consumption.h"

namespace teplix {
namespace {

StatementRow Row(int scheme) {
    StatementRow row;
    row.schemeCode = scheme;
    return row;
}

void SetCell(StatementRow& row, Cell c, double value, int decimals, bool counted = true) {
    row[c].value = value;
    row[c].decimals = decimals;
    row[c].counted = counted;
    row[c].shown = true;
}

TEST(AddRow, SumsCountedValuesAndKeepsTheLargerDecimals) {
    StatementTotal total;
    StatementRow a = Row(1);
    SetCell(a, Cell::Q1, 0.5, 3);
    SetCell(a, Cell::M2, 2.0, 2);
    SetCell(a, Cell::dM12, 1.5, 4);
    SetCell(a, Cell::ndM12, 0, 1);
    a[Span::T1narab] = {0, 40};
    a[Span::T2err] = {0, 30};
    a.errors = 0xFF;
    StatementRow b = Row(1);
    SetCell(b, Cell::Q1, 0.25, 5);
    SetCell(b, Cell::M2, 7.0, 1, false);  // not counted: left out of the sum
    SetCell(b, Cell::ndM34, -0.5, 2);
    b[Span::T1narab] = {0, 40};
    b[Span::T2err] = {0, 45};
    AddRow(total, a, TemperatureType::Plain);
    AddRow(total, b, TemperatureType::Plain);

    EXPECT_EQ(total.hours, 2);
    EXPECT_EQ(total.schemeCode, 1);
    EXPECT_DOUBLE_EQ(total[Cell::Q1].value, 0.75);
    EXPECT_EQ(total[Cell::Q1].decimals, 5);
    EXPECT_DOUBLE_EQ(total[Cell::M2].value, 2.0);
    EXPECT_EQ(total[Cell::M2].decimals, 2);
    // ndM takes dM's decimals.
    EXPECT_EQ(total[Cell::ndM12].decimals, 4);
    EXPECT_EQ(total[Cell::ndM34].decimals, 0);
    EXPECT_DOUBLE_EQ(total[Cell::ndM34].value, -0.5);
    for (int i = 0; i <= static_cast<int>(Cell::ndM34); ++i) {
        EXPECT_TRUE(total.cells[static_cast<std::size_t>(i)].shown) << i;
        EXPECT_TRUE(total.cells[static_cast<std::size_t>(i)].counted) << i;
    }
    EXPECT_EQ(total[Span::T1narab], (Duration{1, 20}));
    EXPECT_EQ(total[Span::T2err], (Duration{1, 15}));
    EXPECT_EQ(total.errors, 0);  // not accumulated
}

TEST(AddRow, AdoptsTheSchemeOnlyWhenItHasNone) {
    StatementTotal total;
    AddRow(total, Row(0), TemperatureType::Plain);
    EXPECT_EQ(total.schemeCode, 0);
    AddRow(total, Row(5), TemperatureType::Plain);
    EXPECT_EQ(total.schemeCode, 5);
    AddRow(total, Row(7), TemperatureType::Plain);
    EXPECT_EQ(total.schemeCode, 5);
}

TEST(AddRow, PlainAveragesSkipZeroAndUncountedValues) {
    StatementTotal total;
    StatementRow a = Row(1), b = Row(1), c = Row(1);
    SetCell(a, Cell::t1, 60, 2);
    SetCell(b, Cell::t1, 0, 2);  // an hour with t1 = 0.00 does not lower the average
    SetCell(c, Cell::t1, 70, 2);
    SetCell(a, Cell::t2, 40, 2);
    SetCell(b, Cell::t2, 90, 2, false);
    SetCell(a, Cell::P1, 0.6, 2);
    SetCell(b, Cell::P1, 0, 2);
    SetCell(a, Cell::t5, 99, 2);
    for (const StatementRow* r : {&a, &b, &c}) AddRow(total, *r, TemperatureType::Plain);
    EXPECT_DOUBLE_EQ(total[Cell::t1].value, 65);
    EXPECT_DOUBLE_EQ(total[Cell::t2].value, 40);
    EXPECT_DOUBLE_EQ(total[Cell::t3].value, 0);  // nothing to average
    EXPECT_DOUBLE_EQ(total[Cell::P1].value, 0.6);
    EXPECT_DOUBLE_EQ(total[Cell::t5].value, 0);  // never accumulated
    for (Cell t : {Cell::t1, Cell::t3, Cell::t5, Cell::P2}) {
        EXPECT_TRUE(total[t].shown);
        EXPECT_TRUE(total[t].counted);
    }
}

TEST(AddRow, WeightedAveragesUseTheSchemeMassCells) {
    struct Case {
        std::vector<int> schemes;
        std::array<double, 4> expected;  // t1..t4 after two rows
    };
    // Row a: t = 60, 40, 30, 20 with M1..M4 = 1, 2, 3, 4; row b: t = 80, 50, 60, 10 with
    // M1..M4 = 3, 2, 1, 4 (M4 of row b not counted).
    const Case cases[] = {
        {{1, 7, 11}, {75, 45, 37.5, 20}},   // t1-M1, t2-M2, t3-M3, t4-M4
        {{2, 6}, {75, 45, 37.5, 0}},        // t4 not weighted
        {{3, 4}, {75, 47.5, 45, 15}},       // t1, t2 by M1; t3, t4 by M2
        {{14}, {75, 47.5, 0, 0}},           // t1, t2 by M1 only
        {{8, 9}, {75, 45, 37.5, 17.5}},     // t4 by M3
        {{10}, {75, 47.5, 37.5, 20}},       // t2 by M1
        {{5, 12, 13, 15}, {75, 45, 0, 0}},  // t1-M1, t2-M2 only
        {{0, 16}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        for (int scheme : c.schemes) {
            SCOPED_TRACE(scheme);
            StatementRow a = Row(scheme), b = Row(scheme);
            const double ta[] = {60, 40, 30, 20}, tb[] = {80, 50, 60, 10};
            const double ma[] = {1, 2, 3, 4}, mb[] = {3, 2, 1, 4};
            for (int k = 0; k < 4; ++k) {
                SetCell(a, static_cast<Cell>(static_cast<int>(Cell::t1) + k), ta[k], 2);
                SetCell(b, static_cast<Cell>(static_cast<int>(Cell::t1) + k), tb[k], 2);
                SetCell(a, static_cast<Cell>(static_cast<int>(Cell::M1) + k), ma[k], 3);
                SetCell(b, static_cast<Cell>(static_cast<int>(Cell::M1) + k), mb[k], 3, k != 3);
            }
            StatementTotal total;
            AddRow(total, a, TemperatureType::Weighted);
            AddRow(total, b, TemperatureType::Weighted);
            for (int k = 0; k < 4; ++k)
                EXPECT_DOUBLE_EQ(total[static_cast<Cell>(static_cast<int>(Cell::t1) + k)].value,
                                 c.expected[static_cast<std::size_t>(k)])
                    << "t" << k + 1;
        }
    }
}

TEST(AddTotal, AddsADayAsOneRowOfItsHours) {
    StatementTotal day1, day2, period;
    StatementRow r = Row(3);
    SetCell(r, Cell::Q1, 1.0, 3);
    SetCell(r, Cell::t1, 50, 2);
    SetCell(r, Cell::M1, 2.0, 3);
    r[Span::T1narab] = {1, 0};
    for (int h = 0; h < 3; ++h) AddRow(day1, r, TemperatureType::Weighted);
    day2.AddMissingHour();
    day2.AddMissingHour();
    SetCell(r, Cell::t1, 80, 2);
    AddRow(day2, r, TemperatureType::Weighted);
    AddTotal(period, day1, TemperatureType::Weighted);
    AddTotal(period, day2, TemperatureType::Weighted);
    EXPECT_EQ(period.hours, 6);
    EXPECT_EQ(period.schemeCode, 3);
    EXPECT_DOUBLE_EQ(period[Cell::Q1].value, 4.0);
    // Day averages weighted by day masses: (50 * 6 + 80 * 2) / 8.
    EXPECT_DOUBLE_EQ(period[Cell::t1].value, 57.5);
    EXPECT_EQ(period[Span::T1narab], (Duration{4, 0}));
    EXPECT_EQ(period[Span::T1err], (Duration{2, 0}));
    EXPECT_EQ(period[Span::T2err], (Duration{2, 0}));
}

TEST(AddTotal, ADayWithoutRecordsAddsOnlyItsHours) {
    StatementTotal day, period;
    for (int h = 0; h < 24; ++h) day.AddMissingHour();
    AddTotal(period, day, TemperatureType::Plain);
    EXPECT_EQ(period.hours, 24);
    EXPECT_EQ(period[Span::T1err], (Duration{24, 0}));
    EXPECT_DOUBLE_EQ(period[Cell::Q1].value, 0);
    EXPECT_EQ(period[Cell::t1].value, 0);
}

TEST(StatementTotal, MarkAllShowsEveryCellAndResetClearsAll) {
    StatementTotal total;
    total.MarkAll();
    for (const ValueCell& c : total.cells) EXPECT_TRUE(c.shown);
    EXPECT_EQ(total[Cell::Q1].Text(), "0");
    EXPECT_EQ(total[Cell::t1].Text(), "0.00");
    total.AddMissingHour();
    total.Reset();
    EXPECT_EQ(total.hours, 0);
    EXPECT_EQ(total[Span::T1err], Duration{});
    EXPECT_FALSE(total[Cell::Q1].shown);
}

TEST(AddRow, RealHoursSumIntoADay) {
    // Three built hours of scheme 1: Q1 grows 0.02 Gcal an hour, M1 1 t.
    testing::HourFixture h(1);
    std::vector<StatRecord> records{testing::Record(h.prev)};
    testing::ArchiveFields f = h.prev;
    for (int hour = 10; hour <= 12; ++hour) {
        f.hour = hour;
        f.qInt[0] += 232;  // 0.0232 * 1e4: 0.02 Gcal
        f.qFrac[0] = static_cast<std::uint16_t>(f.qFrac[0] + 6000);
        f.gInt[0] += 1000;
        f.tsp[0] = static_cast<std::uint16_t>(6000 + 100 * hour);
        f.registers[0].hours += 1;
        records.push_back(testing::Record(f));
    }
    const StatRecordSet set(h.settings, records);
    StatementTotal day;
    for (int i = 1; i <= 3; ++i)
        AddRow(day, BuildHourRow(set, i, TemperatureType::Plain), TemperatureType::Plain);
    EXPECT_EQ(day.hours, 3);
    EXPECT_NEAR(day[Cell::Q1].value, 0.06, 1e-6);
    EXPECT_NEAR(day[Cell::M1].value, 3.0, 1e-9);
    EXPECT_DOUBLE_EQ(day[Cell::t1].value, 71.0);
    EXPECT_EQ(day[Span::T1narab], (Duration{3, 0}));
}

// A period total for the heat estimate: 720 hours, t1 - t2 = 20, t3 - t4 = 10.
StatementTotal EstimatePeriod() {
    StatementTotal t;
    t.hours = 720;
    t[Cell::t1].value = 70;
    t[Cell::t2].value = 50;
    t[Cell::t3].value = 40;
    t[Cell::t4].value = 30;
    t[Cell::Q1].value = 72;
    t[Cell::Q3].value = 30;
    t[Cell::Q4].value = 6;
    t[Cell::dM12].value = 15;
    t[Cell::dM34].value = 4;
    t[Span::T1min] = {10, 30};
    t[Span::T1max] = {2, 0};
    t[Span::T1err] = {7, 12};
    t[Span::T2min] = {1, 0};
    t[Span::T2max] = {0, 30};
    t[Span::T2err] = {36, 0};
    return t;
}

StatSettings EstimateSettings() {
    StatSettings s = testing::SchemeSettings(1);
    s.bytes[11] = 14;  // G1max 40 m3/h
    s.bytes[15] = 4;   // G1min 4 %
    s.bytes[21] = 25;  // G3max 25 m3/h
    s.bytes[23] = 2;
    s.bytes[17] = 10;  // G3min 10 %
    return s;
}

std::string Lookup(const ReportVariables& vars, const std::string& name) {
    for (const auto& [n, text] : vars)
        if (n == name) return text;
    return "<absent>";
}

TEST(HeatConsumption, DefaultsGiveTheFlowAndMalfunctionTermsOnly) {
    const ReportVariables vars =
        HeatConsumption(EstimatePeriod(), EstimateSettings(), ContractParams{});
    std::vector<std::string> names;
    for (const auto& v : vars) names.push_back(v.first);
    EXPECT_EQ(names, (std::vector<std::string>{"Q1mn", "Q2mn", "Q1mx", "Q2mx", "Q1to", "Q2to",
                                               "Q1sum", "Q2sum"}));
    EXPECT_EQ(Lookup(vars, "Q1mn"), "0.336");  // 4 * 40 / 100 * 20 * 10.5 / 1000
    EXPECT_EQ(Lookup(vars, "Q2mn"), "0.025");  // 10 * 25 / 100 * 10 * 1 / 1000
    EXPECT_EQ(Lookup(vars, "Q1mx"), "1.600");  // 40 * 20 * 2 / 1000
    EXPECT_EQ(Lookup(vars, "Q2mx"), "0.125");
    EXPECT_EQ(Lookup(vars, "Q1to"), "0.720");  // 72 * 7.2 / 720
    EXPECT_EQ(Lookup(vars, "Q2to"), "1.200");  // (30 - 6) * 36 / 720
    EXPECT_EQ(Lookup(vars, "Q1sum"), "74.656");
    EXPECT_EQ(Lookup(vars, "Q2sum"), "25.350");
}

// The malfunction terms and the sums take each system's consumed heat, which depends on what
// the scheme's integrators measure: here Q1 = 72, Q2 = 40, Q3 = 30, Q4 = 6.
TEST(HeatConsumption, TakesEachSystemsConsumedHeatByScheme) {
    struct Case {
        int scheme;
        double system1, system2;
    };
    const Case cases[] = {
        {1, 72, 24},  {10, 72, 24}, {8, 72, 24},   // Q1; Q3 - Q4
        {3, 72, 40},  {4, 72, 40},                 // Q1; Q2 (Q3, Q4: the supplies' heat)
        {7, 32, 24},  {9, 32, 24},  {15, 32, 24},  // Q1 - Q2 (above cold water); Q3 - Q4
        {11, 72, 30},                              // Q1; Q3 (Q4: the hot-water supply's heat)
        {2, 72, 0},   {5, 72, 0},   {12, 72, 0},  {14, 72, 0},  // one system
    };
    StatementTotal period = EstimatePeriod();
    period[Cell::Q2].value = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scheme);
        StatSettings s = EstimateSettings();
        s.bytes[8] = static_cast<std::uint8_t>(c.scheme);
        const ReportVariables vars = HeatConsumption(period, s, ContractParams{});
        EXPECT_EQ(Lookup(vars, "Q1to"), FormatDecimals(c.system1 * 7.2 / 720, 3));
        EXPECT_EQ(Lookup(vars, "Q2to"), FormatDecimals(c.system2 * 36 / 720, 3));
        EXPECT_EQ(Lookup(vars, "Q1sum"), FormatDecimals(1.936 + c.system1 * 1.01, 3));
        EXPECT_EQ(Lookup(vars, "Q2sum"), FormatDecimals(0.15 + c.system2 * 1.05, 3));
    }
}

TEST(HeatConsumption, HeatingSeasonAddsLossesAndLeaks) {
    ContractParams p;
    p.heatingSeason = true;
    p.seasonDaysInPeriod = 30;
    p.seasonLength = 213;
    p.annualPipeLosses = 100;
    const ReportVariables noLeak = HeatConsumption(EstimatePeriod(), EstimateSettings(), p);
    ASSERT_EQ(noLeak.size(), 12u);
    EXPECT_EQ(noLeak[6], (std::pair<std::string, std::string>{"Q1tb", "14.085"}));
    EXPECT_EQ(noLeak[7], (std::pair<std::string, std::string>{"Q2tb", "14.085"}));
    EXPECT_EQ(Lookup(noLeak, "Q1ut"), "0.000");  // no normative leak
    EXPECT_EQ(Lookup(noLeak, "Q2ut"), "0.000");
    EXPECT_EQ(Lookup(noLeak, "Q1sum"), "88.741");

    p.normativeLeak = 71;  // a leak share of 30 * 71 / 213 = 10 t
    const ReportVariables leak = HeatConsumption(EstimatePeriod(), EstimateSettings(), p);
    EXPECT_EQ(Lookup(leak, "Q1ut"), "100.000");  // (15 - 10) * 20
    EXPECT_EQ(Lookup(leak, "Q2ut"), "-60.000");  // (4 - 10) * 10
}

TEST(HeatConsumption, IdleMeterUsesTheContractLoad) {
    ContractParams p;
    p.idleOver15Days = true;
    p.airTemperature = -26;
    p.heatingLoad = 0.5;
    p.hotWaterLoad = 0.1;
    const ReportVariables vars = HeatConsumption(EstimatePeriod(), EstimateSettings(), p);
    EXPECT_EQ(Lookup(vars, "Q1to"), "4.320");   // 0.6 Gcal/h * 7.2 h
    EXPECT_EQ(Lookup(vars, "Q2to"), "21.600");  // 0.6 * 36
}

TEST(HeatConsumption, EmptyPeriodAndBadSeasonLengthGiveNumbersNotNan) {
    ContractParams p;
    p.heatingSeason = true;
    p.seasonLength = 0;
    p.seasonDaysInPeriod = 30;
    p.annualPipeLosses = 100;
    p.normativeLeak = 10;
    StatementTotal empty;
    for (const auto& [name, text] : HeatConsumption(empty, StatSettings{}, p)) {
        EXPECT_EQ(text.find("nan"), std::string::npos) << name;
        EXPECT_EQ(text.find("inf"), std::string::npos) << name;
    }
    EXPECT_FALSE(p.SeasonLengthValid());
    p.seasonLength = 360;
    EXPECT_TRUE(p.SeasonLengthValid());
    p.seasonLength = 361;
    EXPECT_FALSE(p.SeasonLengthValid());
}

}  // namespace
}  // namespace teplix
