// Hourly and daily statements: rows, totals, integrators, header and errors, on generated data.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "statement_fixture.h"
#include "teplix/report/rep_except.h"
#include "teplix/stats/daily_statement.h"
#include "teplix/stats/hourly_statement.h"
#include "teplix/stats/statement_writer.h"

namespace teplix {
namespace {

using testing::CleanArchive;
using testing::GeneratedSet;
using testing::Number;
using testing::Var;
using testing::WasSet;

const DateTime kDay{2024, 3, 1, 0, 0, 0};

RecordingSink Hourly(const StatRecordSet& set, const DateTime& date,
                     StatementOptions options = {}) {
    RecordingSink sink;
    HourlyStatement(set, date, options, sink);
    return sink;
}

RecordingSink Daily(const StatRecordSet& set, const DateTime& first, const DateTime& last,
                    StatementOptions options = {}) {
    RecordingSink sink;
    DailyStatement(set, first, last, options, sink);
    return sink;
}

std::string ErrorOf(const std::function<void()>& run) {
    try {
        run();
    } catch (const CRepExcept& e) {
        return e.Message();
    }
    return "(no error)";
}

StatRecordSet Without(const StatRecordSet& set, const DateTime& time) {
    std::vector<StatRecord> kept;
    for (const StatRecord& r : set.Records())
        if (r.Time() != time) kept.push_back(r);
    return StatRecordSet(set.Settings(), kept);
}

TEST(HourlyStatement, FullDayWritesEveryHourTheTotalAndTheDifferenceRow) {
    const StatRecordSet set = GeneratedSet(CleanArchive(1, kDay, 48));
    const RecordingSink s = Hourly(set, kDay);
    EXPECT_EQ(s.calls.front().first, "DATE1");
    EXPECT_EQ(Var(s, "DATE1"), "01.03.24");
    for (int h = 1; h <= 24; ++h) {
        const std::string time = (h < 10 ? "0" : "") + std::to_string(h) + ":00";
        EXPECT_EQ(Var(s, "TIME[" + std::to_string(h + 1) + "]"), time);
        EXPECT_EQ(Var(s, "Errors1[" + std::to_string(h + 1) + "]"), "");
    }
    EXPECT_FALSE(WasSet(s, "TIME[26]"));
    EXPECT_EQ(Var(s, "Grid1[26,0]"), "Итого:");
    EXPECT_EQ(Var(s, "Grid1[27,0]"), "Разность");
    EXPECT_EQ(Var(s, "Tall"), "24:00");
    EXPECT_EQ(Var(s, "T1narab"), "24:00");
    EXPECT_EQ(Var(s, "T1err"), "0:00");
    EXPECT_EQ(Var(s, "Grid2[0,1]"), "на 00:00\n01/03");
    EXPECT_EQ(Var(s, "Grid2[0,2]"), "на 24:00\n01/03");

    // The total is the sum of the hours it shows.
    double m1 = 0;
    for (int n = 2; n <= 25; ++n) m1 += Number(s, "M1[" + std::to_string(n) + "]");
    EXPECT_NEAR(Number(s, "M1[26]"), m1, 0.01);
    // The hourly total of scheme 1 gives both parts of the mass difference in one cell.
    EXPECT_NE(Var(s, "dM12[26]").find('\n'), std::string::npos);
    EXPECT_FALSE(WasSet(s, "ndM12[26]"));
    EXPECT_NEAR(Number(s, "deltaM12"), Number(s, "M1[26]") - Number(s, "M2[26]"), 0.002);
}

TEST(HourlyStatement, IntegratorTableReadsTheStartEndAndConsumptionOfTheDay) {
    const StatRecordSet set = GeneratedSet(CleanArchive(3, kDay, 48));
    const RecordingSink s = Hourly(set, kDay);
    const int start = set.FindRecord(kDay, "=");
    const int end = set.FindRecord(kDay.AddDays(1), "=");
    for (int k = 1; k <= 4; ++k) {
        const std::string q = "iQ" + std::to_string(k);
        const std::string m = "iM" + std::to_string(k);
        EXPECT_NEAR(Number(s, q + "[1]"), set.View(start).Q(k), 1e-6) << q;
        EXPECT_NEAR(Number(s, q + "[2]"), set.View(end).Q(k), 1e-6) << q;
        EXPECT_NEAR(Number(s, m + "[1]"), set.View(start).M(k), 1e-6) << m;
        EXPECT_NEAR(Number(s, q + "[1]") + Number(s, q + "[3]"), Number(s, q + "[2]"), 1e-3) << q;
    }
    EXPECT_EQ(Var(s, "Q1ts"), Var(s, "iQ1[3]"));
    // Scheme 3: Q3 and Q4 are the supplies' heat; system II consumed Q2.
    EXPECT_EQ(Var(s, "Q2ts"), Var(s, "iQ2[3]"));
    EXPECT_EQ(Var(s, "iTnarab1[3]"), "24:00");
    EXPECT_EQ(Var(s, "iTnerab1[3]"), "0:00");
    EXPECT_EQ(Var(s, "iTnarab1[2]"), set.View(end).Register(TimeRegister::TRB1).Text());
    EXPECT_EQ(Var(s, "iTnarab1[1]"), set.View(start).Register(TimeRegister::TRB1).Text());
}

TEST(HourlyStatement, DayWhoseRecordsEndAt1500StopsAfterTheLastRecord) {
    const StatRecordSet set = GeneratedSet(CleanArchive(1, kDay, 15));
    const RecordingSink s = Hourly(set, kDay);
    EXPECT_EQ(Var(s, "TIME[16]"), "15:00");
    EXPECT_NE(Var(s, "Q1[16]"), "-----");
    EXPECT_FALSE(WasSet(s, "TIME[17]"));
    EXPECT_FALSE(WasSet(s, "Q1[17]"));
    EXPECT_EQ(Var(s, "Tall"), "15:00");
    EXPECT_EQ(Var(s, "Grid2[0,2]"), "на 15:00\n01/03");
    const int last = set.Count() - 1;
    EXPECT_NEAR(Number(s, "iQ1[2]"), set.View(last).Q1(), 1e-6);
}

TEST(HourlyStatement, EndReadingIsTheLastRecordOfThePeriodEvenWhenRecordsResumeLater) {
    // Records stop at 15:00 and resume two days later: the missing hours count, and the end of
    // the day is read from the last record before it, not from the day the meter came back.
    const StatRecordSet full = GeneratedSet(CleanArchive(1, kDay, 96));
    std::vector<StatRecord> kept;
    for (const StatRecord& r : full.Records())
        if (r.Time() <= kDay.AddHours(15) || r.Time() >= kDay.AddDays(3)) kept.push_back(r);
    const StatRecordSet set(full.Settings(), kept);
    const RecordingSink s = Hourly(set, kDay);
    const int at1500 = set.FindRecord(kDay.AddHours(15), "=");
    EXPECT_EQ(Var(s, "Grid2[0,2]"), "на 24:00\n01/03");
    EXPECT_EQ(Var(s, "T1err"), "9:00");
    EXPECT_NEAR(Number(s, "iQ1[2]"), set.View(at1500).Q1(), 1e-6);
    EXPECT_NEAR(Number(s, "iQ1[1]"), set.View(0).Q1(), 1e-6);
}

TEST(HourlyStatement, MissingRecordShowsCode4AndAddsAnHourOfMalfunction) {
    const StatRecordSet set = Without(GeneratedSet(CleanArchive(1, kDay, 48)), kDay.AddHours(5));
    const RecordingSink s = Hourly(set, kDay);
    EXPECT_EQ(Var(s, "TIME[6]"), "05:00");
    EXPECT_EQ(Var(s, "Errors1[6]"), "4");
    EXPECT_EQ(Var(s, "Errors2[6]"), "4");
    for (const char* name :
         {"Q1[6]", "Q3[6]", "M1[6]", "M2[6]", "dM12[6]", "t1[6]", "t2[6]", "P1[6]", "dQ34[6]"})
        EXPECT_EQ(Var(s, name), "-----") << name;
    EXPECT_EQ(Var(s, "Tnarab1[6]"), "0:00");
    // The next hour is computed from the record before the gap and still works its hour.
    EXPECT_EQ(Var(s, "Errors1[7]"), "");
    EXPECT_EQ(Var(s, "Tnarab1[7]"), "1:00");
    EXPECT_EQ(Var(s, "Tall"), "24:00");
    EXPECT_EQ(Var(s, "T1err"), "1:00");
    EXPECT_EQ(Var(s, "T2err"), "1:00");
    EXPECT_EQ(Var(s, "T1narab"), "23:00");
    EXPECT_EQ(Var(s, "iTnerab1[3]"), "1:00");
}

TEST(HourlyStatement, DurationsInHundredthsOfAnHourWithTheTimeFormatSetting) {
    const StatRecordSet set = Without(GeneratedSet(CleanArchive(1, kDay, 48)), kDay.AddHours(5));
    StatementOptions options;
    options.hundredths = true;
    const RecordingSink s = Hourly(set, kDay, options);
    EXPECT_EQ(Var(s, "Tall"), "24.00");
    EXPECT_EQ(Var(s, "T1narab"), "23.00");
    EXPECT_EQ(Var(s, "Tnarab1[2]"), "1.00");
    EXPECT_EQ(Var(s, "T1err"), "1.00");
}

TEST(HourlyStatement, WrappedOperatingTimeRegisterAdds10000Hours) {
    // TRB1 counts 9990:00 at the start of the day and passes 9999 -> 0 during it.
    const StatRecordSet generated = GeneratedSet(CleanArchive(1, kDay, 24));
    std::vector<StatRecord> records(generated.Records().begin(), generated.Records().end());
    for (std::size_t i = 0; i < records.size(); ++i) {
        const int hours = static_cast<int>((9990 + i) % 10000);
        records[i].bytes[58] = static_cast<std::uint8_t>(hours & 0xFF);
        records[i].bytes[59] = static_cast<std::uint8_t>(hours >> 8);
        records[i].bytes[60] = 0;
    }
    const StatRecordSet set(generated.Settings(), records);
    const RecordingSink s = Hourly(set, kDay);
    EXPECT_EQ(Var(s, "Tnarab1[12]"), "1:00");  // the hour of the wrap
    EXPECT_EQ(Var(s, "T1narab"), "24:00");
    EXPECT_EQ(Var(s, "iTnarab1[2]"), "14:00");
    EXPECT_EQ(Var(s, "iTnarab1[1]"), "9990:00");
}

TEST(HourlyStatement, DayWithoutRecordsIsRefused) {
    const StatRecordSet full = GeneratedSet(CleanArchive(1, kDay, 72));
    std::vector<StatRecord> gap;  // no record after 02.03 00:00 until 03.03 01:00
    for (const StatRecord& r : full.Records())
        if (r.Time() <= kDay.AddDays(1) || r.Time() > kDay.AddDays(2)) gap.push_back(r);
    const StatRecordSet withGap(full.Settings(), gap);
    for (const auto& c : {std::pair{full, kDay.AddDays(-2)}, std::pair{full, kDay.AddDays(3)},
                          std::pair{withGap, kDay.AddDays(1)}}) {
        EXPECT_EQ(ErrorOf([&] { Hourly(c.first, c.second); }), kMsgNoStatistics)
            << c.second.Format("%d.%m.%y");
    }
    // The day's own hours may be missing as long as its closing record exists.
    EXPECT_EQ(ErrorOf([&] { Hourly(withGap, kDay.AddDays(2)); }), "(no error)");
    EXPECT_EQ(ErrorOf([&] { Hourly(full, kDay.AddDays(-1)); }), "(no error)");
}

TEST(HourlyStatement, HeaderVariables) {
    sim::ArchiveOptions o = CleanArchive(3, kDay, 24, 1);
    o.sizeCode1 = 14;  // DN 50, Gmax 40
    o.sizeCode2 = 0;
    o.gminPercent = {4, 5, 10, 20};
    o.channel3.dnMm = 32;
    o.channel3.gmaxMantissa = 50;
    o.channel3.gmaxExponent = 1;
    o.channel4.dnMm = 0;
    o.serialNumber = 4321;
    const StatRecordSet set = GeneratedSet(o);
    StatementOptions options;
    options.subscriberNumber = 77;
    const RecordingSink s = Hourly(set, kDay, options);
    EXPECT_EQ(Var(s, "ABONNUM"), "77");
    EXPECT_EQ(Var(s, "DEVNUM"), "4321");
    EXPECT_EQ(Var(s, "Du1"), "50");
    EXPECT_EQ(Var(s, "Gmx1"), "40.0");
    EXPECT_EQ(Var(s, "Gmn1"), "1.600");
    EXPECT_FALSE(WasSet(s, "Du2"));
    EXPECT_FALSE(WasSet(s, "Gmx2"));
    EXPECT_EQ(Var(s, "Du3"), "32");
    EXPECT_EQ(Var(s, "Gmx3"), " 5.00");
    EXPECT_EQ(Var(s, "Gmn3"), "0.500");
    EXPECT_FALSE(WasSet(s, "Du4"));
    const StatSettings& st = set.Settings();
    char ver[32];
    std::snprintf(ver, sizeof ver, "3 /%d%s", st.VersionByte(), st.FaultFlag() ? "B" : "A");
    EXPECT_EQ(Var(s, "VER"), ver);
    char txv[16];
    std::snprintf(txv, sizeof txv, "%6.2f", st.ColdWaterTemperature() / 100.0);
    EXPECT_EQ(Var(s, "InfTxv"), txv);
}

TEST(HourlyStatement, HeaderNamesStarredSchemesAndOmitsColdWaterWithoutChannels1And2) {
    struct Case {
        int scheme, variant;
        const char* ver;
    };
    for (const Case c : {Case{6, 0, "2*/"}, Case{10, 0, "1*/"}, Case{3, 1, "3 /"},
                         Case{3, 2, "3*/"}, Case{14, 0, "3*/"}, Case{15, 0, "11 /"}}) {
        StatSettings settings;
        settings.bytes[8] = static_cast<std::uint8_t>(c.scheme);
        settings.bytes[10] = static_cast<std::uint8_t>(c.variant);
        settings.bytes[2] = 7;
        settings.bytes[9] = 0x04;  // fault flag
        for (int b = 4; b < 8; ++b)
            settings.bytes[static_cast<std::size_t>(b)] = 0xFF;  // serial 2^32 - 1
        StatRecord r;
        r.bytes[0] = 1;
        r.bytes[1] = 1;
        r.bytes[2] = 3;
        r.bytes[3] = 24;
        const StatRecordSet set(settings, std::vector<StatRecord>{r});
        const RecordingSink s = Hourly(set, kDay);
        EXPECT_EQ(Var(s, "VER"), std::string(c.ver) + "7B");
        EXPECT_EQ(Var(s, "DEVNUM"), "4294967295");
        EXPECT_FALSE(WasSet(s, "InfTxv"));
        EXPECT_FALSE(WasSet(s, "Du1"));
        EXPECT_FALSE(WasSet(s, "Du3"));
    }
}

// A total whose mass differences have both parts: dM12 2.5 / ndM12 -4, dM34 1 / ndM34 0.
StatementTotal MixedMassDifferences() {
    StatementTotal t;
    const std::pair<Cell, double> values[] = {
        {Cell::dM12, 2.5}, {Cell::ndM12, -4}, {Cell::dM34, 1}, {Cell::ndM34, 0}};
    for (const auto& [cell, value] : values)
        t[cell] = ValueCell{value, 3, true, true, CellMark::None};
    t.hours = 24;
    return t;
}

// A set of one record whose settings name the scheme (a set without records keeps no settings).
StatRecordSet SchemeOnly(int scheme) {
    StatSettings settings;
    settings.bytes[8] = static_cast<std::uint8_t>(scheme);
    return StatRecordSet(settings, std::vector<StatRecord>(1));
}

TEST(StatementRows, MassDifferencesOfDayAndTotalRowsBySchemeAndRow) {
    struct Case {
        int scheme;
        bool dayRow;  // else the total row at base `base`
        int base;
        const char *dM12, *ndM12, *dM34, *ndM34;  // null: not written
    };
    const Case cases[] = {
        // Day rows: schemes 1, 2, 6 keep dM12's parts apart, only scheme 1 also dM34's; the others
        // write the net difference to both names.
        {1, true, 0, "2.500", "-4.000", "1.000", "0.000"},
        {2, true, 0, "2.500", "-4.000", "1.000", "1.000"},
        {6, true, 0, "2.500", "-4.000", "1.000", "1.000"},
        {3, true, 0, "-1.500", "-1.500", "1.000", "1.000"},
        {14, true, 0, "-1.500", "-1.500", "1.000", "1.000"},
        // Total rows: both parts in one cell, "\n-" before a part of 0; schemes 1, 2, 6 and 14
        // give them apart below row 26.
        {3, false, 24, "2.500\n-4.000", nullptr, "1.000\n-0.000", nullptr},
        {3, false, 31, "2.500\n-4.000", nullptr, "1.000\n-0.000", nullptr},
        {2, false, 24, "2.500\n-4.000", nullptr, "1.000\n-0.000", nullptr},
        {2, false, 35, "2.500", "-4.000", "1.000", "0.000"},
        {14, false, 35, "2.500", "-4.000", "1.000", "0.000"},
        {1, false, 31, "2.500", "-4.000", "1.000", "0.000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("scheme " + std::to_string(c.scheme) +
                     (c.dayRow ? " day row" : " total at " + std::to_string(c.base)));
        const StatRecordSet set = SchemeOnly(c.scheme);
        const StatementOptions options;
        RecordingSink s;
        StatementWriter writer(set, options, s);
        StatementTotal total = MixedMassDifferences();
        const int n = c.dayRow ? 5 : c.base + 2;
        if (c.dayRow)
            writer.DayRow(n, total);
        else
            writer.TotalRows(total, c.base);
        const std::pair<const char*, const char*> expected[] = {
            {"dM12", c.dM12}, {"ndM12", c.ndM12}, {"dM34", c.dM34}, {"ndM34", c.ndM34}};
        for (const auto& [name, text] : expected) {
            const std::string indexed = std::string(name) + "[" + std::to_string(n) + "]";
            if (text)
                EXPECT_EQ(Var(s, indexed), text) << indexed;
            else
                EXPECT_FALSE(WasSet(s, indexed)) << indexed;
        }
    }
}

TEST(StatementRows, NettedDayDifferenceIsWhatThePeriodTotalAdds) {
    const StatRecordSet set = SchemeOnly(3);
    const StatementOptions options;
    RecordingSink s;
    StatementWriter writer(set, options, s);
    StatementTotal day = MixedMassDifferences();
    writer.DayRow(2, day);
    EXPECT_EQ(day[Cell::dM12].value, 0);
    EXPECT_EQ(day[Cell::ndM12].value, -1.5);
    EXPECT_EQ(day[Cell::dM34].value, 1);
    EXPECT_EQ(day[Cell::ndM34].value, 0);
}

TEST(StatementRows, DifferenceRowAndDurationsOfTheTotal) {
    const StatRecordSet set = SchemeOnly(1);
    StatementOptions options;
    options.hundredths = true;
    RecordingSink s;
    StatementWriter writer(set, options, s);
    StatementTotal t;
    t.hours = 23;
    t[Cell::Q3] = {5.25, 2, true, true, CellMark::None};
    t[Cell::Q4] = {1.125, 3, true, true, CellMark::None};
    t[Cell::M1] = {10, 1, true, true, CellMark::None};
    t[Cell::M2] = {12.5, 2, true, true, CellMark::None};
    t[Cell::t3] = {60.004, 2, true, true, CellMark::None};
    t[Cell::t4] = {40.5, 2, true, true, CellMark::None};
    t[Span::T1narab] = {22, 30};
    t[Span::T1err] = {0, 1};
    t[Span::dT2min] = {1, 59};
    writer.TotalRows(t, 24);
    EXPECT_EQ(Var(s, "Grid1[26,0]"), "Итого:");
    EXPECT_EQ(Var(s, "Grid1[27,0]"), "Разность");
    EXPECT_EQ(Var(s, "deltaQ34"), "4.125");
    EXPECT_EQ(Var(s, "deltaM12"), "-2.50");
    EXPECT_EQ(Var(s, "deltat34"), "19.50");
    EXPECT_EQ(Var(s, "deltat45"), "40.50");  // a total's t5 stays 0
    EXPECT_EQ(Var(s, "Tall"), "23.00");
    EXPECT_EQ(Var(s, "T1narab"), "22.50");
    EXPECT_EQ(Var(s, "T1err"), "0.01");
    EXPECT_EQ(Var(s, "dT2min"), "1.98");
    EXPECT_EQ(Var(s, "Tnarab1[26]"), "22.50");
}

TEST(DailyStatement, TenDaysOfScheme2HaveAWeeklySubtotalAtRow9AndTheTotalAt37) {
    const StatRecordSet set = GeneratedSet(CleanArchive(2, kDay, 24 * 11));
    const RecordingSink s = Daily(set, kDay, kDay.AddDays(9));
    EXPECT_EQ(Var(s, "DATE1"), "01.03.24");
    EXPECT_EQ(Var(s, "DATE2"), "10.03.24");
    for (int d = 0; d < 7; ++d)
        EXPECT_EQ(Var(s, "DATE[" + std::to_string(2 + d) + "]"), kDay.AddDays(d).Format("%d/%m"));
    EXPECT_EQ(Var(s, "Grid1[9,0]"), "Итого:");
    EXPECT_FALSE(WasSet(s, "DATE[9]"));
    for (int d = 7; d < 10; ++d)
        EXPECT_EQ(Var(s, "DATE[" + std::to_string(3 + d) + "]"), kDay.AddDays(d).Format("%d/%m"));
    EXPECT_FALSE(WasSet(s, "DATE[13]"));
    EXPECT_EQ(Var(s, "Grid1[37,0]"), "Итого:");
    EXPECT_EQ(Var(s, "Grid1[38,0]"), "Разность");
    EXPECT_EQ(Var(s, "Tall"), "240:00");
    EXPECT_EQ(Var(s, "Tnarab1[9]"), "168:00");
    EXPECT_EQ(Var(s, "Grid2[0,1]"), "на 00:00\n01/03");
    EXPECT_EQ(Var(s, "Grid2[0,2]"), "на 24:00\n10/03");

    double week = 0, period = 0;
    for (int n = 2; n <= 12; ++n) {
        if (n == 9) continue;
        const double m = Number(s, "M1[" + std::to_string(n) + "]");
        period += m;
        if (n < 9) week += m;
    }
    EXPECT_NEAR(Number(s, "M1[9]"), week, 0.01);
    EXPECT_NEAR(Number(s, "M1[37]"), period, 0.01);
    // Scheme 2 keeps both parts of the mass difference apart in day, week and period rows.
    for (const char* name : {"dM12[2]", "ndM12[2]", "dM12[9]", "ndM12[9]", "dM12[37]", "ndM12[37]"})
        EXPECT_EQ(Var(s, name).find('\n'), std::string::npos) << name;
}

TEST(DailyStatement, ThirtyOneDaysOfScheme3HaveNoWeeklyRowsAndTheTotalAt33) {
    const StatRecordSet set = GeneratedSet(CleanArchive(3, kDay, 24 * 32));
    const RecordingSink s = Daily(set, kDay, kDay.AddDays(30));
    EXPECT_EQ(Var(s, "DATE[9]"), "08/03");
    EXPECT_EQ(Var(s, "DATE[32]"), "31/03");
    EXPECT_FALSE(WasSet(s, "DATE[33]"));
    EXPECT_EQ(Var(s, "Grid1[33,0]"), "Итого:");
    EXPECT_EQ(Var(s, "Grid1[34,0]"), "Разность");
    EXPECT_FALSE(WasSet(s, "Grid1[9,0]"));
    EXPECT_EQ(Var(s, "Tall"), "744:00");
    // Other schemes net the two parts of a day's mass difference and write the net to both.
    EXPECT_EQ(Var(s, "dM12[5]"), Var(s, "ndM12[5]"));
    EXPECT_NE(Var(s, "dM12[33]").find('\n'), std::string::npos);
    // The heat estimate with the default contract: no pipeline or leak terms.
    EXPECT_TRUE(WasSet(s, "Q1mn"));
    EXPECT_TRUE(WasSet(s, "Q2sum"));
    EXPECT_FALSE(WasSet(s, "Q1tb"));
    const int start = set.FindRecord(kDay, "=");
    EXPECT_NEAR(Number(s, "iM1[1]"), set.View(start).M1(), 1e-6);
}

TEST(DailyStatement, DaysWithoutRecordsCountAsMissingHours) {
    const StatRecordSet full = GeneratedSet(CleanArchive(3, kDay, 24 * 5));
    std::vector<StatRecord> kept;
    for (const StatRecord& r : full.Records())
        if (r.Time() <= kDay.AddDays(1) || r.Time() > kDay.AddDays(2)) kept.push_back(r);
    const RecordingSink s = Daily(StatRecordSet(full.Settings(), kept), kDay, kDay.AddDays(3));
    EXPECT_EQ(Var(s, "Q1[3]"), "-----");
    EXPECT_EQ(Var(s, "Tnarab1[3]"), "0:00");
    EXPECT_NE(Var(s, "Q1[4]"), "-----");
    EXPECT_EQ(Var(s, "Tall"), "96:00");
    EXPECT_EQ(Var(s, "T1err"), "24:00");
}

TEST(DailyStatement, RefusesBadRanges) {
    const StatRecordSet set = GeneratedSet(CleanArchive(3, kDay, 24 * 33));
    struct Case {
        DateTime first, last;
        std::string message;
    };
    for (const Case& c : {Case{kDay, kDay, kMsgFirstDateNotBefore},
                          Case{kDay.AddDays(2), kDay, kMsgFirstDateNotBefore},
                          Case{kDay, kDay.AddDays(31), kMsgRangeOver31Days},
                          Case{kDay, kDay.AddDays(30), "(no error)"}}) {
        EXPECT_EQ(ErrorOf([&] { Daily(set, c.first, c.last); }), c.message)
            << c.first.Format("%d.%m") << " - " << c.last.Format("%d.%m");
    }
}

}  // namespace
}  // namespace teplix
