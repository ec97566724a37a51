// Speed of the archive generator: a meter's full archive (4096 records) and a year of hours,
// and the dump image built from it.
#include <benchmark/benchmark.h>

#include "sim/archive/archive_generator.h"

namespace {

sim::ArchiveOptions Options(int hours) {
    sim::ArchiveOptions o;
    o.schemeCode = 1;
    o.hours = hours;
    o.randomGaps = 5;
    return o;
}

void BM_GenerateArchive(benchmark::State& state) {
    const sim::ArchiveOptions o = Options(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(sim::GenerateArchive(o));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_GenerateArchive)->Arg(4095)->Arg(8760)->Unit(benchmark::kMillisecond);

void BM_DumpImage(benchmark::State& state) {
    const sim::ArchiveResult r = sim::GenerateArchive(Options(4095));
    for (auto _ : state) benchmark::DoNotOptimize(sim::DumpImage(r));
}
BENCHMARK(BM_DumpImage)->Unit(benchmark::kMicrosecond);

void BM_StaBytes(benchmark::State& state) {
    const sim::ArchiveResult r = sim::GenerateArchive(Options(4095));
    for (auto _ : state) benchmark::DoNotOptimize(sim::StaBytes(r));
}
BENCHMARK(BM_StaBytes)->Unit(benchmark::kMicrosecond);

}  // namespace
