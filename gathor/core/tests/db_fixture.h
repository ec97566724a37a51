// Shared fixture of the database tests: a fresh database per test on SQLite and, when the
// with_postgres.sh script has started a server (GATHOR_TEST_PG_* in the environment), on
// PostgreSQL in a schema of its own.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <cstring>
#include <memory>
#include <vector>

#include "gathor/core/device_database.h"
#include "gathor/core/sql_names.h"
#include "gathor/link/hex_text.h"
#include "gathor/link/tests/bcd.h"

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace gathor::test {

// An archive record stamped with `t` (BCD hour, day, month, year); the other bytes are `fill`.
inline void PutRecord(std::uint8_t* record, const DateTime& t, std::uint8_t fill = 0x11) {
    std::memset(record, fill, kArchiveRecordSize);
    record[0] = Bcd(t.hour);
    record[1] = Bcd(t.day);
    record[2] = Bcd(t.month);
    record[3] = Bcd(t.year - 2000);
}

inline void PutTimer(std::uint8_t* timer, std::uint32_t number,
                     const std::optional<DateTime>& clock) {
    for (std::size_t i = 0; i < kTimerImageSize; ++i) timer[i] = static_cast<std::uint8_t>(i * 7);
    timer[4] = timer[7] = timer[8] = timer[9] = 0;
    if (clock) {
        timer[4] = Bcd(clock->hour);
        timer[7] = Bcd(clock->day);
        timer[8] = Bcd(clock->month);
        timer[9] = Bcd(clock->year - 2000);
    }
    for (std::size_t i = 0; i < 3; ++i)
        timer[kDeviceNumberOffset + i] = static_cast<std::uint8_t>(number >> (8 * i));
}

// A polled image: timer at 256, records 0..45 hourly from `first`, slots 46 and 47 erased.
inline std::vector<std::uint8_t> PolledImage(std::uint32_t number,
                                             const std::optional<DateTime>& clock,
                                             const DateTime& first, int records = 46) {
    std::vector<std::uint8_t> image(kImageBufferSize, 0);
    PutTimer(image.data() + kPolledLayout.timerOffset, number, clock);
    for (int k = 0; k < 48; ++k) {
        std::uint8_t* record = image.data() + kPolledLayout.recordsOffset + 128 * k;
        if (k < records) {
            PutRecord(record, first.AddHours(k), static_cast<std::uint8_t>(k));
        } else {
            std::memset(record, 0xFF, kArchiveRecordSize);
        }
    }
    return image;
}

// A dump image with `records` hourly records from `first`, the other slots erased (0xFF).
inline std::vector<std::uint8_t> DumpImage(std::uint32_t number,
                                           const std::optional<DateTime>& clock,
                                           const DateTime& first, int records) {
    std::vector<std::uint8_t> image(kImageBufferSize, 0xFF);
    PutTimer(image.data() + kDumpLayout.timerOffset, number, clock);
    for (int k = 0; k < records; ++k)
        PutRecord(image.data() + 128 * k, first.AddHours(k), static_cast<std::uint8_t>(k));
    return image;
}

struct RecordingProgress final : StoreProgress {
    void Start(int maximum) override { starts.push_back(maximum); }
    void Position(int position) override { positions.push_back(position); }
    void End() override { ++ends; }
    std::vector<int> starts;
    std::vector<int> positions;
    int ends = 0;
};

inline bool PostgresConfigured() {
    return !qEnvironmentVariableIsEmpty("GATHOR_TEST_PG_PORT");
}

inline std::string BackendName(const ::testing::TestParamInfo<DatabaseDriver>& info) {
    return info.param == DatabaseDriver::Sqlite ? "SQLite" : "PostgreSQL";
}

class DbTest : public ::testing::TestWithParam<DatabaseDriver> {
  protected:
    void SetUp() override {
        if (GetParam() == DatabaseDriver::Postgres && !PostgresConfigured())
            GTEST_SKIP() << "no PostgreSQL server: run gathor/core/tests/with_postgres.sh";
        config = MakeConfig();
        Reopen();
    }

    void TearDown() override {
        if (db && GetParam() == DatabaseDriver::Postgres && db->IsOpen()) {
            QSqlQuery q(db->Connection());
            q.exec(QStringLiteral("DROP SCHEMA ") + QuoteIdentifier(config.schema) +
                   QStringLiteral(" CASCADE"));
        }
        db.reset();
    }

    DatabaseConfig MakeConfig() const {
        DatabaseConfig c;
        c.driver = GetParam();
        c.file = dir.filePath("data.db");
        c.patternFile = QStringLiteral(GATHOR_PATTERN_DB);
        c.backupFolder = dir.filePath("Backup");
        if (c.driver == DatabaseDriver::Postgres) {
            c.host = qEnvironmentVariable("GATHOR_TEST_PG_HOST", "127.0.0.1");
            c.port = qEnvironmentVariableIntValue("GATHOR_TEST_PG_PORT");
            c.name = qEnvironmentVariable("GATHOR_TEST_PG_DB", "gathor_test");
            c.user = qEnvironmentVariable("GATHOR_TEST_PG_USER", "gathor");
            c.schema = QStringLiteral("t_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        }
        return c;
    }

    void Reopen() {
        db.reset();
        db = std::make_unique<DeviceDatabase>(config, clock, log);
        const DbOutcome opened = db->Open();
        ASSERT_TRUE(opened.ok) << (opened.notices.empty() ? "" : opened.notices.back().text);
        log.ClearLog();  // a server logs the creation of its tables
    }

    void Store(const std::vector<std::uint8_t>& image, ImageForm form) {
        db->StoreImage(ImageOf(image), form, settings, &progress);
    }

    // An operation's notices go to the recorded messages, as a window would show them.
    bool Shown(const DbOutcome& outcome) {
        ShowNotices(messages, outcome.notices);
        return outcome.ok;
    }

    bool IsSqlite() const { return GetParam() == DatabaseDriver::Sqlite; }

    int Count(const QString& table) { return db->RowCount(table).value_or(-1); }

    bool TableExists(const QString& table) { return db->RowCount(table).has_value(); }

    // The log lines without their time stamps, from index `from` on.
    QStringList LogTexts(int from = 0) const {
        QStringList texts;
        for (int i = from; i < log.Lines().size(); ++i) texts << log.Lines()[i].mid(23);
        return texts;
    }

    QTemporaryDir dir;
    VirtualClock clock{{2026, 3, 7, 10, 15, 30}};
    MessageLog log{clock, dir.path()};
    RecordingMessages messages;
    RecordingProgress progress;
    Settings settings;
    DatabaseConfig config;
    std::unique_ptr<DeviceDatabase> db;
};

}  // namespace gathor::test
