// The main window, offscreen: start-up to a shown window with 200 meters in the list, opening
// the data page of a meter with 4096 archive rows, and appending log lines to the log frame
// (each line lets the window handle its events, as in the program).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <memory>

#include "bench/bench_application.h"
#include "bench/gathor_dump.h"
#include "gathor/core/schema_sql.h"
#include "gathor/core/ui/modem_main.h"
#include "gathor/link/termios_line.h"

namespace gathor {
namespace {

QApplication& App() {
    return ::bench::OffscreenApplication<QApplication>("bench_gathor_window");
}

// The empty pattern database the program ships, made from the schema.
void MakePattern(const QString& path) {
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "bench-pattern");
        db.setDatabaseName(path);
        db.open();
        QSqlQuery q(db);
        QStringList lines;
        for (const QString& line : QString::fromUtf8(kSchemaSql).split('\n'))
            if (!line.trimmed().startsWith("--")) lines << line;
        for (const QString& statement : lines.join('\n').split(';'))
            if (!statement.trimmed().isEmpty()) q.exec(statement);
        db.close();
    }
    QSqlDatabase::removeDatabase("bench-pattern");
}

// A program folder with 200 meters, the first of them with a full archive.
struct Site {
    Site() {
        App();
        MakePattern(dir.filePath("data.dbk"));
        services = std::make_unique<ModemMainServices>(
            ModemMainServices{dir.filePath("gathor.ini"), dir.path(), clock, opener, &messages,
                              &questions, &files, nullptr, dir.filePath("placement.ini")});
        TModemMain window(*services);
        if (!window.Start())
            for (const auto& shown : messages.shown)
                std::fprintf(stderr, "%s\n", shown.text.c_str());
        const auto dump = bench::MeterImage(ImageForm::Dump, {2025, 6, 1, 0, 0, 0}, 100000);
        window.Database().StoreImage(ImageOf(dump), ImageForm::Dump, window.CurrentSettings());
        for (int n = 1; n < 200; ++n) {
            DeviceRow row;
            row.deviceId = QString::asprintf("%.6d", 200000 + n);
            row.abonent = QStringLiteral("Абонент %1").arg(n);
            row.address = QStringLiteral("ул. Тепловая, %1").arg(n);
            row.port = "COM1";
            row.baud = "9600";
            window.Database().AddDevice(row);
        }
    }
    std::unique_ptr<TModemMain> OpenWindow() {
        auto window = std::make_unique<TModemMain>(*services);
        window->Start();
        window->show();
        QApplication::processEvents();
        return window;
    }

    QTemporaryDir dir;
    SystemClock clock;
    TermiosLineOpener opener;
    RecordingMessages messages;
    RecordingQuestions questions;
    RecordingFileChooser files;
    std::unique_ptr<ModemMainServices> services;
};

Site& TheSite() {
    static Site site;
    return site;
}

void BM_StartUpWith200Meters(benchmark::State& state) {
    Site& site = TheSite();
    for (auto _ : state) {
        auto window = site.OpenWindow();
        state.PauseTiming();
        state.counters["meters"] = window->DeviceGrid()->model()->rowCount();
        window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartUpWith200Meters)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DataPageOf4096ArchiveRows(benchmark::State& state) {
    Site& site = TheSite();
    auto window = site.OpenWindow();
    auto* pages = window->findChild<QTabWidget*>("Pages");
    for (auto _ : state) {
        state.PauseTiming();
        window->SelectDevice("200001");
        pages->setCurrentIndex(0);
        QApplication::processEvents();
        state.ResumeTiming();
        window->SelectDevice("100000");
        pages->setCurrentIndex(1);
        QApplication::processEvents();
    }
    state.counters["rows"] = window->findChild<QTableView*>("ArchiveGrid")->model()->rowCount();
}
BENCHMARK(BM_DataPageOf4096ArchiveRows)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LogLineIntoTheLogFrame(benchmark::State& state) {
    Site& site = TheSite();
    auto window = site.OpenWindow();
    const QString text =
        QStringLiteral(">>>DREADFLASH 1234 : 0.12 sec — чтение статистики, блок 1234");
    for (auto _ : state) window->Log().LogLine(text);
    state.SetItemsProcessed(state.iterations());
    state.counters["lines"] = window->Log().Lines().size();
}
BENCHMARK(BM_LogLineIntoTheLogFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
}  // namespace gathor
