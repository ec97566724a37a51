// Decoding records into engineering units, the settings snapshot and the record set.
#include <gtest/gtest.h>

#include "fixtures.h"
#include "teplix/stats/stat_record_set.h"
#include "teplix/stats/stat_record_view.h"
#include "teplix/stats/stat_settings.h"

namespace teplix {
namespace {

using testing::ArchiveFields;
using testing::SchemeSettings;

StatSettings Ch34Settings(int scheme, int exp3, bool f3, int exp4, bool f4) {
    StatSettings s = SchemeSettings(scheme, f3, f4);
    s.bytes[0] = static_cast<std::uint8_t>(exp3);
    s.bytes[1] = static_cast<std::uint8_t>(exp4);
    return s;
}

TEST(StatRecordView, HeatMassAndFineMassOfChannel1ByEverySizeClass) {
    // Size codes 0, 2, 8, 17, 26 are classes 0..4.
    struct Case {
        int code;
        double q;
        int qDec;
        double m;
        int mDec;
        double fine;
        int fineDec;
    };
    // Integrators: Q1 1163.5, G1 1234.5678, RSHT1 98765.
    const Case cases[] = {
        {0, 0.1000430, 6, 1.23457, 5, 0.98765, 5}, {2, 1.000430, 5, 12.3457, 4, 9.8765, 4},
        {8, 10.0043, 4, 123.457, 3, 98.765, 3},    {17, 100.043, 3, 1234.57, 2, 987.65, 2},
        {26, 1000.43, 2, 1234.57, 2, 9876.5, 1},  // mass scale stops at class 3
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ArchiveFields f;
        f.qInt[0] = 1163;
        f.qFrac[0] = 5000;
        f.gInt[0] = 1234;
        f.gFrac[0] = 5678;
        f.rsht[0] = 98765;
        f.diam1 = static_cast<std::uint8_t>(c.code);
        const StatRecord r = testing::Record(f);
        const StatSettings s = SchemeSettings(1);
        const StatRecordView v(&r, &s);
        EXPECT_NEAR(v.Q1(), c.q, 1e-9);
        EXPECT_EQ(v.QPrecision(1), c.qDec);
        EXPECT_NEAR(v.M1(), c.m, 1e-9);
        EXPECT_EQ(v.MPrecision(1), c.mDec);
        EXPECT_NEAR(v.FineM1(), c.fine, 1e-9);
        EXPECT_EQ(v.FineMPrecision(1), c.fineDec);
    }
}

TEST(StatRecordView, MassAndFineMassOfChannel2ScaleByDiam2) {
    ArchiveFields f;
    f.diam1 = 0;   // class 0
    f.diam2 = 17;  // class 3
    f.gInt = {1234, 1234, 0, 0};
    f.gFrac = {5678, 5678, 0, 0};
    f.rsht = {98765, 98765, 0, 0};
    const StatRecord r = testing::Record(f);
    for (int scheme : {1, 4, 7, 0}) {
        SCOPED_TRACE(scheme);
        const StatSettings s = SchemeSettings(scheme);
        const StatRecordView v(&r, &s);
        EXPECT_NEAR(v.M1(), 1.23457, 1e-9);
        EXPECT_EQ(v.MPrecision(1), 5);
        EXPECT_NEAR(v.FineM1(), 0.98765, 1e-9);
        EXPECT_NEAR(v.M2(), 1234.57, 1e-9);
        EXPECT_EQ(v.MPrecision(2), 2);
        EXPECT_NEAR(v.FineM2(), 987.65, 1e-9);
        EXPECT_EQ(v.FineMPrecision(2), 2);
    }
}

TEST(StatRecordView, Q1Of1163AtClass2IsTenGcal) {
    ArchiveFields f;
    f.qInt[0] = 1163;
    f.diam1 = 14;
    const StatRecord r = testing::Record(f);
    const StatSettings s = SchemeSettings(1);
    const StatRecordView v(&r, &s);
    EXPECT_DOUBLE_EQ(v.Q1(), 10.0);
    EXPECT_EQ(v.QPrecision(1), 4);
}

TEST(StatRecordView, Channels3And4ScaleByExponentAndInputKind) {
    struct Case {
        int exponent;
        bool frequency;
        double q, m, fine;
        int qDec, mDec, fineDec;
    };
    // Q3 int 11630 frac 5000, G3 int 5 frac 9999, RSHT3 12345.
    const Case cases[] = {
        {0, false, 10.0, 0.05, 1.2345, 5, 4, 4},       // fraction ignored on a pulse input
        {0, true, 1.000043, 0.006, 0.12345, 6, 5, 5},  // fraction added on a frequency input
        {2, false, 1000.0, 5.0, 123.45, 3, 2, 2},
        {2, true, 100.0043, 0.6, 12.345, 4, 3, 3},
        {4, true, 10000.43, 60.0, 1234.5, 2, 1, 1},
        {7, true, 10000.43, 60.0, 1234.5, 2, 1, 1},  // the exponent is capped at 4
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.exponent) + (c.frequency ? " frequency" : " pulse"));
        ArchiveFields f;
        for (std::size_t ch : {2u, 3u}) {
            f.qInt[ch] = 11630;
            f.qFrac[ch] = 5000;
            f.gInt[ch] = 5;
            f.gFrac[ch] = 9999;
            f.rsht[ch] = 12345;
        }
        const StatRecord r = testing::Record(f);
        const StatSettings s = Ch34Settings(1, c.exponent, c.frequency, c.exponent, c.frequency);
        const StatRecordView v(&r, &s);
        for (int ch : {3, 4}) {
            EXPECT_NEAR(v.Q(ch), c.q, 1e-9) << ch;
            EXPECT_EQ(v.QPrecision(ch), c.qDec) << ch;
            EXPECT_NEAR(v.M(ch), c.m, 1e-9) << ch;
            EXPECT_EQ(v.MPrecision(ch), c.mDec) << ch;
            EXPECT_NEAR(v.FineM(ch), c.fine, 1e-9) << ch;
            EXPECT_EQ(v.FineMPrecision(ch), c.fineDec) << ch;
        }
    }
}

TEST(StatRecordView, EachChannelUsesItsOwnExponentAndFlag) {
    ArchiveFields f;
    f.gInt[2] = f.gInt[3] = 100;
    const StatRecord r = testing::Record(f);
    const StatSettings s = Ch34Settings(1, 1, false, 3, true);
    const StatRecordView v(&r, &s);
    EXPECT_DOUBLE_EQ(v.M3(), 10.0);  // 100 * 0.01 * 10
    EXPECT_EQ(v.MPrecision(3), 3);
    EXPECT_DOUBLE_EQ(v.M4(), 100.0);  // 100 * 0.001 * 1000
    EXPECT_EQ(v.MPrecision(4), 2);
}

TEST(StatRecordView, SchemeChoosesTheIntegratorAndScaleOfQ2ToQ4) {
    // DIAM1 class 0 and DIAM2 class 4 tell the two scales apart; channel 3/4 rule with
    // exponent 0 on a pulse input reads int * 0.001 / 1.163.
    ArchiveFields f;
    f.diam1 = 0;
    f.diam2 = 26;
    f.qInt = {11630, 23260, 34890, 46520};
    const StatRecord r = testing::Record(f);
    const double d1 = 1e-4 / 1.163, d2 = 1.0 / 1.163, ch = 0.001 / 1.163;
    struct Case {
        int scheme;
        double q2, q3, q4;
        int q2Dec, q3Dec, q4Dec;
    };
    const Case cases[] = {
        {1, 23260 * d1, 34890 * ch, 46520 * ch, 6, 5, 5},
        {10, 23260 * d1, 34890 * ch, 46520 * ch, 6, 5, 5},
        {11, 23260 * d1, 34890 * ch, 46520 * ch, 6, 5, 5},
        {7, 23260 * d2, 34890 * ch, 46520 * ch, 2, 5, 5},
        {8, 23260 * d1, 34890 * ch, 0, 6, 5, 0},
        {9, 23260 * d2, 34890 * ch, 0, 2, 5, 0},
        {15, 23260 * d2, 34890 * ch, 0, 2, 5, 0},
        {3, 23260 * d2, 34890 * d1, 46520 * d2, 2, 6, 2},
        {4, 23260 * d2, 34890 * d1, 46520 * d2, 2, 6, 2},
        {5, 23260 * d2, 34890 * d1, 46520 * d2, 2, 6, 2},
        {12, 23260 * d2, 34890 * d1, 46520 * d2, 2, 6, 2},
        {14, 23260 * d1, 34890 * d1, 0, 6, 6, 0},
        {2, 23260 * d1, 0, 0, 6, 0, 0},
        {6, 23260 * d1, 0, 0, 6, 0, 0},
        {13, 23260 * d1, 0, 0, 6, 0, 0},
        {0, 0, 0, 0, 0, 0, 0},
        {16, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scheme);
        const StatSettings s = Ch34Settings(c.scheme, 0, false, 0, false);
        const StatRecordView v(&r, &s);
        EXPECT_NEAR(v.Q1(), 11630 * d1, 1e-6);
        EXPECT_NEAR(v.Q2(), c.q2, 1e-5);
        EXPECT_NEAR(v.Q3(), c.q3, 1e-5);
        EXPECT_NEAR(v.Q4(), c.q4, 1e-5);
        EXPECT_EQ(v.QPrecision(2), c.q2Dec);
        EXPECT_EQ(v.QPrecision(3), c.q3Dec);
        EXPECT_EQ(v.QPrecision(4), c.q4Dec);
    }
}

TEST(StatRecordView, Q3OnTheChannel1ScaleAlwaysAddsTheFraction) {
    ArchiveFields f;
    f.diam1 = 26;  // class 4: x / 1.163
    f.qInt[2] = 1;
    f.qFrac[2] = 1630;
    const StatRecord r = testing::Record(f);
    const StatSettings s = Ch34Settings(3, 0, false, 0, false);  // pulse inputs
    EXPECT_DOUBLE_EQ(StatRecordView(&r, &s).Q3(), 1.0);
}

TEST(StatRecordView, TemperaturesPressuresTimesAndErrorBytes) {
    ArchiveFields f;
    f.tsp = {6512, 4301, 1, 0, 65535};
    f.prs = {65432, 12345};
    f.ton = {12345, 7};
    f.registers[0] = {100, 59};
    f.registers[9] = {3, 4};
    f.er12 = 0x80;
    f.er22 = 0x0F;
    f.er32 = 0x02;
    const StatRecord r = testing::Record(f);
    const StatSettings s = SchemeSettings(1);
    const StatRecordView v(&r, &s);
    EXPECT_DOUBLE_EQ(v.T1(), 65.12);
    EXPECT_DOUBLE_EQ(v.T2(), 43.01);
    EXPECT_DOUBLE_EQ(v.T3(), 0.01);
    EXPECT_DOUBLE_EQ(v.T5(), 655.35);
    EXPECT_DOUBLE_EQ(v.P1(), 6.5432);
    EXPECT_DOUBLE_EQ(v.P2(), 1.2345);
    EXPECT_EQ(v.TON(), (Duration{12345, 7}));
    EXPECT_EQ(v.Register(TimeRegister::TRB1), (Duration{100, 59}));
    EXPECT_EQ(v.Register(TimeRegister::TER2), (Duration{3, 4}));
    EXPECT_EQ(v.ER12K(), 0x80);
    EXPECT_EQ(v.ER22K(), 0x0F);
    EXPECT_EQ(v.ER32K(), 0x02);
}

TEST(StatRecordView, EmptyViewReadsZeroAndTheYear2000) {
    const StatRecord r = testing::Record(ArchiveFields{});
    const StatSettings s = SchemeSettings(1);
    for (const StatRecordView& v :
         {StatRecordView(), StatRecordView(&r, nullptr), StatRecordView(nullptr, &s)}) {
        EXPECT_TRUE(v.IsEmpty());
        EXPECT_EQ(v.Time(), (DateTime{2000, 1, 1, 0, 0, 0}));
        for (int k = 1; k <= 4; ++k) {
            EXPECT_EQ(v.Q(k), 0);
            EXPECT_EQ(v.QPrecision(k), 0);
            EXPECT_EQ(v.M(k), 0);
            EXPECT_EQ(v.MPrecision(k), 0);
            EXPECT_EQ(v.FineM(k), 0);
            EXPECT_EQ(v.FineMPrecision(k), 0);
        }
        EXPECT_EQ(v.T5(), 0);
        EXPECT_EQ(v.P2(), 0);
        EXPECT_EQ(v.TON(), Duration{});
        EXPECT_EQ(v.Register(TimeRegister::TRB2), Duration{});
        EXPECT_EQ(v.ER12K(), 0);
    }
}

TEST(StatRecordView, DamagedTonHoursStayPositive) {
    StatRecord r;
    le::PutU32(r.bytes.data(), 52, 0xFFFFFFFFu);
    const StatSettings s = SchemeSettings(1);
    EXPECT_GT(StatRecordView(&r, &s).TON(), (Duration{1, 0}));
}

std::array<std::uint8_t, kCurrentRecordSize> CurrentRecordBytes(int scheme, int variant) {
    std::array<std::uint8_t, kCurrentRecordSize> c{};
    for (std::size_t i = 0; i < c.size(); ++i) c[i] = static_cast<std::uint8_t>(i);
    c[10] = 0x33, c[11] = 0x03;  // t3 = 0x0333
    c[12] = 0x44, c[13] = 0x04;  // t4
    c[14] = 0x55, c[15] = 0xF5;  // t5, negative as a signed value
    c[129] = static_cast<std::uint8_t>(scheme);
    c[223] = static_cast<std::uint8_t>(variant);
    return c;
}

TEST(StatSettingsFromCurrent, CopiesEveryFieldFromTheCurrentRecord) {
    auto c = CurrentRecordBytes(3, 2);
    c[148] = 0x01;  // channel 3 frequency input, channel 4 pulse input
    c[222] = 0x01;  // fault
    const StatSettings s = StatSettingsFromCurrent(c);
    EXPECT_EQ(s.bytes[0], 140);  // Gmax exponent on a frequency input
    EXPECT_EQ(s.bytes[1], 147);  // pulse-weight exponent on a pulse input
    EXPECT_EQ(s.VersionByte(), 128);
    EXPECT_EQ(s.bytes[3], 0);
    EXPECT_EQ(s.SerialNumber(), 0x7F7E7D7Cu);
    EXPECT_EQ(s.SchemeCode(), 3);
    EXPECT_EQ(s.bytes[9], 0x05);
    EXPECT_TRUE(s.FrequencyInput(3));
    EXPECT_FALSE(s.FrequencyInput(4));
    EXPECT_TRUE(s.FaultFlag());
    EXPECT_EQ(s.Variant(), 2);
    EXPECT_EQ(s.SizeCode1(), 130);
    EXPECT_EQ(s.SizeCode2(), 131);
    EXPECT_EQ(s.NominalDiameter(3), 132);
    EXPECT_EQ(s.NominalDiameter(4), 133);
    for (int ch = 1; ch <= 4; ++ch) EXPECT_EQ(s.GminPercent(ch), 133 + ch);
    EXPECT_EQ(s.GmaxMantissa(3), 138);
    EXPECT_EQ(s.GmaxMantissa(4), 139);
    EXPECT_EQ(s.GmaxExponent(3), 140);
    EXPECT_EQ(s.GmaxExponent(4), 141);
    EXPECT_EQ(s.ColdWaterTemperature(), static_cast<std::int16_t>(0xF555));
    for (std::size_t i = 25; i < kStatSettingsSize; ++i) EXPECT_EQ(s.bytes[i], 0) << i;

    c[148] = 0x02;
    c[222] = 0xFE;  // only bit 0 is the fault flag
    const StatSettings t = StatSettingsFromCurrent(c);
    EXPECT_EQ(t.bytes[0], 146);
    EXPECT_EQ(t.bytes[1], 141);
    EXPECT_EQ(t.bytes[9], 0x02);
}

TEST(StatSettingsFromCurrent, ColdWaterTemperatureFollowsTheScheme) {
    struct Case {
        int scheme, variant, expected;
    };
    const Case cases[] = {{12, 0, 0x0333}, {15, 0, 0x0333}, {5, 1, 0x0333}, {5, 0, 0},
                          {5, 2, 0},       {8, 0, 0x0444},  {9, 2, 0x0444}, {1, 0, -2731},
                          {3, 2, -2731},   {14, 0, -2731},  {0, 0, -2731}};
    for (const Case& c : cases)
        EXPECT_EQ(
            StatSettingsFromCurrent(CurrentRecordBytes(c.scheme, c.variant)).ColdWaterTemperature(),
            c.expected)
            << c.scheme << "/" << c.variant;
}

TEST(StatSettings, Channel3And4GmaxAndVersion) {
    StatSettings s = SchemeSettings(4);
    s.bytes[2] = 12;
    s.bytes[21] = 25;  // mantissa
    s.bytes[23] = 2;   // exponent
    s.bytes[22] = 150;
    s.bytes[24] = 9;  // capped at 4
    EXPECT_DOUBLE_EQ(s.Ch34Gmax(3), 25.0);
    EXPECT_DOUBLE_EQ(s.Ch34Gmax(4), 15000.0);
    EXPECT_EQ(s.Ch34Gmax(1), 0);
    EXPECT_EQ(s.FirmwareVersionNumber(), 313);
}

std::vector<StatRecord> HourlyRecords(std::initializer_list<DateTime> times) {
    std::vector<StatRecord> records;
    for (const DateTime& t : times) {
        ArchiveFields f;
        f.hour = t.hour;
        f.day = t.day;
        f.month = t.month;
        f.year = t.year % 100;
        records.push_back(testing::Record(f));
    }
    return records;
}

TEST(StatRecordSet, FindRecordScansInTheDirectionOfTheComparison) {
    // Two records at 10:00 tell the scan directions apart.
    std::vector<StatRecord> records =
        HourlyRecords({{2007, 6, 15, 9}, {2007, 6, 15, 10}, {2007, 6, 15, 10}, {2007, 6, 15, 12}});
    ArchiveFields bad;
    bad.day = 31;
    bad.month = 2;
    records.insert(records.begin(), testing::Record(bad));
    const StatRecordSet set(SchemeSettings(1), records);
    ASSERT_EQ(set.Count(), 5);
    const DateTime ten{2007, 6, 15, 10}, eleven{2007, 6, 15, 11};
    struct Case {
        DateTime t;
        const char* op;
        int expected;
    };
    const Case cases[] = {
        {ten, "<", 1},
        {ten, "<=", 3},
        {ten, ">=", 2},
        {ten, ">", 4},
        {ten, "=", 2},
        {ten, "==", 2},
        {ten, "", 2},
        {eleven, "=", -1},
        {eleven, "<", 3},
        {eleven, ">=", 4},
        {{2007, 6, 15, 8}, "<=", -1},
        {{2007, 6, 15, 8}, "<", -1},
        {{2007, 6, 15, 12}, ">", -1},
        // The record with the invalid date (first in the set) never qualifies.
        {{2000, 1, 1, 0}, "<", -1},
        {{1999, 1, 1, 0}, ">=", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(set.FindRecord(c.t, c.op), c.expected)
            << c.t.Format("%d.%m.%Y %H") << " " << c.op;
    EXPECT_EQ(set.FindRecord(ten, FindOp::LessOrEqual), 3);
    EXPECT_EQ(StatRecordSet().FindRecord(ten, "="), -1);
}

TEST(StatRecordSet, CopiesItsInputAndIgnoresAnEmptyOne) {
    std::vector<StatRecord> records = HourlyRecords({{2007, 6, 15, 9}, {2007, 6, 15, 10}});
    StatRecordSet set(SchemeSettings(4), records);
    records[0].bytes[0] = 7;  // the set owns a copy
    EXPECT_EQ(set.View(0).Time().hour, 9);
    set.Assign(SchemeSettings(9), {});
    EXPECT_EQ(set.Count(), 2);
    EXPECT_EQ(set.Settings().SchemeCode(), 4);
    EXPECT_TRUE(set.View(-1).IsEmpty());
    EXPECT_TRUE(set.View(2).IsEmpty());
    EXPECT_FALSE(set.View(1).IsEmpty());
}

}  // namespace
}  // namespace teplix
