// Importing a full dump (4096 archive records and the timer image): conversion into
// out.tmr/out.fls, reading both back, sorting; and filling the current-values page.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include "teplix/current/current_page.h"
#include "teplix/link/record_selection.h"
#include "teplix/shell/dump_import.h"

namespace {

using namespace teplix;

std::uint8_t Bcd(int v) {
    return static_cast<std::uint8_t>(v / 10 * 16 + v % 10);
}

// 4096 hourly records from 1 Jan 2024 in slot order, then a timer image with two records.
QByteArray FullDump() {
    QByteArray dump(kDumpImageSize, '\0');
    for (int i = 0; i < 4096; ++i) {
        char* e = dump.data() + i * 128;
        const int day = i / 24, hour = i % 24;
        e[0] = static_cast<char>(Bcd(hour));
        e[1] = static_cast<char>(Bcd(day % 28 + 1));
        e[2] = static_cast<char>(Bcd(day / 28 % 12 + 1));
        e[3] = static_cast<char>(Bcd(24));
    }
    char* timer = dump.data() + kDumpFlashSize;
    timer[kTimerBlockC + 4] = 8;
    timer[kTimerRecordCount] = 2;
    return dump;
}

void BM_ImportFullDump(benchmark::State& state) {
    QTemporaryDir dir;
    const QString bin = dir.filePath("memout.bin");
    {
        QFile f(bin);
        f.open(QIODevice::WriteOnly);
        f.write(FullDump());
    }
    for (auto _ : state) {
        if (ConvertDump(bin, dir.path()) != DumpConversion::Ok) state.SkipWithError("conversion");
        QFile fls(dir.filePath(kOutFlsName)), tmr(dir.filePath(kOutTmrName));
        fls.open(QIODevice::ReadOnly);
        tmr.open(QIODevice::ReadOnly);
        std::vector<StatRecord> records;
        if (ReadStatistics(fls, tmr, records) != 4098) state.SkipWithError("records");
        SortByTime(records, records.size());
        benchmark::DoNotOptimize(records.data());
    }
}
BENCHMARK(BM_ImportFullDump)->Unit(benchmark::kMillisecond);

void BM_FillVariables(benchmark::State& state) {
    CurrentRecord r;
    r.SetU8(CurrentRecord::kScheme, 1);
    r.SetU8(CurrentRecord::kInputFlags, 3);
    for (std::size_t i = 20; i < 116; ++i) r.bytes[i] = static_cast<std::uint8_t>(i);
    for (auto _ : state) benchmark::DoNotOptimize(FillVariables(r));
}
BENCHMARK(BM_FillVariables);

}  // namespace
