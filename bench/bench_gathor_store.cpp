// StoreImage of a full 4096-record dump: into empty tables, and again when every row is already
// there. SQLite always; PostgreSQL too when gathor/core/tests/with_postgres.sh has started a
// server (GATHOR_TEST_PG_* in the environment). Peak memory is reported as a counter (kB).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <cstring>
#include <memory>

#include "gathor/core/device_database.h"
#include "gathor/core/sql_names.h"
#include "gathor/link/tests/bcd.h"

namespace gathor {
namespace {

using test::Bcd;

std::vector<std::uint8_t> Dump() {
    std::vector<std::uint8_t> image(kImageBufferSize, 0xFF);
    const DateTime first{2025, 6, 1, 0, 0, 0};
    for (int k = 0; k < 4096; ++k) {
        std::uint8_t* r = image.data() + 128 * k;
        const DateTime t = first.AddHours(k);
        for (int i = 0; i < 128; ++i) r[i] = static_cast<std::uint8_t>(k * 31 + i);
        r[0] = Bcd(t.hour);
        r[1] = Bcd(t.day);
        r[2] = Bcd(t.month);
        r[3] = Bcd(t.year - 2000);
    }
    std::uint8_t* timer = image.data() + 0x80000;
    std::memset(timer, 0, 2048);
    timer[4] = Bcd(9);
    timer[7] = Bcd(2);
    timer[8] = Bcd(3);
    timer[9] = Bcd(26);
    timer[1792] = 0x39;
    timer[1793] = 0x30;
    return image;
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
        db = std::make_unique<DeviceDatabase>(config, clock, log, messages, questions);
        return db->Open();
    }
    QTemporaryDir dir;
    DatabaseConfig config;
    VirtualClock clock{{2026, 3, 7, 10, 0, 0}};
    MessageLog log{clock, dir.path()};
    RecordingMessages messages;
    RecordingQuestions questions;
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
        bench->db->StoreImage(image.data(), ImageForm::Dump, settings);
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
    bench.db->StoreImage(image.data(), ImageForm::Dump, settings);
    for (auto _ : state) {
        bench.db->StoreImage(image.data(), ImageForm::Dump, settings);
        bench.log.ClearLog();
    }
    if (bench.db->RowCount("012345_S") != 4096) state.SkipWithError("rows were added");
    state.counters["peak_rss_kB"] = static_cast<double>(PeakKb());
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

}  // namespace
}  // namespace gathor
