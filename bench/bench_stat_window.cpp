// The statistics window, offscreen: a 4096-record .sta opened in its window, switched to the
// table and a 31-day daily statement window made from the date list; and the full-screen
// repaint of the table.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QMdiArea>
#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "bench/bench_application.h"
#include "sim/archive/archive_generator.h"
#include "teplix/base/platform_names.h"
#include "teplix/report/ui/rep_frame.h"
#include "teplix/shell/settings_store.h"
#include "teplix/stats/ui/stat_frame.h"
#include "teplix/stats/ui/stat_table_grid.h"
#include "teplix/stats/ui/stat_view.h"

namespace {

using namespace teplix;

// A scheme-1 meter's 4096 records from 01.01.2024 as a .sta file.
const std::string& StaPath() {
    static QTemporaryDir dir;
    static const std::string path = [] {
        sim::ArchiveOptions o;
        o.schemeCode = 1;
        o.start = {2024, 1, 1, 0, 0, 0};
        o.hours = 4095;
        o.timerRecords = 0;
        const std::string p = dir.filePath("year.sta").toStdString();
        if (!sim::WriteFileWhole(p, sim::StaBytes(sim::GenerateArchive(o))).empty()) std::abort();
        return p;
    }();
    return path;
}

struct Program {
    Program() {
        store.programFolder =
            (std::filesystem::path(__FILE__).parent_path().parent_path() / "teplix").string() + "/";
        area.resize(1920, 1080);
        area.show();
    }
    bool application = (bench::OffscreenApplication<QApplication>("bench_stat_window"),
                        true);  // before any widget
    RecordingMessages messages;
    SettingsStore store;
    QMdiArea area;
};

void BM_OpenTableAndDailyStatementWindow(benchmark::State& state) {
    Program program;
    const std::string& path = StaPath();
    for (auto _ : state) {
        auto document = std::make_shared<CStatDoc>(program.messages);
        if (!document->OpenDocument(path)) std::abort();
        auto* frame = new CStatFrame(document, program.store, program.messages);
        frame->SetDialogRunner([](QDialog&) { return int(QDialog::Accepted); });
        program.area.addSubWindow(frame);
        frame->show();
        frame->OnViewTable();
        frame->repaint();
        frame->OnViewDates();
        // 01.03.24 to 31.03.24 in the date list.
        QListWidget& list = *frame->View()->DateList();
        const auto found = list.findItems("01.03.24", Qt::MatchExactly);
        if (found.empty()) std::abort();
        const int first = list.row(found.front());
        for (int row = first; row < first + 31; ++row) list.item(row)->setSelected(true);
        CRepFrame* statement = frame->View()->OnCreateStatement();
        if (!statement) std::abort();
        statement->repaint();
        delete statement;
        delete frame;
    }
}
BENCHMARK(BM_OpenTableAndDailyStatementWindow)->Unit(benchmark::kMillisecond);

void BM_TableFullScreenRepaint(benchmark::State& state) {
    Program program;
    auto document = std::make_shared<CStatDoc>(program.messages);
    if (!document->OpenDocument(StaPath())) std::abort();
    auto* frame = new CStatFrame(document, program.store, program.messages);
    program.area.addSubWindow(frame);
    frame->show();
    frame->OnViewTable();
    frame->showMaximized();
    QApplication::processEvents();
    StatTableGrid& grid = *frame->View()->Grid();
    grid.ScrollRows(1000);
    for (auto _ : state) grid.viewport()->repaint();
    state.counters["width"] = grid.viewport()->width();
    state.counters["height"] = grid.viewport()->height();
    delete frame;
}
BENCHMARK(BM_TableFullScreenRepaint)->Unit(benchmark::kMillisecond);

}  // namespace
