// Archive conversion, the record layout, the size codes, rounding and scheme names.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "fixtures.h"
#include "teplix/stats/archive_record.h"
#include "teplix/stats/round_to.h"
#include "teplix/stats/scheme.h"
#include "teplix/stats/size_code.h"
#include "teplix/stats/stat_record.h"

namespace teplix {
namespace {

using testing::ArchiveFields;

std::uint32_t U32At(const StatRecord& r, std::size_t at) {
    return le::U32(r.bytes.data(), at);
}
std::uint16_t U16At(const StatRecord& r, std::size_t at) {
    return le::U16(r.bytes.data(), at);
}

ArchiveFields DistinctFields() {
    ArchiveFields f;
    f.hour = 23;
    f.day = 15;
    f.month = 6;
    f.year = 7;
    for (std::size_t k = 0; k < 4; ++k) {
        f.qFrac[k] = static_cast<std::uint16_t>(1000 + k);
        f.gFrac[k] = static_cast<std::uint16_t>(2000 + k);
        f.gInt[k] = 0xA10000u + static_cast<std::uint32_t>(k);  // all three bytes non-zero
        f.qInt[k] = 0xB20000u + static_cast<std::uint32_t>(k);
        f.rsht[k] = 0xC30000u + static_cast<std::uint32_t>(k);
        f.powr[k] = 0xD40000u + static_cast<std::uint32_t>(k);
    }
    f.ton = {0xE50102, 42};
    for (int k = 0; k < 10; ++k) f.registers[static_cast<std::size_t>(k)] = {0x1100 + k, 10 + k};
    f.er12 = 0x81;
    f.er22 = 0x42;
    f.er32 = 0x03;
    for (std::size_t k = 0; k < 5; ++k) f.tsp[k] = static_cast<std::uint16_t>(3000 + k);
    f.prs = {4001, 4002};
    f.diam1 = 14;
    f.diam2 = 17;
    f.tter12 = {0x1234, 55};
    f.zdop = 0x5A;
    return f;
}

TEST(ConvertArchiveRecord, EveryFieldLandsAtItsRecordOffset) {
    const ArchiveFields f = DistinctFields();
    ArchiveRecord a = testing::BuildArchive(f);
    a.bytes[124] = a.bytes[125] = a.bytes[126] = 0xEE;  // unused archive bytes are dropped
    const StatRecord r = ConvertArchiveRecord(a);

    EXPECT_EQ(r.bytes[0], 23);
    EXPECT_EQ(r.bytes[1], 15);
    EXPECT_EQ(r.bytes[2], 6);
    EXPECT_EQ(r.bytes[3], 7);
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(U16At(r, 4 + 2 * k), f.qFrac[k]);
        EXPECT_EQ(U16At(r, 12 + 2 * k), f.gFrac[k]);
        EXPECT_EQ(U32At(r, 20 + 4 * k), f.gInt[k]);
        EXPECT_EQ(U32At(r, 36 + 4 * k), f.qInt[k]);
        EXPECT_EQ(U32At(r, 100 + 4 * k), f.rsht[k]);
        EXPECT_EQ(U32At(r, 116 + 4 * k), f.powr[k]);
    }
    EXPECT_EQ(U32At(r, 52), 0xE50102u);
    EXPECT_EQ(r.bytes[56], 42);
    for (std::size_t k = 0; k < 10; ++k) {
        EXPECT_EQ(U16At(r, 58 + 4 * k), 0x1100 + k) << k;
        EXPECT_EQ(r.bytes[60 + 4 * k], 10 + k) << k;
    }
    EXPECT_EQ(r.bytes[97], 0x81);
    EXPECT_EQ(r.bytes[98], 0x42);
    EXPECT_EQ(r.bytes[99], 0x03);
    for (std::size_t k = 0; k < 5; ++k) EXPECT_EQ(U16At(r, 132 + 2 * k), 3000 + k);
    EXPECT_EQ(U16At(r, 142), 4001);
    EXPECT_EQ(U16At(r, 144), 4002);
    EXPECT_EQ(r.bytes[146], 14);
    EXPECT_EQ(r.bytes[147], 17);
    EXPECT_EQ(r.bytes[148], 0x5A);
    EXPECT_EQ(U16At(r, 152), 0x1234);
    EXPECT_EQ(r.bytes[154], 55);
    // Padding stays zero.
    for (std::size_t at : {57, 149, 150, 151, 155}) EXPECT_EQ(r.bytes[at], 0) << at;
    for (std::size_t k = 0; k < 9; ++k) EXPECT_EQ(r.bytes[61 + 4 * k], 0) << k;
}

TEST(StatRecord, AccessorsReadTheNamedFields) {
    const ArchiveFields f = DistinctFields();
    const StatRecord r = testing::Record(f);
    EXPECT_EQ(r.Hour(), 23);
    for (int k = 1; k <= 4; ++k) {
        const auto i = static_cast<std::size_t>(k - 1);
        EXPECT_EQ(r.QFraction(k), f.qFrac[i]);
        EXPECT_EQ(r.GFraction(k), f.gFrac[i]);
        EXPECT_EQ(r.GInteger(k), f.gInt[i]);
        EXPECT_EQ(r.QInteger(k), f.qInt[i]);
        EXPECT_EQ(r.Rsht(k), f.rsht[i]);
        EXPECT_EQ(r.Powr(k), f.powr[i]);
    }
    EXPECT_EQ(r.TonHours(), 0xE50102u);
    EXPECT_EQ(r.TonMinutes(), 42);
    EXPECT_EQ(r.RegisterHours(TimeRegister::TMIN1), 0x1101);
    EXPECT_EQ(r.RegisterMinutes(TimeRegister::TER2), 19);
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(r.Tsp(k), 2999 + k);
    EXPECT_EQ(r.Prs(2), 4002);
    EXPECT_EQ(r.Diam2(), 17);
    EXPECT_EQ(r.Zdop(), 0x5A);
    EXPECT_EQ(r.Tter12Hours(), 0x1234);
    EXPECT_EQ(r.Tter12Minutes(), 55);
    // Numbers outside a field's range read 0 instead of a neighbouring field.
    EXPECT_EQ(r.QInteger(0), 0u);
    EXPECT_EQ(r.QInteger(5), 0u);
    EXPECT_EQ(r.Tsp(6), 0);
    EXPECT_EQ(r.Prs(3), 0);
}

struct DateCase {
    std::uint8_t day, month, year;
    std::optional<DateTime> date;
};

TEST(ConvertArchiveRecord, AcceptsOnlyRealBcdDatesWithin1970To2037) {
    const DateCase cases[] = {
        {0x15, 0x06, 0x07, DateTime{2007, 6, 15}},  {0x01, 0x01, 0x05, DateTime{2005, 1, 1}},
        {0x31, 0x12, 0x99, DateTime{1999, 12, 31}}, {0x01, 0x01, 0x70, DateTime{1970, 1, 1}},
        {0x31, 0x12, 0x37, DateTime{2037, 12, 31}}, {0x29, 0x02, 0x04, DateTime{2004, 2, 29}},
        {0x29, 0x02, 0x00, DateTime{2000, 2, 29}},  // 2000 is a leap year
        {0x32, 0x01, 0x07, std::nullopt},           // day 32
        {0x01, 0x13, 0x07, std::nullopt},           // month 13
        {0x00, 0x01, 0x07, std::nullopt},           // day 0
        {0x01, 0x00, 0x07, std::nullopt},           // month 0
        {0x31, 0x02, 0x07, std::nullopt},           // 31.02 is not a date
        {0x29, 0x02, 0x05, std::nullopt},           // 2005 is no leap year
        {0x31, 0x04, 0x07, std::nullopt},           // April has 30 days
        {0x01, 0x01, 0x38, std::nullopt},           // 2038: past the covered range
        {0x31, 0x12, 0x69, std::nullopt},           // 1969
        {0x1A, 0x01, 0x07, std::nullopt},           // not BCD (would read as day 20)
        {0x01, 0x0B, 0x07, std::nullopt},           {0x01, 0x01, 0xA1, std::nullopt},
        {0xFF, 0xFF, 0xFF, std::nullopt},  // erased slot
    };
    for (const DateCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.day) + "." + std::to_string(c.month) + "." +
                     std::to_string(c.year));
        EXPECT_EQ(ArchiveDate(c.day, c.month, c.year), c.date);
        ArchiveRecord a;
        a.bytes[0] = 0x05;
        a.bytes[1] = c.day;
        a.bytes[2] = c.month;
        a.bytes[3] = c.year;
        const StatRecord r = ConvertArchiveRecord(a);
        if (c.date) {
            EXPECT_EQ(r.Time(), (DateTime{c.date->year, c.date->month, c.date->day, 5, 0, 0}));
            EXPECT_TRUE(r.HasValidTime());
        } else {
            EXPECT_EQ(r.Day(), 0);
            EXPECT_EQ(r.Month(), 0);
            EXPECT_EQ(r.Year(), 0);
            EXPECT_FALSE(r.HasValidTime());
        }
    }
}

TEST(ConvertArchiveRecord, KeepsTheHourUncheckedButSuchATimeIsNotValid) {
    ArchiveRecord a;
    a.bytes[0] = 0x23;
    a.bytes[1] = 0x15;
    a.bytes[2] = 0x06;
    a.bytes[3] = 0x07;
    EXPECT_EQ(ConvertArchiveRecord(a).Time(), (DateTime{2007, 6, 15, 23, 0, 0}));
    a.bytes[0] = 0x25;
    const StatRecord late = ConvertArchiveRecord(a);
    EXPECT_EQ(late.Hour(), 25);
    EXPECT_FALSE(late.HasValidTime());
}

TEST(SizeCode, DiameterGmaxAndClassOfEveryCode) {
    struct Case {
        int code, dn;
        double gmax;
        int cls;
    };
    const Case cases[] = {
        {0, 10, 0.25, 0},  {1, 10, 0.5, 0},   {2, 10, 1, 1},      {3, 15, 1.25, 1},
        {4, 15, 2.5, 1},   {5, 15, 5, 1},     {6, 25, 2.5, 1},    {7, 25, 5, 1},
        {8, 25, 10, 2},    {9, 32, 5, 1},     {10, 32, 10, 2},    {11, 32, 20, 2},
        {12, 50, 10, 2},   {13, 50, 20, 2},   {14, 50, 40, 2},    {15, 80, 25, 2},
        {16, 80, 50, 2},   {17, 80, 100, 3},  {18, 100, 50, 2},   {19, 100, 100, 3},
        {20, 100, 200, 3}, {21, 150, 100, 3}, {22, 150, 200, 3},  {23, 150, 400, 3},
        {24, 200, 250, 3}, {25, 200, 500, 3}, {26, 200, 1000, 4}, {27, 0, 0, 0},
        {255, 0, 0, 0},    {-1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DnFromCode(c.code), c.dn) << c.code;
        EXPECT_DOUBLE_EQ(GmaxFromCode(c.code), c.gmax) << c.code;
        EXPECT_EQ(SizeClass(c.code), c.cls) << c.code;
    }
}

TEST(RoundTo, HalvesRoundUpAlsoForNegativeValues) {
    struct Case {
        double x;
        int n;
        double expected;
    };
    const Case cases[] = {
        {0.125, 2, 0.13},   {-0.125, 2, -0.12},     {0.124, 2, 0.12}, {-0.126, 2, -0.13},
        {2.5, 0, 3},        {-2.5, 0, -2},          {0, 3, 0},        {1.23456, -1, 1.23456},
        {9.9999996, 6, 10}, {1234.5678, 1, 1234.6},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(RoundTo(c.x, c.n), c.expected) << c.x << " " << c.n;
}

TEST(Scheme, NamesNumbersAndFirmwareVersion) {
    const char* names[] = {"",  "1", "2",  "3", "4", "5",  "2*", "5*",
                           "6", "7", "1*", "8", "9", "10", "3*", "11"};
    for (int code = 1; code <= 15; ++code) EXPECT_EQ(SchemeName(code, 0), names[code]) << code;
    EXPECT_EQ(SchemeName(3, 1), "3");
    EXPECT_EQ(SchemeName(3, 2), "3*");
    EXPECT_EQ(SchemeName(0, 0), "");
    EXPECT_EQ(SchemeName(16, 0), "");
    EXPECT_EQ(SchemeNumber(14), 3);
    EXPECT_EQ(FirmwareVersionNumber(3, 7), 208);
    EXPECT_EQ(FirmwareVersionNumber(15, 99), 1500);
}

}  // namespace
}  // namespace teplix
