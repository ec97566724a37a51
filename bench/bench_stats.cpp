// A full archive's worth of statement work: converting 4096 archive records, building their
// hour rows and adding them into day and period totals.
#include <benchmark/benchmark.h>

#include <vector>

#include "sim/archive/archive_generator.h"
#include "teplix/stats/archive_record.h"
#include "teplix/stats/statement_row.h"
#include "teplix/stats/statement_total.h"

namespace {

constexpr int kRecords = 4096;

struct Archive {
    std::vector<teplix::ArchiveRecord> records;
    teplix::StatSettings settings;
};

const Archive& GeneratedArchive(int scheme) {
    static std::vector<Archive> cache(16);
    Archive& a = cache[static_cast<std::size_t>(scheme)];
    if (a.records.empty()) {
        sim::ArchiveOptions options;
        options.schemeCode = scheme;
        options.hours = kRecords - 1;
        options.seed = 7;
        const sim::ArchiveResult result = sim::GenerateArchive(options);
        for (const auto& bytes : result.records) a.records.push_back(teplix::ArchiveRecord{bytes});
        a.settings.bytes = result.settings;
    }
    return a;
}

void ConvertAndTotal(benchmark::State& state) {
    const Archive& archive = GeneratedArchive(static_cast<int>(state.range(0)));
    const auto type = static_cast<teplix::TemperatureType>(state.range(1));
    std::vector<teplix::StatRecord> records(archive.records.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < records.size(); ++i)
            records[i] = teplix::ConvertArchiveRecord(archive.records[i]);
        const teplix::StatRecordSet set(archive.settings, records);
        teplix::StatementTotal period, day;
        for (int i = 0; i < set.Count(); ++i) {
            teplix::AddRow(day, teplix::BuildHourRow(set, i, type), type);
            if (i % 24 == 23 || i == set.Count() - 1) {
                teplix::AddTotal(period, day, type);
                day.Reset();
            }
        }
        benchmark::DoNotOptimize(period);
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}

// Schemes 1 (two systems, channels 3 and 4), 4 (own mass pairs) and 15; weighted and plain.
BENCHMARK(ConvertAndTotal)
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({4, 0})
    ->Args({15, 0})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
