// StoreImage of a full 4096-record dump: into empty tables, and again when every row is already
// there; and of a polled image (48 records, the newest hour new) into a meter that holds a
// dump. SQLite always; PostgreSQL too when gathor/core/tests/with_postgres.sh has started a
// server (GATHOR_TEST_PG_* in the environment). Peak memory is reported as a counter (kB).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <cstring>
#include <memory>

#include "bench/gathor_dump.h"
#include "gathor/core/device_database.h"
#include "gathor/core/sql_names.h"

namespace gathor {
namespace {

const DateTime kFirst{2025, 6, 1, 0, 0, 0};

std::vector<std::uint8_t> Dump() {
    return bench::MeterImage(ImageForm::Dump, kFirst, 12345);
}

long PeakKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

struct Bench {
    explicit Bench(DatabaseDriver driver) {
        config.driver = driver;
        config.file = dir.filePath("data.db");
        config.patternFile = dir.filePath("none.dbk");
        config.backupFolder = dir.filePath("Backup");
        if (driver == DatabaseDriver::Postgres) {
            config.host = qEnvironmentVariable("GATHOR_TEST_PG_HOST", "127.0.0.1");
            config.port = qEnvironmentVariableIntValue("GATHOR_TEST_PG_PORT");
            config.name = qEnvironmentVariable("GATHOR_TEST_PG_DB", "gathor_test");
            config.user = qEnvironmentVariable("GATHOR_TEST_PG_USER", "gathor");
            config.schema = "bench_" + QUuid::createUuid().toString(QUuid::Id128).left(10);
        }
    }
    ~Bench() {
        if (db && !config.IsSqlite())
            QSqlQuery(db->Connection())
                .exec("DROP SCHEMA " + QuoteIdentifier(config.schema) + " CASCADE");
    }
    bool Open() {
        if (config.IsSqlite()) {
            // A fresh database from the schema, as the pattern would give.
            QSqlDatabase::removeDatabase("bench-make");
            {
                QSqlDatabase make = QSqlDatabase::addDatabase("QSQLITE", "bench-make");
                make.setDatabaseName(config.file);
                if (!make.open()) return false;
                QSqlQuery q(make);
                q.exec(
                    "CREATE TABLE \"Devices\" (\"DeviceID\" TEXT NOT NULL PRIMARY KEY, \"Abonent\" "
                    "TEXT, \"Address\" TEXT, "
                    "\"Port\" TEXT, \"Baud\" TEXT, \"LinkType\" TEXT, \"Phone\" TEXT, \"Pulse\" "
                    "INTEGER, "
                    "\"LastChecked\" TIMESTAMP, \"QueryHour\" INTEGER, \"QueryMinute\" INTEGER, "
                    "\"QueryRetry\" INTEGER, "
                    "\"TableName\" TEXT)");
                q.exec("CREATE TABLE \"Template\" (\"Date\" TIMESTAMP, \"Data\" TEXT)");
                make.close();
            }
            QSqlDatabase::removeDatabase("bench-make");
        }
        db = std::make_unique<DeviceDatabase>(config, clock, log);
        return db->Open().ok;
    }
    QTemporaryDir dir;
    DatabaseConfig config;
    VirtualClock clock{{2026, 3, 7, 10, 0, 0}};
    MessageLog log{clock, dir.path()};
    std::unique_ptr<DeviceDatabase> db;
};

bool Available(DatabaseDriver driver) {
    return driver == DatabaseDriver::Sqlite || !qEnvironmentVariableIsEmpty("GATHOR_TEST_PG_PORT");
}

void BM_StoreDumpIntoEmptyTables(benchmark::State& state, DatabaseDriver driver) {
    if (!Available(driver))
        return state.SkipWithError("no PostgreSQL server (run with with_postgres.sh)");
    const auto image = Dump();
    const Settings settings;
    for (auto _ : state) {
        state.PauseTiming();
        auto bench = std::make_unique<Bench>(driver);
        if (!bench->Open()) return state.SkipWithError("database did not open");
        state.ResumeTiming();
        bench->db->StoreImage(ImageOf(image), ImageForm::Dump, settings);
        state.PauseTiming();
        if (bench->db->RowCount("012345_S") != 4096) return state.SkipWithError("store incomplete");
        bench.reset();
        state.ResumeTiming();
    }
    state.counters["peak_rss_kB"] = static_cast<double>(PeakKb());
}

void BM_StoreDumpAllRowsPresent(benchmark::State& state, DatabaseDriver driver) {
    if (!Available(driver))
        return state.SkipWithError("no PostgreSQL server (run with with_postgres.sh)");
    const auto image = Dump();
    const Settings settings;
    Bench bench(driver);
    if (!bench.Open()) return state.SkipWithError("database did not open");
    bench.db->StoreImage(ImageOf(image), ImageForm::Dump, settings);
    for (auto _ : state) {
        bench.db->StoreImage(ImageOf(image), ImageForm::Dump, settings);
        bench.log.ClearLog();
    }
    if (bench.db->RowCount("012345_S") != 4096) state.SkipWithError("rows were added");
    state.counters["peak_rss_kB"] = static_cast<double>(PeakKb());
}

// A poll of a meter whose archive holds a dump: each polled image brings one new hour and a
// new current row, as an hourly schedule does.
void BM_StorePolledImage(benchmark::State& state, DatabaseDriver driver) {
    if (!Available(driver))
        return state.SkipWithError("no PostgreSQL server (run with with_postgres.sh)");
    const Settings settings;
    Bench bench(driver);
    if (!bench.Open()) return state.SkipWithError("database did not open");
    bench.db->StoreImage(ImageOf(Dump()), ImageForm::Dump, settings);
    std::int64_t hour = 4096 - 47;
    for (auto _ : state) {
        state.PauseTiming();
        const auto image = bench::MeterImage(ImageForm::Polled, kFirst.AddHours(hour++), 12345);
        state.ResumeTiming();
        bench.db->StoreImage(ImageOf(image), ImageForm::Polled, settings);
        state.PauseTiming();
        bench.log.ClearLog();
        state.ResumeTiming();
    }
    const auto rows = bench.db->RowCount("012345_S");
    if (rows != 4096 + hour - (4096 - 47)) state.SkipWithError("new hours were not stored");
}

BENCHMARK_CAPTURE(BM_StoreDumpIntoEmptyTables, SQLite, DatabaseDriver::Sqlite)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_StoreDumpAllRowsPresent, SQLite, DatabaseDriver::Sqlite)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_StoreDumpIntoEmptyTables, PostgreSQL, DatabaseDriver::Postgres)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_StoreDumpAllRowsPresent, PostgreSQL, DatabaseDriver::Postgres)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_StorePolledImage, SQLite, DatabaseDriver::Sqlite)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_StorePolledImage, PostgreSQL, DatabaseDriver::Postgres)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace gathor
