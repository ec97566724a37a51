// Properties of the generated archive model: reproducibility, integrators, time registers,
// error bytes, gaps and erased records, for every scheme code.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>

#include "archive_test_support.h"
#include "sim/archive/archive_generator.h"

namespace sim {
namespace {

using test::ArchiveView;

constexpr int kTrb = 0, kTmin = 1, kTmax = 2, kTdt = 3, kTer = 4;

ArchiveOptions Options(int scheme, int hours, std::uint64_t seed = 7) {
    ArchiveOptions o;
    o.schemeCode = scheme;
    o.variant = 0;
    o.hours = hours;
    o.seed = seed;
    return o;
}

// Heavy faults so that every kind occurs within a few days.
FaultRates HeavyFaults() {
    return {0.06, 0.04, 0.04, 0.04, 0.0, 3, 90};
}

bool TwoSystems(int scheme) {
    return !(scheme == 2 || scheme == 5 || scheme == 6 || scheme == 12 || scheme == 13 ||
             scheme == 14);
}

class EveryScheme : public ::testing::TestWithParam<int> {};

TEST_P(EveryScheme, SameSeedSameBytesOtherSeedOtherBytes) {
    ArchiveOptions o = Options(GetParam(), 72);
    o.faults = HeavyFaults();
    o.randomGaps = 2;
    o.randomErased = 2;
    const ArchiveResult a = GenerateArchive(o);
    const ArchiveResult b = GenerateArchive(o);
    EXPECT_EQ(DumpImage(a), DumpImage(b));
    EXPECT_EQ(StaBytes(a), StaBytes(b));
    o.seed += 1;
    EXPECT_NE(FlsBytes(GenerateArchive(o)), FlsBytes(a));
}

// Integrators never run backwards, move by the hour's own amounts, and the record bytes carry
// the model's totals to within one least step.
TEST_P(EveryScheme, IntegratorsMonotoneAndConsistentWithHourlyAmounts) {
    ArchiveOptions o = Options(GetParam(), 96);
    o.faults = HeavyFaults();
    const ArchiveResult r = GenerateArchive(o);
    ASSERT_EQ(r.records.size(), 97u);
    for (std::size_t i = 0; i < r.hours.size(); ++i) {
        const HourModel& h = r.hours[i];
        const ArchiveView v{r.records[i].data()};
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE("record " + std::to_string(i) + " channel " + std::to_string(k + 1));
            const double heat =
                (v.HeatInteger(k) * 10000.0 + v.HeatFraction(k)) * r.resolution[k].heatGcal;
            const double mass =
                (v.MassInteger(k) * 10000.0 + v.MassFraction(k)) * r.resolution[k].massT;
            EXPECT_LE(std::abs(heat - h.heatGcal[k]), r.resolution[k].heatGcal * 1.000001 + 1e-12);
            EXPECT_LE(std::abs(mass - h.massT[k]), r.resolution[k].massT * 1.000001);
            EXPECT_LE(v.Rsht(k) * r.resolution[k].fineMassT, h.fineMassT[k] + 1e-9);
            EXPECT_GT((v.Rsht(k) + 1) * r.resolution[k].fineMassT, h.fineMassT[k]);
            EXPECT_GE(h.fineMassT[k] + 1e-9, h.hourMassT[k]);
            if (i == 0) continue;
            const HourModel& p = r.hours[i - 1];
            EXPECT_GE(h.heatGcal[k], p.heatGcal[k]);
            EXPECT_GE(h.massT[k], p.massT[k]);
            EXPECT_NEAR(h.heatGcal[k] - p.heatGcal[k], h.hourHeatGcal[k], 1e-7);
            EXPECT_NEAR(h.massT[k] - p.massT[k], h.hourMassT[k], 1e-7);
        }
        for (int t = 0; t < 5; ++t) EXPECT_NEAR(v.Tsp(t) / 100.0, h.temperatureC[t], 0.005 + 1e-9);
    }
}

// Per hour the registers of each system share out exactly the minutes the meter was on, TON
// grows by them, and the record bytes carry the totals.
TEST_P(EveryScheme, TimeRegistersShareOutAtMostOneHourPerHour) {
    ArchiveOptions o = Options(GetParam(), 96);
    o.faults = HeavyFaults();
    o.randomGaps = 3;
    o.maxGapHours = 3;
    const ArchiveResult r = GenerateArchive(o);
    for (std::size_t i = 0; i < r.hours.size(); ++i) {
        const HourModel& h = r.hours[i];
        SCOPED_TRACE(h.time.Text());
        EXPECT_GE(h.onMinutes, 1);
        EXPECT_LE(h.onMinutes, 60);
        const ArchiveView v{r.records[i].data()};
        EXPECT_EQ(v.TonMinutes(), h.tonMinutes);
        for (int s = 0; s < 2; ++s) {
            int sum = 0;
            for (int k = 0; k < 5; ++k) {
                sum += h.hourRegisterMinutes[s][k];
                EXPECT_EQ(v.RegisterMinutes(5 * s + k), h.registerMinutes[s][k] % (10000 * 60));
            }
            EXPECT_EQ(sum, h.onMinutes);
        }
        if (i == 0) continue;
        const HourModel& p = r.hours[i - 1];
        const std::int64_t elapsed = h.tonMinutes - p.tonMinutes;
        EXPECT_LE(elapsed, (h.time.ToMinutes() - p.time.ToMinutes()));
        if (h.time.ToMinutes() - p.time.ToMinutes() == 60) {
            EXPECT_EQ(elapsed, h.onMinutes);
        }
        for (int s = 0; s < 2; ++s) {
            std::int64_t grown = 0;
            for (int k = 0; k < 5; ++k) grown += h.registerMinutes[s][k] - p.registerMinutes[s][k];
            EXPECT_EQ(grown, elapsed);
        }
    }
}

// The error-word masks by scheme: ER12K (technical), ER22K above max, below min, ER32K small dT.
struct ErrorMasks {
    std::uint8_t technical, aboveMax, belowMin, smallDt;
};
std::array<ErrorMasks, 2> MasksOf(int scheme) {
    const ErrorMasks none{0, 0, 0, 0};
    switch (scheme) {
        case 1:
        case 7:
        case 10:
        case 11:
            return {{{0x87, 0x05, 0x0A, 0x01}, {0x99, 0x50, 0xA0, 0x02}}};
        case 8:
        case 9:
            return {{{0x87, 0x05, 0x0A, 0x01}, {0x89, 0x50, 0xA0, 0x02}}};
        case 15:
            return {{{0xE7, 0x05, 0x0A, 0x01}, {0x89, 0x50, 0xA0, 0x02}}};
        case 4:
            return {{{0x83, 0x01, 0x02, 0x01}, {0x85, 0x04, 0x08, 0x02}}};
        case 3:
            return {{{0x8B, 0x11, 0x22, 0x01}, {0x95, 0x44, 0x88, 0x02}}};
        case 14:
            return {{{0x8B, 0x11, 0x22, 0x01}, none}};
        case 13:
            return {{{0x87, 0x05, 0x0A, 0x01}, none}};
        default:
            return {{{0xE7, 0x05, 0x0A, 0x01}, none}};  // 2, 5, 6, 12
    }
}

TEST_P(EveryScheme, ErrorBytesMatchFaultTimes) {
    const int scheme = GetParam();
    ArchiveOptions o = Options(scheme, 24 * 8);
    o.faults = HeavyFaults();
    const ArchiveResult r = GenerateArchive(o);
    std::array<std::array<int, 5>, 2> seen{};
    for (const HourModel& h : r.hours) {
        SCOPED_TRACE(h.time.Text());
        for (int s = 0; s < (TwoSystems(scheme) ? 2 : 1); ++s) {
            const ErrorMasks m = MasksOf(scheme)[s];
            const auto& t = h.hourRegisterMinutes[s];
            for (int k = 0; k < 5; ++k) seen[s][k] += t[k] > 0;
            // A register that counted has its error bits.
            EXPECT_TRUE(!t[kTmax] || (h.er22k & m.aboveMax));
            EXPECT_TRUE(!t[kTmin] || (h.er22k & m.belowMin));
            EXPECT_TRUE(!t[kTdt] || (h.er32k & m.smallDt));
            EXPECT_TRUE(!t[kTer] || (h.er12k & m.technical));
            // Error bits without time only where a fault that takes precedence counted.
            EXPECT_TRUE(!(h.er12k & m.technical) || t[kTer]);
            EXPECT_TRUE(!(h.er22k & m.aboveMax) || t[kTmax] + t[kTer]);
            EXPECT_TRUE(!(h.er22k & m.belowMin) || t[kTmin] + t[kTmax] + t[kTer]);
            EXPECT_TRUE(!(h.er32k & m.smallDt) || t[kTdt] + t[kTmin] + t[kTmax] + t[kTer]);
        }
        // Channel 1 and Q1 of system 1 stop integrating for a whole faulty hour.
        if (h.hourRegisterMinutes[0][kTrb] == 0) {
            EXPECT_EQ(h.hourMassT[0], 0.0);
            EXPECT_EQ(h.hourHeatGcal[0], 0.0);
        }
    }
    for (int s = 0; s < (TwoSystems(scheme) ? 2 : 1); ++s)
        for (int k = 1; k < 5; ++k)
            EXPECT_GT(seen[s][k], 0) << "system " << s + 1 << " register " << k;
}

// Without faults every hour is a full hour of operation with clean error bytes, and the hour's
// heat and mass reproduce the measured temperatures the way statements weight them.
TEST_P(EveryScheme, CleanArchiveWeightsBackToItsTemperatures) {
    const int scheme = GetParam();
    ArchiveOptions o = Options(scheme, 48);
    o.faults = FaultRates::None();
    const ArchiveResult r = GenerateArchive(o);
    using Hour = const HourModel&;
    auto ratio = [](Hour h, double q, int m) { return 1000 * q / h.hourMassT[m]; };
    auto Q = [](Hour h, int k) { return h.hourHeatGcal[k - 1]; };
    using Formula = std::function<double(Hour)>;
    std::map<int, std::vector<std::pair<int, Formula>>> formulas;
    const std::vector<std::pair<int, Formula>> closed = {
        {1, [&](Hour h) { return ratio(h, Q(h, 2), 0); }},
        {2, [&](Hour h) { return ratio(h, Q(h, 2) - Q(h, 1), 0); }}};
    auto relative = [&](int t, int base, int q, int m) {
        return std::pair<int, Formula>{
            t, [=](Hour h) { return h.temperatureC[base - 1] + ratio(h, Q(h, q), m - 1); }};
    };
    formulas[1] = formulas[10] = {closed[0], closed[1], relative(3, 5, 3, 3), relative(4, 5, 4, 4)};
    formulas[2] = formulas[6] = formulas[13] = closed;
    formulas[3] = formulas[4] = {{1, [&](Hour h) { return ratio(h, Q(h, 3), 0); }},
                                 {2, [&](Hour h) { return ratio(h, Q(h, 3) - Q(h, 1), 0); }},
                                 {3, [&](Hour h) { return ratio(h, Q(h, 4), 1); }},
                                 {4, [&](Hour h) { return ratio(h, Q(h, 4) - Q(h, 2), 1); }}};
    formulas[14] = {formulas[3][0], formulas[3][1]};
    formulas[5] = formulas[12] = {{1, [&](Hour h) { return ratio(h, Q(h, 3), 0); }},
                                  {2, [&](Hour h) { return ratio(h, Q(h, 4), 1); }}};
    formulas[7] = {relative(1, 5, 1, 1), relative(2, 5, 2, 2), relative(3, 5, 3, 3),
                   relative(4, 5, 4, 4)};
    formulas[8] = {closed[0], closed[1], relative(3, 4, 3, 3)};
    formulas[9] = {relative(1, 4, 1, 1), relative(2, 4, 2, 2), relative(3, 4, 3, 3)};
    formulas[11] = {closed[0],
                    closed[1],
                    {3, [&](Hour h) { return ratio(h, Q(h, 4), 3); }},
                    {4, [&](Hour h) { return ratio(h, Q(h, 4), 3) - ratio(h, Q(h, 3), 2); }}};
    formulas[15] = {relative(1, 3, 1, 1),
                    relative(2, 3, 2, 2),
                    {5, [&](Hour h) { return h.temperatureC[3] - ratio(h, Q(h, 3), 2); }}};

    ASSERT_EQ(r.records.size(), 49u);
    for (const HourModel& h : r.hours) {
        SCOPED_TRACE(h.time.Text());
        EXPECT_EQ(h.er12k | h.er22k | h.er32k, 0);
        EXPECT_EQ(h.onMinutes, 60);
        EXPECT_EQ(h.hourRegisterMinutes[0][kTrb], 60);
        EXPECT_EQ(h.hourRegisterMinutes[1][kTrb], 60);
        EXPECT_GT(h.hourHeatGcal[0], 0);
        for (const auto& [t, formula] : formulas.at(scheme))
            EXPECT_NEAR(formula(h), h.temperatureC[t - 1], 1e-6) << "t" << t;
    }
}

INSTANTIATE_TEST_SUITE_P(Schemes, EveryScheme, ::testing::Range(1, 16));

TEST(ArchiveModel, GapsLeaveOutTheHoursTheMeterWasOff) {
    ArchiveOptions o = Options(1, 24);
    o.faults = FaultRates::None();
    o.gaps = {{5, 30, 120}};  // off 05:30 .. 07:30
    const ArchiveResult r = GenerateArchive(o);
    ASSERT_EQ(r.records.size(), 23u);
    const HourModel& before = r.hours[5];
    const HourModel& after = r.hours[6];
    EXPECT_EQ(before.time, (SimDateTime{2024, 1, 1, 5, 0, 0}));
    EXPECT_EQ(after.time, (SimDateTime{2024, 1, 1, 8, 0, 0}));
    EXPECT_EQ(after.onMinutes, 30);
    EXPECT_EQ(after.tonMinutes - before.tonMinutes, 60);  // 30 before the outage, 30 after
    EXPECT_EQ(after.registerMinutes[0][kTrb] - before.registerMinutes[0][kTrb], 60);

    o.gaps.clear();
    o.randomGaps = 4;
    o.hours = 24 * 10;
    EXPECT_LT(GenerateArchive(o).records.size(), 241u);
}

TEST(ArchiveModel, ErasedRecordsAreFullOfFFAndLeftOutOfStatistics) {
    ArchiveOptions o = Options(4, 30);
    o.erasedRecords = {0, 13};
    o.randomErased = 3;
    const ArchiveResult r = GenerateArchive(o);
    ASSERT_EQ(r.records.size(), 31u);
    int erased = 0;
    for (std::size_t i = 0; i < r.records.size(); ++i) {
        const bool ff =
            std::all_of(r.records[i].begin(), r.records[i].end(), [](auto b) { return b == 0xFF; });
        EXPECT_EQ(ff, r.hours[i].erased) << i;
        EXPECT_FALSE(r.hours[i].erased && r.hours[i].inTimer) << i;
        erased += ff;
    }
    EXPECT_EQ(erased, 5);
    EXPECT_TRUE(r.hours[0].erased && r.hours[13].erased);
    EXPECT_EQ(StatRecords(r).size(), 26u);
    const Bytes fls = FlsBytes(r);
    EXPECT_EQ(fls[13 * 128], 0xFF);
    EXPECT_EQ(fls[13 * 128 + 127], 0xFF);

    o.erasedRecords = {29};  // held in timer memory, not in FLASH
    EXPECT_THROW(GenerateArchive(o), std::invalid_argument);
}

TEST(ArchiveModel, PulseInputsCountWholeUnitsOnly) {
    ArchiveOptions o = Options(1, 24);
    o.channel3.frequencyInput = false;
    o.channel3.pulseExponent = 0;
    const ArchiveResult r = GenerateArchive(o);
    EXPECT_DOUBLE_EQ(r.resolution[2].massT, 0.01);              // 10 kg a pulse
    EXPECT_DOUBLE_EQ(r.resolution[2].heatGcal, 0.001 / 1.163);  // one count, no fraction
    for (std::size_t i = 0; i < r.records.size(); ++i) {
        const ArchiveView v{r.records[i].data()};
        EXPECT_LE(std::abs(v.MassInteger(2) * 0.01 - r.hours[i].massT[2]), 0.01);
        EXPECT_LE(v.MassInteger(2) * 0.01, r.hours[i].massT[2]);
    }
}

// One least step of each integrator in engineering units, from the size code's class (or the
// channel's exponent) and the scheme's choice of scaling for Q2..Q4.
TEST(ArchiveModel, IntegratorStepsFollowTheMetersScaling) {
    struct Case {
        int scheme;
        std::uint8_t size1, size2;
        int k;            // integrator index 0..3
        double heatGcal;  // step of Q(k+1)
        double massT;     // step of M(k+1)
        double fineMassT;
    };
    const double g = 1 / 1.163;
    const std::vector<Case> cases = {
        {1, 14, 14, 0, 1e-6 * g, 1e-5, 1e-3},  // class 2: 1163 counts are 10 Gcal
        {1, 0, 0, 0, 1e-8 * g, 1e-7, 1e-5},    // class 0
        {1, 9, 0, 0, 1e-7 * g, 1e-6, 1e-4},    // class 1
        {1, 17, 0, 0, 1e-5 * g, 1e-4, 1e-2},   // class 3
        {1, 26, 0, 0, 1e-4 * g, 1e-4, 1e-1},   // class 4: mass stops at class 3
        {1, 14, 0, 1, 1e-6 * g, 1e-7, 1e-5},   // Q2 by DIAM1, M2 by DIAM2
        {7, 14, 0, 1, 1e-8 * g, 1e-7, 1e-5},   // Q2 by DIAM2
        {3, 26, 0, 2, 1e-4 * g, 1e-6, 1e-4},   // Q3 by channel 1's rule; M3 by channel 3
        {3, 26, 9, 3, 1e-7 * g, 1e-6, 1e-4},   // Q4 by channel 1's rule on DIAM2
        {1, 14, 14, 2, 1e-7 * g, 1e-6, 1e-4},  // channel 3, frequency, exponent 1
        {2, 14, 14, 2, 0, 1e-6, 1e-4},         // no Q3 integrator
    };
    for (const Case& c : cases) {
        ArchiveOptions o = Options(c.scheme, 2);
        o.sizeCode1 = c.size1;
        o.sizeCode2 = c.size2;
        const ArchiveResult r = GenerateArchive(o);
        SCOPED_TRACE("scheme " + std::to_string(c.scheme) + " sizes " + std::to_string(c.size1) +
                     "/" + std::to_string(c.size2) + " integrator " + std::to_string(c.k + 1));
        EXPECT_NEAR(r.resolution[c.k].heatGcal, c.heatGcal, c.heatGcal * 1e-9);
        EXPECT_NEAR(r.resolution[c.k].massT, c.massT, c.massT * 1e-9);
        EXPECT_NEAR(r.resolution[c.k].fineMassT, c.fineMassT, c.fineMassT * 1e-9);
    }
}

TEST(ArchiveModel, RejectsBadOptionsWithAClearMessage) {
    const std::vector<std::pair<std::function<void(ArchiveOptions&)>, std::string>> cases = {
        {[](ArchiveOptions& o) { o.schemeCode = 0; }, "scheme code"},
        {[](ArchiveOptions& o) { o.schemeCode = 16; }, "scheme code"},
        {[](ArchiveOptions& o) { o.variant = 3; }, "variant"},
        {[](ArchiveOptions& o) { o.schemeCode = 3, o.variant = 2; }, "variant 2"},
        {[](ArchiveOptions& o) { o.start.hour = 25; }, "start"},
        {[](ArchiveOptions& o) { o.start.minute = 30; }, "whole hour"},
        {[](ArchiveOptions& o) { o.days = o.hours = 0; }, "at least one hour"},
        {[](ArchiveOptions& o) { o.start = {2037, 12, 31, 0, 0, 0}, o.days = 2; }, "1970..2037"},
        {[](ArchiveOptions& o) { o.sizeCode2 = 27; }, "size codes"},
        {[](ArchiveOptions& o) { o.channel4.gmaxExponent = 5; }, "exponents"},
        {[](ArchiveOptions& o) { o.channel3.gmaxMantissa = 0; }, "mantissa"},
        {[](ArchiveOptions& o) { o.gminPercent[2] = 51; }, "Gmin"},
        {[](ArchiveOptions& o) { o.faults.technical = -0.1; }, "probabilities"},
        {[](ArchiveOptions& o) { o.faults.belowMin = o.faults.aboveMax = 0.6; }, "more than 1"},
        {[](ArchiveOptions& o) { o.faults.maxMinutes = 1; }, "fault lengths"},
        {[](ArchiveOptions& o) {
             o.gaps = {{25, 0, 10}};
         },
         "gap"},
        {[](ArchiveOptions& o) {
             o.gaps = {{1, 0, 0}};
         },
         "gap"},
        {[](ArchiveOptions& o) { o.erasedRecords = {-1}; }, "erased"},
        {[](ArchiveOptions& o) { o.timerRecords = 3; }, "timer records"},
        {[](ArchiveOptions& o) { o.serialNumber = 0x1000000; }, "24 bits"},
        {[](ArchiveOptions& o) { o.clockMinutesAfterLast = 60; }, "clock"},
    };
    for (const auto& [change, text] : cases) {
        ArchiveOptions o = Options(1, 24);
        change(o);
        const std::string problem = ValidateOptions(o);
        EXPECT_NE(problem.find(text), std::string::npos)
            << "'" << problem << "' lacks '" << text << "'";
        EXPECT_THROW(GenerateArchive(o), std::invalid_argument);
    }
    EXPECT_EQ(ValidateOptions(Options(1, 24)), "");
}

}  // namespace
}  // namespace sim
