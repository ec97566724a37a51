// Report engine: parsing a 40-row statement template and filling 1000 variables, drawing one
// page to a recording device, and printing it to a 300-dpi PDF.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QPdfWriter>
#include <string>
#include <vector>

#include "bench/bench_application.h"
#include "teplix/report/recording_device.h"
#include "teplix/report/report.h"
#include "teplix/report/report_render.h"

namespace {

using teplix::CReport;

QGuiApplication& App() {
    return bench::OffscreenApplication<QGuiApplication>("bench_report");
}

const std::string& TemplateBytes() {
    static const std::string bytes = [] {
        const std::string here = __FILE__;
        const std::string root = here.substr(0, here.rfind("/bench/"));
        QFile f(QString::fromStdString(root + "/teplix/report/tests/data/sample_statement.rpt"));
        if (!f.open(QIODevice::ReadOnly)) return std::string();
        return f.readAll().toStdString();
    }();
    return bytes;
}

// 1000 names as a statement fills them: column names by row, grid cells by index, labels.
const std::vector<std::pair<std::string, std::string>>& Variables() {
    static const auto vars = [] {
        std::vector<std::pair<std::string, std::string>> v;
        const char* columns[] = {"TIME", "Q1", "M1", "M2", "t1", "t2", "Tnarab1", "Errors1"};
        for (int row = 2; v.size() < 900; ++row)
            for (const char* c : columns)
                v.emplace_back(std::string(c) + "[" + std::to_string(row % 40) + "]", "12.345");
        for (int i = 0; v.size() < 990; ++i)
            v.emplace_back("Grid1[" + std::to_string(i % 40) + ",0]", "Итого:");
        while (v.size() < 1000) v.emplace_back("ABONNUM", "57");
        return v;
    }();
    return vars;
}

void Fill(CReport& report) {
    for (const auto& [name, text] : Variables()) report.SetVariable(name, text);
}

void BM_ParseAndFill(benchmark::State& state) {
    App();
    for (auto _ : state) {
        CReport report;
        report.LoadTemplateText(TemplateBytes());
        Fill(report);
        benchmark::DoNotOptimize(report.Objects().size());
    }
}
BENCHMARK(BM_ParseAndFill)->Unit(benchmark::kMicrosecond);

void BM_DrawToRecorder(benchmark::State& state) {
    App();
    CReport report;
    report.LoadTemplateText(TemplateBytes());
    Fill(report);
    for (auto _ : state) {
        teplix::RecordingDevice device(96, 96);
        report.Draw(device);
        benchmark::DoNotOptimize(device.ops.size());
    }
}
BENCHMARK(BM_DrawToRecorder)->Unit(benchmark::kMicrosecond);

void BM_PdfPage300Dpi(benchmark::State& state) {
    App();
    CReport report;
    report.LoadTemplateText(TemplateBytes());
    Fill(report);
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        teplix::ConfigurePdfWriter(writer, 300);
        teplix::PrintReportPage(report, writer);
        benchmark::DoNotOptimize(buffer.size());
    }
}
BENCHMARK(BM_PdfPage300Dpi)->Unit(benchmark::kMillisecond);

}  // namespace
