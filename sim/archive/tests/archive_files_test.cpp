// Byte images of a generated archive: record dates, .sta, timer image, .tmr, FLASH and dump.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>

#include "archive_test_support.h"
#include "sim/archive/archive_generator.h"

namespace sim {
namespace {

ArchiveOptions Options(int scheme, int hours) {
    ArchiveOptions o;
    o.schemeCode = scheme;
    o.hours = hours;
    o.seed = 11;
    return o;
}

bool AllFF(const std::uint8_t* p, std::size_t n) {
    return std::all_of(p, p + n, [](std::uint8_t b) { return b == 0xFF; });
}

TEST(ArchiveFiles, RecordDatesAreBcdAcrossMonthAndYearEnds) {
    struct Case {
        SimDateTime start;
        int hours;
        std::vector<std::array<int, 4>> expected;  // hour, day, month, two-digit year
    };
    const std::vector<Case> cases = {
        {{2023, 12, 31, 22, 0, 0},
         3,
         {{22, 31, 12, 23}, {23, 31, 12, 23}, {0, 1, 1, 24}, {1, 1, 1, 24}}},
        {{2024, 2, 28, 23, 0, 0}, 1, {{23, 28, 2, 24}, {0, 29, 2, 24}}},
        {{2023, 2, 28, 23, 0, 0}, 1, {{23, 28, 2, 23}, {0, 1, 3, 23}}},
        {{1999, 12, 31, 23, 0, 0}, 1, {{23, 31, 12, 99}, {0, 1, 1, 0}}},
        {{2007, 6, 15, 22, 0, 0}, 1, {{22, 15, 6, 7}, {23, 15, 6, 7}}},
    };
    for (const Case& c : cases) {
        ArchiveOptions o = Options(1, c.hours);
        o.start = c.start;
        o.timerRecords = 0;
        const ArchiveResult r = GenerateArchive(o);
        const std::vector<StatRecordBytes> stat = StatRecords(r);
        ASSERT_EQ(r.records.size(), c.expected.size()) << c.start.Text();
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            const auto& a = r.records[i];
            const std::array<int, 4> bcd{FromBcd(a[0]), FromBcd(a[1]), FromBcd(a[2]),
                                         FromBcd(a[3])};
            EXPECT_EQ(bcd, c.expected[i]) << c.start.Text() << " record " << i;
            const std::array<int, 4> binary{stat[i][0], stat[i][1], stat[i][2], stat[i][3]};
            EXPECT_EQ(binary, c.expected[i]) << c.start.Text() << " record " << i;
        }
    }
    EXPECT_EQ(GenerateArchive(Options(1, 1)).records.front()[0], 0x00);
    ArchiveOptions o = Options(1, 1);
    o.start.hour = 23;
    EXPECT_EQ(GenerateArchive(o).records.front()[0], 0x23);  // BCD, not 23 binary
}

// A converter written here from the two layouts: the generator's StatRecords must equal the
// archive records converted field by field.
StatRecordBytes Convert(const ArchiveRecordBytes& a) {
    StatRecordBytes s{};
    auto put16 = [&](int at, std::uint32_t v) { s[at] = v & 0xFF, s[at + 1] = (v >> 8) & 0xFF; };
    auto put32 = [&](int at, std::uint32_t v) { put16(at, v), put16(at + 2, v >> 16); };
    for (int i = 0; i < 4; ++i) s[i] = static_cast<std::uint8_t>(FromBcd(a[i]));
    std::memcpy(&s[4], &a[4], 16);
    for (int i = 0; i < 9; ++i) put32(20 + 4 * i, Get24(&a[20 + 3 * i]));
    s[56] = a[47];
    for (int k = 0; k < 10; ++k)
        put16(58 + 4 * k, Get16(&a[48 + 3 * k])), s[60 + 4 * k] = a[50 + 3 * k];
    std::memcpy(&s[97], &a[78], 3);
    for (int i = 0; i < 8; ++i) put32(100 + 4 * i, Get24(&a[81 + 3 * i]));
    std::memcpy(&s[132], &a[105], 14);
    s[146] = a[119];
    s[147] = a[120];
    s[148] = a[127];
    put16(152, Get16(&a[121]));
    s[154] = a[123];
    return s;
}

TEST(ArchiveFiles, StaHoldsTheModelsStatRecordsAndSettings) {
    ArchiveOptions o = Options(7, 50);
    o.faults = {0.05, 0.05, 0.05, 0.05, 0.05, 3, 120};
    o.erasedRecords = {4};
    const ArchiveResult r = GenerateArchive(o);
    const std::vector<StatRecordBytes> stat = StatRecords(r);
    ASSERT_EQ(stat.size(), r.records.size() - 1);
    for (std::size_t i = 0, j = 0; i < r.records.size(); ++i) {
        if (r.hours[i].erased) continue;
        EXPECT_EQ(stat[j], Convert(r.records[i])) << "record " << i;
        ++j;
    }
    const Bytes sta = StaBytes(r);
    ASSERT_EQ(sta.size(), 23 + 4 + 156 * stat.size() + 40);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sta.data())), "Stat File Ver. 0.0.3.0");
    EXPECT_EQ(sta[22], 0);
    EXPECT_EQ(Get32(&sta[23]), stat.size());
    EXPECT_TRUE(std::equal(stat[1].begin(), stat[1].end(), sta.begin() + 27 + 156));
    EXPECT_TRUE(std::equal(r.settings.begin(), r.settings.end(), sta.end() - 40));
}

// What a meter reader does with the scheme code, flag bits and variant of block C.
struct Normalised {
    int scheme, variant, version;
};
Normalised NormaliseScheme(const std::uint8_t* c) {
    int scheme = c[4], variant = c[57], version = c[3];
    const bool bit4 = c[5] & 0x10, bit5 = c[5] & 0x20;
    if (scheme == 1 && !bit4) return {10, 1, 1};
    if (scheme == 1 && variant == 2) return {7, 1, 1};
    if (scheme == 2 && !bit5) return {6, variant, version};
    if (scheme == 3 && variant == 2) return {14, variant, 1};
    if (scheme == 5 && variant == 2) return {7, 1, 2};
    if (scheme == 6 && variant == 1 && bit5) return {8, variant, version};
    static const std::map<int, int> fixed = {{7, 9}, {8, 11}, {9, 12}, {10, 13}, {11, 15}};
    if (const auto it = fixed.find(scheme); it != fixed.end())
        return {it->second, variant, version};
    return {scheme, variant, version};
}

TEST(ArchiveFiles, TimerImageReportsTheSchemeVariantAndVersionOfTheArchive) {
    for (int scheme = 1; scheme <= 15; ++scheme) {
        for (int variant = 0; variant <= 2; ++variant) {
            for (const int version : {1, 4}) {
                ArchiveOptions o = Options(scheme, 2);
                o.variant = variant;
                o.versionByte = static_cast<std::uint8_t>(version);
                if (!ValidateOptions(o).empty()) continue;
                const ArchiveResult r = GenerateArchive(o);
                const TimerImage image = BuildTimerImage(r);
                const Normalised n = NormaliseScheme(&image[kTimerBlockC]);
                SCOPED_TRACE("scheme " + std::to_string(scheme) + " variant " +
                             std::to_string(variant));
                EXPECT_EQ(n.scheme, scheme);
                EXPECT_EQ(n.variant, r.variant);
                EXPECT_EQ(n.version, r.version);
                EXPECT_EQ(r.settings[8], scheme);
                EXPECT_EQ(r.settings[10], r.variant);
                EXPECT_EQ(r.settings[2], r.version);
            }
        }
    }
}

TEST(ArchiveFiles, SettingsCarryTheConfigurationAndColdWaterOfTheScheme) {
    struct Case {
        int scheme, variant, coldIndex;  // -1: none stored
    };
    for (const Case c : {Case{1, 0, 4}, Case{8, 1, 3}, Case{9, 0, 3}, Case{12, 0, 2},
                         Case{15, 0, 2}, Case{5, 1, 2}, Case{5, 0, -1}, Case{3, 0, 4}}) {
        ArchiveOptions o = Options(c.scheme, 3);
        o.variant = c.variant;
        o.serialNumber = 0xABCDEF;
        o.sizeCode1 = 9;
        o.sizeCode2 = 17;
        o.channel3 = {true, 120, 2, 100, 3, 40, 2};
        o.channel4 = {false, 30, 1, 100, 0, 20, 1};
        o.gminPercent = {1, 2, 3, 4};
        const ArchiveResult r = GenerateArchive(o);
        const StatSettingsBytes& s = r.settings;
        SCOPED_TRACE("scheme " + std::to_string(c.scheme));
        EXPECT_EQ(s[0], 2);  // channel 3 frequency: Gmax exponent
        EXPECT_EQ(s[1], 0);  // channel 4 pulse: pulse-weight exponent
        EXPECT_EQ(Get32(&s[4]), 0xABCDEFu);
        EXPECT_EQ(s[9] & 3, 1);
        EXPECT_EQ(s[11], 9);
        EXPECT_EQ(s[12], 17);
        EXPECT_EQ(s[13], 40);
        EXPECT_EQ(s[14], 20);
        EXPECT_EQ((std::array<int, 4>{s[15], s[16], s[17], s[18]}),
                  (std::array<int, 4>{1, 2, 3, 4}));
        const int cold = static_cast<std::int16_t>(Get16(&s[19]));
        const int expected =
            c.coldIndex < 0 ? 0 : int(std::lround(r.current.temperatureC[c.coldIndex] * 100));
        EXPECT_EQ(cold, expected);
        if (c.coldIndex >= 0) {
            const TimerImage image = BuildTimerImage(r);
            EXPECT_EQ(cold, int(Get16(&image[10 + 2 * c.coldIndex])));
        }
        EXPECT_EQ((std::array<int, 4>{s[21], s[22], s[23], s[24]}),
                  (std::array<int, 4>{120, 30, 2, 1}));
        EXPECT_TRUE(std::all_of(s.begin() + 25, s.end(), [](auto b) { return b == 0; }));
        EXPECT_EQ(s[3], 0);
    }
}

TEST(ArchiveFiles, TimerImageHoldsClockCurrentValuesAndNewestRecords) {
    ArchiveOptions o = Options(1, 30);
    o.clockMinutesAfterLast = 17;
    o.serialNumber = 4321;
    o.speedCode = 2;
    for (const int count : {0, 1, 2}) {
        o.timerRecords = count;
        const ArchiveResult r = GenerateArchive(o);
        const TimerImage t = BuildTimerImage(r);
        const std::size_t n = r.records.size();
        SCOPED_TRACE("timer records " + std::to_string(count));
        EXPECT_EQ(t[kTimerRecordCount], count);
        EXPECT_EQ(r.FlashRecordCount(), n - count);
        // Valid records first; the slots behind them keep records that went to FLASH.
        const auto& first = count == 1 ? r.records[n - 1] : r.records[n - 2];
        const auto& second = count == 1 ? r.records[n - 2] : r.records[n - 1];
        EXPECT_TRUE(std::equal(first.begin(), first.end(), t.begin() + kTimerRecord1));
        EXPECT_TRUE(std::equal(second.begin(), second.end(), t.begin() + kTimerRecord2));
        EXPECT_EQ(FlsBytes(r, FlsContent::FlashOnly).size(), (n - count) * 128);
        EXPECT_EQ(FlsBytes(r).size(), n * 128);

        // Clock 17 minutes after the last record of 02.01.2024 06:00.
        EXPECT_EQ(t[2], 0x17);
        EXPECT_EQ(t[4], 0x06);
        EXPECT_EQ(t[7], 0x02);
        EXPECT_EQ(t[8], 0x01);
        EXPECT_EQ(t[9], 0x24);
        EXPECT_EQ(FromBcd(t[0]), r.current.clock.second);
        EXPECT_EQ(t[kTimerSpeedCode], 2);
        EXPECT_EQ(Get24(&t[kTimerBlockC]), 4321u);
    }
}

TEST(ArchiveFiles, BlockAHoldsTheCurrentValuesInTheChannelsUnits) {
    ArchiveOptions o = Options(1, 24);
    o.sizeCode1 = 14;  // class 2
    o.channel4.frequencyInput = false;
    o.faults = FaultRates::None();
    const ArchiveResult r = GenerateArchive(o);
    const TimerImage t = BuildTimerImage(r);
    const CurrentModel& c = r.current;
    // Channel 1, class 2: heat 0.01 MWh, mass 0.1 t, flow 0.001 t/h a count.
    EXPECT_NEAR(Get24(&t[122]) * 0.01, c.heatGcal[0] * 1.163, 0.01);
    EXPECT_NEAR(Get24(&t[110]) * 0.1, c.massT[0], 0.1);
    EXPECT_NEAR(Get24(&t[62]) * 0.001, c.massFlowTph[0], 0.001);
    // Channel 3, frequency input with exponent 1: heat 0.001 MWh, mass 0.01 t.
    EXPECT_NEAR(Get24(&t[128]) * 0.001, c.heatGcal[2] * 1.163, 0.001);
    EXPECT_NEAR(Get24(&t[116]) * 0.01, c.massT[2], 0.01);
    // A pulse input shows no flow rate or power.
    EXPECT_EQ(Get24(&t[71]), 0u);
    EXPECT_EQ(Get24(&t[95]), 0u);
    EXPECT_GT(Get24(&t[119]), 0u);
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(Get16(&t[10 + 2 * i]) / 100.0, c.temperatureC[i], 0.005);
    EXPECT_NEAR(Get16(&t[30]) / 10000.0, c.pressure[0], 0.00005);
    EXPECT_EQ(Get24(&t[142]) * 60 + t[145], c.tonMinutes);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Get24(&t[146 + 4 * i]) * 60 + t[149 + 4 * i], c.registerMinutes[0][i] % 600000);
        EXPECT_EQ(Get24(&t[166 + 4 * i]) * 60 + t[169 + 4 * i], c.registerMinutes[1][i] % 600000);
    }
    // No fault now: the fault-status bytes are clear, and so is the settings' fault flag.
    for (int j = 0; j < 12; ++j) EXPECT_EQ(t[190 + 3 * j] | (t[191 + 3 * j] & 3), 0);
    EXPECT_EQ(r.settings[9] & 4, 0);
    EXPECT_GT(c.tonMinutes, r.hours.back().tonMinutes);
}

TEST(ArchiveFiles, FaultActiveAtTheClockSetsTheFaultFlag) {
    ArchiveOptions o = Options(1, 24);
    o.faults = FaultRates::None();
    o.faults.technical = 1;  // a technical fault starts in every idle hour
    o.faults.minMinutes = o.faults.maxMinutes = 100000;
    const ArchiveResult r = GenerateArchive(o);
    const TimerImage t = BuildTimerImage(r);
    EXPECT_TRUE(r.current.faultActive);
    EXPECT_NE(t[190], 0);
    EXPECT_EQ(r.settings[9] & 4, 4);
}

TEST(ArchiveFiles, TmrAndDumpHaveTheirExactLayouts) {
    const ArchiveResult r = GenerateArchive(Options(2, 100));
    const TimerImage t = BuildTimerImage(r);
    const Bytes tmr = TmrBytes(r);
    ASSERT_EQ(tmr.size(), 2304u);
    EXPECT_TRUE(std::all_of(tmr.begin(), tmr.begin() + 256, [](auto b) { return b == 0; }));
    EXPECT_TRUE(std::equal(t.begin(), t.end(), tmr.begin() + 256));

    const Bytes dump = DumpImage(r);
    ASSERT_EQ(dump.size(), 526336u);
    const std::size_t flash = r.FlashRecordCount();
    ASSERT_EQ(flash, 99u);
    for (std::size_t i = 0; i < flash; ++i)
        EXPECT_TRUE(std::equal(r.records[i].begin(), r.records[i].end(), dump.begin() + i * 128))
            << i;
    EXPECT_TRUE(AllFF(&dump[flash * 128], (4096 - flash) * 128));
    EXPECT_TRUE(std::equal(t.begin(), t.end(), dump.begin() + 0x80000));
}

// A meter that has written more records than its 4096 slots wraps around; entering a sector
// again erases it, so the newest record is followed by erased slots up to its sector's end.
TEST(ArchiveFiles, FlashWrapsAroundAndErasesTheSectorBeingWritten) {
    ArchiveOptions o = Options(6, 4200);
    o.faults = FaultRates::None();
    const ArchiveResult r = GenerateArchive(o);
    ASSERT_EQ(r.records.size(), 4201u);
    const std::size_t flash = r.FlashRecordCount();  // 4199: records 0..4198
    const Bytes image = FlashImage(r);
    ASSERT_EQ(image.size(), 4096u * 128);
    const std::size_t newest = (flash - 1) % 4096;  // slot 102, in sector 1 (slots 64..127)
    ASSERT_EQ(newest, 102u);
    auto slot = [&](std::size_t s) { return &image[s * 128]; };
    EXPECT_TRUE(std::equal(r.records[4096].begin(), r.records[4096].end(), slot(0)));
    EXPECT_TRUE(std::equal(r.records[flash - 1].begin(), r.records[flash - 1].end(), slot(newest)));
    for (std::size_t s = newest + 1; s < 128; ++s) EXPECT_TRUE(AllFF(slot(s), 128)) << s;
    EXPECT_TRUE(std::equal(r.records[128].begin(), r.records[128].end(), slot(128)));
    EXPECT_TRUE(std::equal(r.records[4095].begin(), r.records[4095].end(), slot(4095)));
    EXPECT_EQ(FlashSlotOf(4096), 0u);
}

TEST(ArchiveFiles, WriteFileWholeReplacesOrReportsAndLeavesNoTemporaryFile) {
    const std::string dir = ::testing::TempDir() + "archgen_write_" + std::to_string(::getpid());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/out.fls";
    EXPECT_EQ(WriteFileWhole(path, Bytes(300, 1)), "");
    EXPECT_EQ(WriteFileWhole(path, Bytes(128, 2)), "");
    EXPECT_EQ(std::filesystem::file_size(path), 128u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
    const std::string problem = WriteFileWhole(dir + "/missing/out.fls", Bytes(1, 0));
    EXPECT_NE(problem.find("missing/out.fls"), std::string::npos) << problem;
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace sim
