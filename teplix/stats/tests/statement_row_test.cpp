// Hour rows by scheme: integrators, masses, errors, temperatures, durations, marks, systems.
#include "teplix/stats/statement_row.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "hour_fixture.h"
#include "teplix/stats/duration.h"
#include "teplix/stats/statement_total.h"
#include "teplix/stats/value_cell.h"

namespace teplix {
namespace {

using testing::ArchiveFields;
using testing::HourFixture;

TEST(Duration, AddCarriesMinutesBothWays) {
    struct Case {
        Duration start;
        int h, m;
        Duration expected;
    };
    const Case cases[] = {
        {{0, 50}, 0, 20, {1, 10}},   {{1, 10}, 0, -20, {0, 50}},
        {{5, 10}, -4, -50, {0, 20}}, {{0, 0}, 0, 150, {2, 30}},
        {{0, 0}, 0, -150, {-3, 30}}, {{0, 20}, -65535, -50, {-65536, 30}},
        {{2, 0}, 0, 0, {2, 0}},      {{0, 59}, 0, 1, {1, 0}},
    };
    for (const Case& c : cases) {
        Duration d = c.start;
        d.Add(c.h, c.m);
        EXPECT_EQ(d, c.expected) << c.start.Text() << " + " << c.h << ":" << c.m;
    }
    EXPECT_EQ((Duration{5, 10}) - (Duration{4, 50}), (Duration{0, 20}));
    EXPECT_LT((Duration{0, 59}), (Duration{1, 0}));
    EXPECT_LT((Duration{1, 0}), (Duration{1, 1}));
}

TEST(Duration, TextInMinutesOrHundredths) {
    EXPECT_EQ((Duration{0, 30}).Text(), "0:30");
    EXPECT_EQ((Duration{12, 5}).Text(), "12:05");
    EXPECT_EQ((Duration{0, 30}).Text(true), "0.50");
    EXPECT_EQ((Duration{0, 1}).Text(true), "0.01");
    EXPECT_EQ((Duration{3, 59}).Text(true), "3.98");
    EXPECT_DOUBLE_EQ((Duration{2, 15}).FractionalHours(), 2.25);
}

TEST(ValueCell, TextShowsDecimalsDashesAndMarks) {
    struct Case {
        ValueCell cell;
        const char* text;
    };
    const Case cases[] = {
        {{1.23456, 3, true, true, CellMark::None}, "1.235"},
        {{1.23456, 0, true, false, CellMark::None}, "1"},
        {{-0.5, 2, true, false, CellMark::Hash}, "-0.50#"},
        {{7, 2, false, true, CellMark::None}, "-----"},
        {{7, 2, false, true, CellMark::Star}, "-----*"},
        {{1e300, 1, true, true, CellMark::None}, nullptr},  // long text, no truncation
    };
    for (const Case& c : cases) {
        if (c.text) {
            EXPECT_EQ(c.cell.Text(), c.text);
        } else {
            EXPECT_EQ(c.cell.Text().size(), 303u);
        }
    }
}

TEST(BuildHourRow, FirstRecordOfARunningMeterHasNoHour) {
    ArchiveFields f;
    f.ton = {5, 0};
    f.qInt[0] = 5000;
    const std::vector<StatRecord> records{testing::Record(f)};
    const StatRecordSet set(testing::SchemeSettings(1), records);
    const StatementRow row = BuildHourRow(set, 0, TemperatureType::Weighted);
    EXPECT_EQ(row.errors, 0x88);
    EXPECT_EQ(row[Span::T1err], (Duration{1, 0}));
    EXPECT_EQ(row[Span::T2err], (Duration{1, 0}));
    EXPECT_EQ(row[Span::T1narab], Duration{});
    EXPECT_EQ(row.schemeCode, 0);
    for (const ValueCell& c : row.cells) EXPECT_EQ(c.Text(), "-----");
    EXPECT_EQ(row.ErrorsText(1), "4");
    EXPECT_EQ(row.ErrorsText(2), "4");
}

TEST(BuildHourRow, FirstRecordOfAFreshMeterCountsFromZero) {
    HourFixture h(1);
    h.cur.ton = {0, 40};
    h.cur.qInt = {814, 0, 0, 0};  // Q1 0.07 Gcal
    h.cur.qFrac = {1000, 0, 0, 0};
    h.cur.gInt = {1000, 0, 0, 0};  // M1 1 t
    h.cur.gFrac = {};
    h.cur.registers[0] = {0, 40};
    const std::vector<StatRecord> records{testing::Record(h.cur)};
    const StatementRow row =
        BuildHourRow(StatRecordSet(h.settings, records), 0, TemperatureType::Weighted);
    EXPECT_EQ(row.schemeCode, 1);
    EXPECT_DOUBLE_EQ(row[Cell::Q1].value, 0.07);
    EXPECT_DOUBLE_EQ(row[Cell::M1].value, 1.0);
    EXPECT_EQ(row[Span::T1narab], (Duration{0, 40}));
    EXPECT_EQ(row[Span::T1err], (Duration{0, 20}));
}

TEST(BuildHourRow, HeatIsTheHourDifferenceShownWhenPositiveOrForQ3Q4NotNegative) {
    HourFixture h(1);
    h.Heat(1, 0.0);     // not shown: needs > 0
    h.Heat(2, -0.001);  // integrator went back
    h.Heat(3, 0.0);     // shown: >= 0 is enough
    h.Heat(4, 0.125);
    const StatementRow row = h.Build();
    EXPECT_FALSE(row[Cell::Q1].shown);
    EXPECT_FALSE(row[Cell::Q2].shown);
    EXPECT_TRUE(row[Cell::Q3].shown);
    EXPECT_NEAR(row[Cell::Q4].value, 0.125, 1e-6);
    EXPECT_EQ(row[Cell::Q4].Text(), "0.125000");
    EXPECT_EQ(row[Cell::Q1].decimals, 6);
    EXPECT_EQ(row[Cell::Q1].Text(), "-----");
}

TEST(BuildHourRow, UnmovedMassIntegratorShowsTheFineMassButUsesItForNothing) {
    HourFixture h(1);
    h.cur.rsht[0] = 1200;  // FineM1 = 0.012 t
    h.Heat(1, 0.02);
    h.Heat(2, 0.07);
    h.Mass(2, 0.5);
    h.Temperatures({61, 42, 33, 24, 5});
    const StatementRow row = h.Build();
    EXPECT_DOUBLE_EQ(row[Cell::M1].value, 0.012);
    EXPECT_EQ(row[Cell::M1].Text(), "0.01200");
    // Not part of the weighted temperature: t1 and t2 fall back to the record's averages.
    EXPECT_DOUBLE_EQ(row[Cell::t1].value, 61.0);
    EXPECT_DOUBLE_EQ(row[Cell::t2].value, 42.0);
    // Not part of the mass difference (both cells of the pair were not counted), but
    // system 1 worked, so its cells count again at the end.
    EXPECT_TRUE(row[Cell::M1].counted);
    EXPECT_TRUE(row[Cell::dM12].counted);
    EXPECT_DOUBLE_EQ(row[Cell::dM12].value, 0.0);
    EXPECT_NEAR(row[Cell::ndM12].value, 0.012 - 0.5, 1e-9);

    // With system 1 idle the fine mass stays out of every sum.
    h.Register(TimeRegister::TRB1, 0, 0);
    EXPECT_FALSE(h.Build()[Cell::M1].counted);
}

TEST(BuildHourRow, MassDifferencesSplitIntoPositiveAndNonPositiveParts) {
    struct Case {
        int scheme;
        double m1, m2, m3, m4;
        double dM12, ndM12, dM34, ndM34;
    };
    const Case cases[] = {
        {1, 2.0, 0.5, 0.25, 1.0, 1.5, 0, 0, -0.75},
        {1, 1.0, 1.0, 1.0, 0.5, 0, 0, 0.5, 0},       // equal masses: 0 goes to ndM
        {4, 2.0, 0.5, 0.25, 1.0, 1.75, 0, 0, -0.5},  // scheme 4 pairs M1-M3, M2-M4
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scheme);
        HourFixture h(c.scheme);
        h.Mass(1, c.m1);
        h.Mass(2, c.m2);
        h.Mass(3, c.m3);
        h.Mass(4, c.m4);
        const StatementRow row = h.Build();
        EXPECT_NEAR(row[Cell::dM12].value, c.dM12, 1e-9);
        EXPECT_NEAR(row[Cell::ndM12].value, c.ndM12, 1e-9);
        EXPECT_NEAR(row[Cell::dM34].value, c.dM34, 1e-9);
        EXPECT_NEAR(row[Cell::ndM34].value, c.ndM34, 1e-9);
        EXPECT_EQ(row[Cell::dM12].decimals, 5);
        EXPECT_TRUE(row[Cell::ndM34].shown);
    }
}

TEST(BuildHourRow, MassDifferenceTakesTheLargerDecimalsAndNeedsBothShown) {
    HourFixture h(1);
    h.settings.bytes[9] = 0;  // channels 3 and 4 on pulse inputs: M with 4 decimals
    h.Mass(1, 1.0);
    h.Mass(2, 0.0);        // M2 0: not shown, so neither is dM12
    h.cur.gInt[2] += 100;  // M3 = 1 t
    h.cur.gInt[3] += 50;
    const StatementRow row = h.Build();
    EXPECT_FALSE(row[Cell::dM12].shown);
    EXPECT_FALSE(row[Cell::ndM12].shown);
    EXPECT_TRUE(row[Cell::dM34].shown);
    EXPECT_EQ(row[Cell::dM34].decimals, 4);
    EXPECT_DOUBLE_EQ(row[Cell::dM34].value, 0.5);
}

TEST(BuildHourRow, ErrorWordByScheme) {
    struct Case {
        int scheme;
        std::uint8_t er12, er22, er32;
        std::uint8_t errors;
    };
    const Case cases[] = {
        // code 4 of each system from ER12K
        {1, 0x80, 0, 0, 0x88},
        {1, 0x01, 0, 0, 0x88},
        {1, 0x10, 0, 0, 0x80},
        {1, 0x06, 0, 0, 0x08},
        {8, 0x10, 0, 0, 0x00},
        {15, 0x60, 0, 0, 0x08},
        {9, 0x08, 0, 0, 0x80},
        {4, 0x02, 0, 0, 0x08},
        {4, 0x04, 0, 0, 0x80},
        {3, 0x08, 0, 0, 0x08},
        {3, 0x10, 0, 0, 0x80},
        {14, 0x95, 0, 0, 0x08},
        {2, 0x99, 0, 0, 0x08},
        {13, 0x60, 0, 0, 0x00},
        // codes 1, 2 from ER22K; code 3 from ER32K; 1 hides 2 and 3, 2 hides 3
        {1, 0, 0x01, 0, 0x02},
        {1, 0, 0x02, 0, 0x04},
        {1, 0, 0, 0x01, 0x01},
        {1, 0, 0, 0x02, 0x10},
        {1, 0, 0x0F, 0x01, 0x02},
        {1, 0, 0x0A, 0x01, 0x04},
        {1, 0, 0xA0, 0x02, 0x40},
        {1, 0, 0xFF, 0x03, 0x22},
        {7, 0, 0x50, 0x02, 0x20},
        {4, 0, 0x01, 0, 0x02},
        {4, 0, 0x02, 0, 0x04},
        {4, 0, 0x04, 0, 0x20},
        {4, 0, 0x08, 0, 0x40},
        {4, 0, 0x10, 0, 0x00},
        {3, 0, 0x10, 0, 0x02},
        {3, 0, 0x88, 0, 0x40},
        {14, 0, 0x44, 0x02, 0x00},
        {12, 0, 0x50, 0x03, 0x01},
        {5, 0, 0x08, 0, 0x04},
        // an unknown scheme sets nothing
        {0, 0xFF, 0xFF, 0xFF, 0x00},
        {16, 0xFF, 0xFF, 0xFF, 0x00},
    };
    for (const Case& c : cases) {
        HourFixture h(c.scheme);
        h.cur.er12 = c.er12;
        h.cur.er22 = c.er22;
        h.cur.er32 = c.er32;
        EXPECT_EQ(h.Build().errors, c.errors) << "scheme " << c.scheme << " " << int{c.er12} << "/"
                                              << int{c.er22} << "/" << int{c.er32};
    }
}

TEST(StatementRow, ErrorsTextListsTheFirstOfCodes1To3ThenCode4) {
    struct Case {
        std::uint8_t errors;
        const char* system1;
        const char* system2;
    };
    const Case cases[] = {{0x00, "", ""},    {0x02, "1", ""}, {0x04, "2", ""}, {0x01, "3", ""},
                          {0x0A, "1,4", ""}, {0x08, "4", ""}, {0x10, "", "3"}, {0xC0, "", "2,4"},
                          {0x07, "1", ""},   {0x88, "4", "4"}};
    for (const Case& c : cases) {
        StatementRow row;
        row.errors = c.errors;
        EXPECT_EQ(row.ErrorsText(1), c.system1) << int{c.errors};
        EXPECT_EQ(row.ErrorsText(2), c.system2) << int{c.errors};
    }
}

// The hour of the weighted-temperature cases: Q1..Q4 = 0.02, 0.07, 0.03, 0.05 Gcal,
// M1..M4 = 1, 0.5, 0.25, 2 t; the record's averages t1..t5 = 61, 42, 33, 24, 5 degC.
HourFixture TemperatureHour(int scheme) {
    HourFixture h(scheme);
    h.Heat(1, 0.02);
    h.Heat(2, 0.07);
    h.Heat(3, 0.03);
    h.Heat(4, 0.05);
    h.Mass(1, 1.0);
    h.Mass(2, 0.5);
    h.Mass(3, 0.25);
    h.Mass(4, 2.0);
    h.Temperatures({61, 42, 33, 24, 5});
    return h;
}

TEST(BuildHourRow, WeightedTemperaturesByScheme) {
    struct Case {
        int scheme;
        std::array<double, 5> t;
    };
    const Case cases[] = {
        {1, {70, 50, 125, 30, 5}},  // t3 = t5 + 1000 Q3/M3, t4 = t5 + 1000 Q4/M4
        {10, {70, 50, 125, 30, 5}},
        {2, {70, 50, 0, 0, 0}},
        {6, {70, 50, 0, 0, 0}},
        {13, {70, 50, 0, 0, 0}},
        {3, {30, 10, 100, -40, 0}},  // t1 = Q3/M1, t3 = Q4/M2, t4 =
                                     // (Q4 - Q2)/M2
        {4, {30, 10, 100, -40, 0}},
        {14, {30, 10, 0, 0, 0}},
        {5, {30, 100, 0, 0, 0}},
        {12, {30, 100, 33, 0, 0}},
        {7, {25, 145, 125, 30, 5}},
        {8, {70, 50, 144, 24, 0}},
        {9, {44, 164, 144, 24, 0}},
        {11, {70, 50, 25, -95, 0}},    // t3 = Q4/M4, t4 = t3 - Q3/M3
        {15, {53, 173, 33, 0, -120}},  // Q4 is 0 in scheme 15
        {0, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scheme);
        const StatementRow row = TemperatureHour(c.scheme).Build();
        for (int k = 0; k < 5; ++k) {
            const ValueCell& t = row[static_cast<Cell>(static_cast<int>(Cell::t1) + k)];
            EXPECT_NEAR(t.value, c.t[static_cast<std::size_t>(k)], 1e-6) << "t" << k + 1;
            EXPECT_TRUE(t.shown);
            EXPECT_EQ(t.decimals, 2);
        }
    }
}

TEST(BuildHourRow, WeightedTemperaturesFallBackToTheRecordAverages) {
    struct Case {
        int scheme;
        bool frequency;
        int stillMass;  // channel whose mass integrator does not move (0: none)
        std::array<double, 5> t;
    };
    const Case cases[] = {
        {1, true, 1, {61, 42, 125, 30, 5}},
        {1, false, 0, {70, 50, 33, 24, 5}},  // pulse inputs: t3, t4 are the averages
        {10, true, 3, {70, 50, 33, 30, 5}},
        {3, true, 2, {30, 10, 33, 24, 0}},
        {5, true, 2, {30, 42, 0, 0, 0}},
        {7, true, 2, {25, 42, 125, 30, 5}},
        {7, false, 0, {25, 145, 33, 24, 5}},
        {8, false, 0, {70, 50, 33, 24, 0}},
        {9, true, 2, {61, 42, 144, 24, 0}},
        {11, true, 4, {70, 50, 33, 24, 0}},
        {12, true, 1, {61, 100, 33, 0, 0}},
        {15, false, 0, {53, 173, 33, 24, 5}},
        {15, true, 1, {61, 42, 33, 0, -120}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.scheme) + (c.frequency ? " frequency" : " pulse") +
                     " still M" + std::to_string(c.stillMass));
        HourFixture h = TemperatureHour(c.scheme);
        if (!c.frequency) {
            // Pulse inputs scale channels 3 and 4 differently; only the fallback matters here.
            h.settings.bytes[9] = 0;
        }
        if (c.stillMass) {
            const auto i = static_cast<std::size_t>(c.stillMass - 1);
            h.cur.gInt[i] = h.prev.gInt[i];
            h.cur.gFrac[i] = h.prev.gFrac[i];
        }
        const StatementRow row = h.Build();
        for (int k = 0; k < 5; ++k)
            EXPECT_NEAR(row[static_cast<Cell>(static_cast<int>(Cell::t1) + k)].value,
                        c.t[static_cast<std::size_t>(k)], 1e-6)
                << "t" << k + 1;
    }
}

TEST(BuildHourRow, PlainTemperaturesAreTheRecordAverages) {
    const StatementRow row = TemperatureHour(4).Build(TemperatureType::Plain);
    const double expected[] = {61, 42, 33, 24, 5};
    for (int k = 0; k < 5; ++k) {
        const ValueCell& t = row[static_cast<Cell>(static_cast<int>(Cell::t1) + k)];
        EXPECT_DOUBLE_EQ(t.value, expected[k]);
        EXPECT_TRUE(t.shown);
        EXPECT_TRUE(t.counted);
    }
}

TEST(BuildHourRow, PressuresAreTheRecordAverages) {
    HourFixture h(1);
    h.cur.prs = {61234, 0};
    const StatementRow row = h.Build();
    EXPECT_DOUBLE_EQ(row[Cell::P1].value, 6.1234);
    EXPECT_EQ(row[Cell::P1].Text(), "6.12");
    EXPECT_TRUE(row[Cell::P2].shown);
    EXPECT_TRUE(row[Cell::P2].counted);
}

struct Hm {
    int h, m;
};

TEST(BuildHourRow, DurationsFillExactlyOneHourPerSystem) {
    struct Case {
        Hm narab, max, min, dtmin, err;             // register advances during the hour
        Duration eNarab, eMax, eMin, eDtmin, eErr;  // the row's durations
    };
    const Case cases[] = {
        {{0, 45}, {0, 5}, {0, 0}, {0, 0}, {0, 0}, {0, 45}, {0, 15}, {}, {}, {}},
        {{0, 45}, {0, 5}, {0, 9}, {0, 3}, {0, 1}, {0, 45}, {0, 15}, {}, {}, {}},
        {{0, 30}, {0, 0}, {0, 10}, {0, 20}, {0, 5}, {0, 30}, {}, {0, 30}, {}, {}},
        {{0, 20}, {0, 0}, {0, 0}, {0, 5}, {0, 10}, {0, 20}, {}, {}, {0, 40}, {}},
        {{0, 20}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 20}, {}, {}, {}, {0, 40}},
        {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {}, {}, {}, {}, {1, 0}},
        {{1, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 30}, {1, 0}, {}, {}, {}, {}},
        {{2, 30}, {0, 10}, {0, 0}, {0, 0}, {0, 0}, {1, 0}, {}, {}, {}, {}},  // clipped
    };
    for (const Case& c : cases) {
        for (int system : {1, 2}) {
            SCOPED_TRACE(std::to_string(system) + ": " + (Duration{c.narab.h, c.narab.m}).Text());
            HourFixture h(1);
            const int base = system == 1 ? 0 : 5;
            auto reg = [&](int offset) { return static_cast<TimeRegister>(base + offset); };
            h.Register(reg(0), c.narab.h, c.narab.m);
            h.Register(reg(1), c.min.h, c.min.m);
            h.Register(reg(2), c.max.h, c.max.m);
            h.Register(reg(3), c.dtmin.h, c.dtmin.m);
            h.Register(reg(4), c.err.h, c.err.m);
            const StatementRow row = h.Build();
            const int s = system == 1 ? 0 : 5;
            auto span = [&](int offset) { return row.spans[static_cast<std::size_t>(s + offset)]; };
            EXPECT_EQ(span(0), c.eNarab);
            EXPECT_EQ(span(1), c.eMax);
            EXPECT_EQ(span(2), c.eMin);
            EXPECT_EQ(span(3), c.eDtmin);
            EXPECT_EQ(span(4), c.eErr);
        }
    }
}

TEST(BuildHourRow, WrappedOperatingTimeCountsAsAFullHour) {
    HourFixture h(1);
    h.prev.registers[0] = {65535, 50};
    h.cur.registers[0] = {0, 20};
    const StatementRow row = h.Build();
    EXPECT_EQ(row[Span::T1narab], (Duration{1, 0}));
    EXPECT_EQ(row[Span::T1err], Duration{});
}

// A fault register that went backwards (wrapped, or a meter reset) leaves no negative time in
// the hour: Tnarab and the one register that takes the rest of the hour make 1:00, the others 0.
TEST(BuildHourRow, FaultRegisterThatWentBackwardsLeavesNoNegativeTime) {
    struct Case {
        TimeRegister wrapped;
        Hm dtmin;  // TDT1 advance during the hour
        Span rest;
    };
    const Case cases[] = {
        {TimeRegister::TMAX1, {0, 0}, Span::T1err},   {TimeRegister::TMIN1, {0, 0}, Span::T1err},
        {TimeRegister::TMAX1, {0, 10}, Span::dT1min}, {TimeRegister::TMIN1, {0, 10}, Span::dT1min},
        {TimeRegister::TDT1, {0, 0}, Span::T1err},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.wrapped));
        HourFixture h(1);
        h.Register(TimeRegister::TRB1, 0, 40);
        h.Register(TimeRegister::TDT1, c.dtmin.h, c.dtmin.m);
        h.prev.registers[static_cast<std::size_t>(c.wrapped)] = {65535, 50};
        h.cur.registers[static_cast<std::size_t>(c.wrapped)] = {0, 10};
        const StatementRow row = h.Build();
        EXPECT_EQ(row[Span::T1narab], (Duration{0, 40}));
        for (Span s : {Span::T1max, Span::T1min, Span::dT1min, Span::T1err})
            EXPECT_EQ(row[s], (s == c.rest ? Duration{0, 20} : Duration{})) << static_cast<int>(s);
        StatementTotal day;
        AddRow(day, row, TemperatureType::Weighted);
        EXPECT_EQ(day[Span::T1narab] + day[Span::T1max] + day[Span::T1min] + day[Span::dT1min] +
                      day[Span::T1err],
                  (Duration{1, 0}));
    }
}

// Marks of the cells after an hour with the given error bytes and operating times.
StatementRow MarkedHour(int scheme, std::uint8_t er12, std::uint8_t er22, std::uint8_t er32,
                        Hm narab1, Hm narab2) {
    HourFixture h = TemperatureHour(scheme);
    h.cur.er12 = er12;
    h.cur.er22 = er22;
    h.cur.er32 = er32;
    h.Register(TimeRegister::TRB1, narab1.h, narab1.m);
    h.Register(TimeRegister::TRB2, narab2.h, narab2.m);
    return h.Build();
}

TEST(BuildHourRow, MarksFollowTheSystemOperatingTime) {
    using M = CellMark;
    // Group A1 (ER12K 0x02) marks M1, dM12, ndM12 with system 1's mark.
    struct Case {
        Hm narab1;
        std::uint8_t er22;
        CellMark mark;
    };
    const Case cases[] = {
        {{0, 0}, 0, M::Star},     // not working at all
        {{0, 30}, 0, M::Hash},    // part of the hour
        {{1, 0}, 0, M::None},     // the whole hour
        {{1, 0}, 0x01, M::Hash},  // the whole hour but a flow fault of system 1
        {{1, 0}, 0x40, M::None},  // a flow fault of system 2 only
    };
    for (const Case& c : cases) {
        const StatementRow row = MarkedHour(1, 0x02, c.er22, 0, c.narab1, {1, 0});
        EXPECT_EQ(row[Cell::M1].mark, c.mark)
            << c.narab1.h << ":" << c.narab1.m << " " << int{c.er22};
        EXPECT_EQ(row[Cell::dM12].mark, c.mark);
        EXPECT_EQ(row[Cell::M2].mark, M::None);
    }
    EXPECT_EQ(MarkedHour(1, 0x02, 0, 0, {0, 0}, {1, 0})[Cell::M1].Text(), "1.00000*");
}

TEST(BuildHourRow, MarkGroupsByScheme) {
    using M = CellMark;
    const Hm off{0, 0}, part{0, 30}, full{1, 0};
    struct Case {
        std::vector<int> schemes;
        std::uint8_t er12, er22, er32;
        Hm narab1, narab2;
        std::map<Cell, CellMark> marks;  // every cell not listed has no mark
    };
    const std::vector<Case> cases = {
        {{1, 7, 11},
         0x1E,
         0,
         0x03,
         off,
         part,
         {{Cell::M1, M::Star},
          {Cell::M2, M::Star},
          {Cell::dM12, M::Star},
          {Cell::ndM12, M::Star},
          {Cell::M3, M::Hash},
          {Cell::M4, M::Hash},
          {Cell::dM34, M::Hash},
          {Cell::ndM34, M::Hash},
          {Cell::t1, M::Star},
          {Cell::t2, M::Star},
          {Cell::t3, M::Hash},
          {Cell::t4, M::Hash}}},
        // scheme 10 has no group A2
        {{10}, 0x04, 0, 0, off, full, {}},
        // scheme 2: T34 marks t3 only
        {{2, 12},
         0x08,
         0,
         0x02,
         full,
         off,
         {{Cell::M3, M::Star}, {Cell::dM34, M::Star}, {Cell::ndM34, M::Star}, {Cell::t3, M::Star}}},
        // schemes 8 and 9 also mark t4
        {{8}, 0, 0, 0x02, full, part, {{Cell::t3, M::Hash}, {Cell::t4, M::Hash}}},
        {{9}, 0, 0, 0x02, full, off, {{Cell::t3, M::Star}, {Cell::t4, M::Star}}},
        // scheme 3: A2 marks M2 and the second pair with system 2's mark
        {{3},
         0x04,
         0,
         0,
         off,
         part,
         {{Cell::M2, M::Hash}, {Cell::dM34, M::Hash}, {Cell::ndM34, M::Hash}}},
        // scheme 4: A2 (system 2, working) overwrites A1's marks of dM12 and ndM12
        {{4},
         0x06,
         0,
         0,
         off,
         full,
         {{Cell::M1, M::Star}, {Cell::M2, M::None}, {Cell::dM12, M::None}, {Cell::ndM12, M::None}}},
        // scheme 4: A3 uses system 1's mark
        {{4},
         0x08,
         0,
         0,
         part,
         off,
         {{Cell::M3, M::Hash}, {Cell::dM34, M::Hash}, {Cell::ndM34, M::Hash}}},
        // scheme 13: A1 comes after A2, scheme 14 knows A1 and T12 only
        {{13},
         0x06,
         0,
         0x03,
         part,
         off,
         {{Cell::M1, M::Hash},
          {Cell::M2, M::Hash},
          {Cell::dM12, M::Hash},
          {Cell::ndM12, M::Hash},
          {Cell::t1, M::Hash},
          {Cell::t2, M::Hash}}},
        {{14},
         0x1E,
         0,
         0x03,
         off,
         off,
         {{Cell::M1, M::Star},
          {Cell::dM12, M::Star},
          {Cell::ndM12, M::Star},
          {Cell::t1, M::Star},
          {Cell::t2, M::Star}}},
        {{5, 6, 15},
         0x1E,
         0,
         0x02,
         off,
         off,
         {{Cell::M1, M::Star}, {Cell::M2, M::Star}, {Cell::dM12, M::Star}, {Cell::ndM12, M::Star}}},
        {{0, 16}, 0xFF, 0xFF, 0xFF, off, off, {}},
    };
    for (const Case& c : cases) {
        for (int scheme : c.schemes) {
            SCOPED_TRACE(scheme);
            const StatementRow row = MarkedHour(scheme, c.er12, c.er22, c.er32, c.narab1, c.narab2);
            for (int i = 0; i < kCellCount; ++i) {
                const auto cell = static_cast<Cell>(i);
                const auto it = c.marks.find(cell);
                EXPECT_EQ(row[cell].mark, it == c.marks.end() ? M::None : it->second)
                    << "cell " << i;
            }
        }
    }
}

TEST(BuildHourRow, CellsOfAnIdleSystemDoNotCount) {
    using C = Cell;
    struct Case {
        std::vector<int> schemes;
        std::vector<Cell> system1, system2;
    };
    const std::vector<Case> cases = {
        {{1, 7, 11},
         {C::Q1, C::Q2, C::M1, C::M2, C::t1, C::t2, C::dM12, C::ndM12, C::P1, C::P2},
         {C::Q3, C::Q4, C::M3, C::M4, C::t3, C::t4, C::dM34, C::ndM34}},
        {{2},
         {C::Q1, C::Q2, C::M1, C::M2, C::t1, C::t2, C::P1, C::P2, C::dM12, C::ndM12},
         {C::M3, C::t3}},
        {{3}, {C::Q1, C::Q3, C::M1, C::t1, C::t2}, {C::Q2, C::Q4, C::M2, C::t3, C::t4}},
        {{4},
         {C::Q1, C::Q3, C::M1, C::t1, C::t2, C::dM12, C::ndM12},
         {C::Q2, C::Q4, C::M2, C::t3, C::t4, C::dM34, C::ndM34}},
        {{5},
         {C::Q1, C::Q2, C::Q3, C::Q4, C::M1, C::M2, C::t1, C::t2, C::P1, C::P2, C::dM12, C::ndM12},
         {}},
        {{6, 13}, {C::Q1, C::Q2, C::M1, C::M2, C::t1, C::t2, C::P1, C::P2, C::dM12, C::ndM12}, {}},
        {{8, 9},
         {C::Q1, C::Q2, C::M1, C::M2, C::t1, C::t2, C::dM12, C::ndM12},
         {C::Q3, C::M3, C::t3, C::t4}},
        {{10},
         {C::Q1, C::Q2, C::M1, C::t1, C::t2},
         {C::Q3, C::Q4, C::M3, C::M4, C::t3, C::t4, C::dM34, C::ndM34}},
        {{12},
         {C::Q1, C::Q2, C::Q3, C::Q4, C::M1, C::M2, C::M3, C::t1, C::t2, C::t3, C::dM12, C::ndM12},
         {}},
        {{14}, {C::Q1, C::Q3, C::M1, C::t1, C::t2, C::P1, C::P2, C::dM12, C::ndM12}, {}},
        {{15},
         {C::Q1, C::Q2, C::M1, C::M2, C::t1, C::t2, C::dM12, C::ndM12},
         {C::Q3, C::Q4, C::M3, C::t4, C::t5, C::dM34, C::ndM34}},
    };
    for (const Case& c : cases) {
        for (int scheme : c.schemes) {
            for (int idle : {1, 2}) {
                SCOPED_TRACE("scheme " + std::to_string(scheme) + ", system " +
                             std::to_string(idle) + " idle");
                HourFixture h = TemperatureHour(scheme);
                h.Register(idle == 1 ? TimeRegister::TRB1 : TimeRegister::TRB2, 0, 0);
                const StatementRow busy = TemperatureHour(scheme).Build();
                const StatementRow row = h.Build();
                const std::vector<Cell>& idleCells = idle == 1 ? c.system1 : c.system2;
                const std::vector<Cell>& workCells = idle == 1 ? c.system2 : c.system1;
                for (Cell cell : idleCells)
                    EXPECT_FALSE(row[cell].counted) << static_cast<int>(cell);
                for (Cell cell : workCells)
                    EXPECT_TRUE(row[cell].counted) << static_cast<int>(cell);
                // Cells outside both systems keep what the hour gave them.
                for (int i = 0; i < kCellCount; ++i) {
                    const auto cell = static_cast<Cell>(i);
                    if (std::count(idleCells.begin(), idleCells.end(), cell) ||
                        std::count(workCells.begin(), workCells.end(), cell))
                        continue;
                    EXPECT_EQ(row[cell].counted, busy[cell].counted) << i;
                }
            }
        }
    }
}

TEST(MissingHourRow, CarriesCode4AndAnHourOfMalfunction) {
    const StatementRow row = MissingHourRow(7);
    EXPECT_EQ(row.schemeCode, 7);
    EXPECT_EQ(row.ErrorsText(1), "4");
    EXPECT_EQ(row.ErrorsText(2), "4");
    EXPECT_EQ(row[Span::T1err], (Duration{1, 0}));
    EXPECT_EQ(row[Span::T2err], (Duration{1, 0}));
    EXPECT_EQ(row[Cell::Q1].Text(), "-----");
}

}  // namespace
}  // namespace teplix
