// The archive chart of a 170-day scheme-1 archive with faults and gaps (4080 hours, 13 series):
// the chart's data alone, and data and picture together as the chart mode and teplix-cli chart
// make them (1400 by 900 pixels, offscreen).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <vector>

#include "bench/bench_application.h"
#include "sim/archive/archive_generator.h"
#include "teplix/stats/archive_chart.h"
#include "teplix/stats/stat_record_set.h"
#include "teplix/stats/ui/archive_chart_image.h"

namespace {

using namespace teplix;

const StatRecordSet& Archive() {
    static const StatRecordSet set = [] {
        sim::ArchiveOptions o;
        o.schemeCode = 1;
        o.start = {2026, 1, 1, 0, 0, 0};
        o.days = 170;
        o.randomGaps = 4;
        o.timerRecords = 0;
        const sim::ArchiveResult result = sim::GenerateArchive(o);
        StatSettings settings;
        std::copy(result.settings.begin(), result.settings.end(), settings.bytes.begin());
        std::vector<StatRecord> records;
        for (const auto& bytes : sim::StatRecords(result)) {
            StatRecord r;
            std::copy(bytes.begin(), bytes.end(), r.bytes.begin());
            records.push_back(r);
        }
        return StatRecordSet(settings, records);
    }();
    return set;
}

ArchiveChart WholeChart() {
    const StatRecordSet& set = Archive();
    const auto days = ChartDays(set.Records(), std::nullopt, std::nullopt);
    return BuildArchiveChart(set, days->first, days->second);
}

void BM_ArchiveChartData(benchmark::State& state) {
    for (auto _ : state) {
        const ArchiveChart chart = WholeChart();
        benchmark::DoNotOptimize(chart.hours.data());
    }
    state.counters["hours"] = WholeChart().HourCount();
}
BENCHMARK(BM_ArchiveChartData)->Unit(benchmark::kMillisecond);

void BM_ArchiveChartPicture(benchmark::State& state) {
    bench::OffscreenApplication<QApplication>("bench_archive_chart");
    for (auto _ : state) {
        const ArchiveChart chart = WholeChart();
        const QImage image = RenderArchiveChart(chart, {0, static_cast<double>(chart.HourCount())},
                                                QSize(1400, 900));
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_ArchiveChartPicture)->Unit(benchmark::kMillisecond);

}  // namespace
