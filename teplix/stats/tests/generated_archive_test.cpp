// Round trip through the independent archive generator: every scheme's month of archive
// converts byte for byte as the generator lays records out, loads from .sta, and gives rows
// whose values match the generator's physical model.
#include <gtest/gtest.h>

#include <cmath>

#include "sim/archive/archive_generator.h"
#include "teplix/stats/archive_record.h"
#include "teplix/stats/round_to.h"
#include "teplix/stats/stat_doc.h"
#include "teplix/stats/statement_row.h"
#include "teplix/stats/statement_total.h"

namespace teplix {
namespace {

sim::ArchiveOptions MonthOf(int scheme, bool faults) {
    sim::ArchiveOptions o;
    o.schemeCode = scheme;
    o.start = {2024, 1, 1, 0, 0, 0};
    o.days = 31;
    o.seed = 1000 + static_cast<std::uint64_t>(scheme);
    if (!faults) o.faults = sim::FaultRates::None();
    if (scheme % 2) o.channel4.frequencyInput = false;  // both input kinds of channels 3, 4
    return o;
}

DateTime ToDateTime(const sim::SimDateTime& t) {
    return {t.year, t.month, t.day, t.hour, t.minute, t.second};
}

// A decoded value may differ from the model by one integrator step and the rounding.
double Tolerance(double step, int decimals) {
    return step + 0.5 * PowerOfTen(-decimals) + 1e-9;
}

class GeneratedArchive : public ::testing::TestWithParam<int> {};

TEST_P(GeneratedArchive, ConvertsLoadsAndBuildsRowsWithoutAMissingValue) {
    const int scheme = GetParam();
    const sim::ArchiveResult archive = sim::GenerateArchive(MonthOf(scheme, false));
    const std::vector<sim::StatRecordBytes> expected = sim::StatRecords(archive);
    ASSERT_EQ(expected.size(), archive.records.size());  // nothing erased without faults
    ASSERT_EQ(archive.records.size(), 31u * 24 + 1);

    std::vector<StatRecord> records;
    for (std::size_t i = 0; i < archive.records.size(); ++i) {
        records.push_back(
            ConvertArchiveRecord(std::span<const std::uint8_t, 128>(archive.records[i])));
        ASSERT_EQ(records.back().bytes, expected[i]) << "record " << i;
    }

    RecordingMessages messages;
    CStatDoc doc(messages);
    ASSERT_TRUE(doc.Load(sim::StaBytes(archive)));
    ASSERT_EQ(doc.Count(), records.size());
    for (std::size_t i = 0; i < records.size(); ++i)
        ASSERT_EQ(doc.Records()[i].bytes, records[i].bytes);
    EXPECT_EQ(doc.Settings().bytes, archive.settings);
    EXPECT_EQ(doc.Settings().SchemeCode(), scheme);

    const StatRecordSet set = doc.RecordSet();
    StatementTotal period;
    for (int i = 0; i < set.Count(); ++i) {
        SCOPED_TRACE("record " + std::to_string(i));
        const sim::HourModel& model = archive.hours[static_cast<std::size_t>(i)];
        const StatRecordView v = set.View(i);
        ASSERT_EQ(v.Time(), ToDateTime(model.time));
        for (int k = 1; k <= 4; ++k) {
            const auto c = static_cast<std::size_t>(k - 1);
            EXPECT_NEAR(v.Q(k), model.heatGcal[c],
                        Tolerance(archive.resolution[c].heatGcal, v.QPrecision(k)))
                << "Q" << k;
            EXPECT_NEAR(v.M(k), model.massT[c],
                        Tolerance(archive.resolution[c].massT, v.MPrecision(k)))
                << "M" << k;
        }
        for (int k = 1; k <= 5; ++k)
            EXPECT_NEAR(v.T(k), model.temperatureC[static_cast<std::size_t>(k - 1)], 0.0051)
                << "T" << k;
        if (i == 0) continue;

        const StatementRow row = BuildHourRow(set, i, TemperatureType::Weighted);
        EXPECT_EQ(row.schemeCode, scheme);
        EXPECT_EQ(row.errors, 0);
        EXPECT_EQ(row[Span::T1narab], (Duration{1, 0}));
        for (int k = 1; k <= 4; ++k) {
            const auto c = static_cast<std::size_t>(k - 1);
            const ValueCell& m = row[static_cast<Cell>(static_cast<int>(Cell::M1) + k - 1)];
            if (model.hourMassT[c] > 2 * archive.resolution[c].massT) {
                EXPECT_TRUE(m.shown) << "M" << k;
                EXPECT_NEAR(m.value, model.hourMassT[c],
                            2 * Tolerance(archive.resolution[c].massT, m.decimals))
                    << "M" << k;
            }
            const ValueCell& q = row[static_cast<Cell>(static_cast<int>(Cell::Q1) + k - 1)];
            if (model.hourHeatGcal[c] > 2 * archive.resolution[c].heatGcal) {
                EXPECT_TRUE(q.shown) << "Q" << k;
                EXPECT_NE(q.Text(), "-----") << "Q" << k;
            }
        }
        for (const ValueCell& t : {row[Cell::t1], row[Cell::t2]}) {
            EXPECT_TRUE(std::isfinite(t.value));
            EXPECT_NE(t.Text(), "-----");
        }
        AddRow(period, row, TemperatureType::Weighted);
    }
    EXPECT_EQ(period.hours, 31 * 24);
    EXPECT_EQ(period[Span::T1narab], (Duration{31 * 24, 0}));
    EXPECT_NEAR(period[Cell::Q1].value,
                archive.hours.back().heatGcal[0] - archive.hours.front().heatGcal[0],
                2 * Tolerance(archive.resolution[0].heatGcal, period[Cell::Q1].decimals));
}

TEST_P(GeneratedArchive, FaultsGapsAndErasedSlotsConvertAsTheGeneratorLaysThemOut) {
    sim::ArchiveOptions options = MonthOf(GetParam(), true);
    options.randomGaps = 3;
    options.randomErased = 4;
    const sim::ArchiveResult archive = sim::GenerateArchive(options);
    const std::vector<sim::StatRecordBytes> expected = sim::StatRecords(archive);
    std::vector<StatRecord> records;
    std::size_t next = 0;
    for (std::size_t i = 0; i < archive.records.size(); ++i) {
        if (archive.hours[i].erased) continue;
        records.push_back(
            ConvertArchiveRecord(std::span<const std::uint8_t, 128>(archive.records[i])));
        ASSERT_LT(next, expected.size());
        EXPECT_EQ(records.back().bytes, expected[next++]) << "record " << i;
    }
    EXPECT_EQ(next, expected.size());
    const StatRecordSet set(StatSettings{archive.settings}, records);
    int faultyHours = 0;
    for (int i = 0; i < set.Count(); ++i) {
        const StatementRow row = BuildHourRow(set, i, TemperatureType::Plain);
        faultyHours += row.errors != 0;
        for (const ValueCell& c : row.cells) EXPECT_TRUE(std::isfinite(c.value));
    }
    EXPECT_GT(faultyHours, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryScheme, GeneratedArchive, ::testing::Range(1, 16));

}  // namespace
}  // namespace teplix
