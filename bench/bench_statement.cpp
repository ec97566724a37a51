// A 31-day daily statement from a 4096-record statistics file: template load, computation and
// fill, and the same written as a PDF page.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <string>

#include "bench/bench_application.h"
#include "sim/archive/archive_generator.h"
#include "teplix/base/platform_names.h"
#include "teplix/report/report_render.h"
#include "teplix/stats/rep_doc_statement.h"
#include "teplix/stats/stat_doc.h"
#include "teplix/stats/statement_start.h"

namespace {

using namespace teplix;

// The folder holding reports/ and reports1/ in the source tree.
std::string TemplateFolder() {
    return (std::filesystem::path(__FILE__).parent_path().parent_path() / "teplix").string() + "/";
}

// The statistics document of a scheme-1 meter read from a .sta file of 4096 records.
CStatDoc& Statistics() {
    static RecordingMessages messages;
    static CStatDoc doc(messages);
    if (doc.Count() == 0) {
        sim::ArchiveOptions o;
        o.schemeCode = 1;
        o.start = {2024, 1, 1, 0, 0, 0};
        o.hours = 4095;
        o.timerRecords = 0;
        const sim::Bytes sta = sim::StaBytes(sim::GenerateArchive(o));
        if (!doc.Load(sta) || doc.Count() != 4096) std::abort();
    }
    return doc;
}

const StatementDates kMarch{{2024, 3, 1, 0, 0, 0}, {2024, 3, 31, 0, 0, 0}};

void Statement(HeadlessStatement& statement) {
    if (!statement.LoadTemplateByCode(18)) std::abort();
    const StatRecordSet set = Statistics().RecordSet();
    ComputeStatement(StatementKind::Daily, set, kMarch, StatementOptions{}, statement.Sink());
}

void BM_DailyStatement31Days(benchmark::State& state) {
    FixedStatementSettings settings(TemplateFolder(), 1, 1);
    RecordingMessages messages;
    Statistics();
    for (auto _ : state) {
        HeadlessStatement statement(settings, messages);
        Statement(statement);
        benchmark::DoNotOptimize(statement.Report().Objects().size());
    }
}
BENCHMARK(BM_DailyStatement31Days)->Unit(benchmark::kMillisecond);

void BM_DailyStatement31DaysToPdf(benchmark::State& state) {
    bench::OffscreenApplication<QGuiApplication>("bench_statement");
    FixedStatementSettings settings(TemplateFolder(), 1, 1);
    RecordingMessages messages;
    Statistics();
    QTemporaryDir dir;
    const QString pdf = QDir(dir.path()).filePath("statement.pdf");
    for (auto _ : state) {
        HeadlessStatement statement(settings, messages);
        Statement(statement);
        std::string error;
        if (!WriteReportPdf(statement.Report(), pdf, 300, error))
            state.SkipWithError(error.c_str());
    }
}
BENCHMARK(BM_DailyStatement31DaysToPdf)->Unit(benchmark::kMillisecond);

}  // namespace
