// Two stations on one database at the same time: each runs its own connection in its own
// thread, as two Gathor programs would.
#include <QSqlQuery>
#include <atomic>
#include <barrier>
#include <chrono>
#include <functional>
#include <thread>

#include "db_fixture.h"

namespace gathor::test {
namespace {

using namespace std::chrono_literals;

const DateTime kFirst{2026, 1, 1, 0, 0, 0};
const DateTime kClock{2026, 3, 7, 9, 0, 0};

// One station: its own clock, log and connection, opened and used in its own thread.
struct Station {
    explicit Station(const DatabaseConfig& config, const QString& folder)
        : log(clock, folder), db(config, clock, log) {}
    VirtualClock clock{kClock};
    MessageLog log;
    DeviceDatabase db;
    Settings settings;
};

class ConcurrentStoreTest : public DbTest {
  protected:
    // Runs `work` for two stations at once; both start together.
    void RunStations(const std::function<void(Station&, int)>& work) {
        std::barrier start(2);
        auto run = [&](int number) {
            Station station(config, dir.path());
            const bool opened = station.db.Open().ok;
            start.arrive_and_wait();
            if (opened) work(station, number);
            station.db.Close();
            std::lock_guard lock(linesMutex);
            if (!opened) lines << QStringLiteral("station did not open");
            lines << station.log.Lines();
        };
        std::thread first(run, 0);
        std::thread second(run, 1);
        first.join();
        second.join();
    }

    int DuplicateDates(const QString& table) {
        QSqlQuery q(db->Connection());
        if (!q.exec(QStringLiteral("SELECT COUNT(*) - COUNT(DISTINCT \"Date\") FROM ") +
                    QuoteIdentifier(table)) ||
            !q.next())
            return -1;
        return q.value(0).toInt();
    }

    std::mutex linesMutex;
    QStringList lines;
};

TEST_P(ConcurrentStoreTest, TwoStationsImportPollAndExportOneMeterWithoutLossOrDuplicates) {
    // Overlapping dumps (1000 shared hours) and polls of the same hours, while each station
    // also reads the meter's archive as an export does. The meter is new: both stations
    // create it at once.
    RunStations([](Station& s, int number) {
        const DateTime from = kFirst.AddHours(2000 * number);
        for (int round = 0; round < 3; ++round) {
            s.db.StoreImage(ImageOf(DumpImage(777, kClock.AddHours(round), from, 3000)),
                            ImageForm::Dump, s.settings);
            s.db.StoreImage(
                ImageOf(PolledImage(777, kClock.AddHours(10 + number), kFirst.AddHours(1990), 46)),
                ImageForm::Polled, s.settings);
            s.db.ArchiveRows("000777", kFirst, kFirst.AddDays(400), 4097);
        }
    });
    EXPECT_TRUE(lines.filter(QStringLiteral("Ошибка")).isEmpty())
        << lines.filter(QStringLiteral("Ошибка")).join(u'\n').toStdString();
    EXPECT_EQ(lines.filter(QStringLiteral("Все операции с базой данных завершены")).size(), 12);
    EXPECT_EQ(Count("000777_S"), 5000);
    EXPECT_EQ(DuplicateDates("000777_S"), 0);
    EXPECT_EQ(Count("000777_T"), 5);  // 3 dump clocks and 2 poll clocks
    EXPECT_EQ(DuplicateDates("000777_T"), 0);
    EXPECT_EQ(db->Devices().size(), 1u);
}

TEST_P(ConcurrentStoreTest, AMeterAddedTwiceAtOnceIsAddedOnce) {
    std::atomic<int> added{0};
    std::vector<std::string> refusals;
    std::mutex refusalsMutex;
    RunStations([&](Station& s, int) {
        for (int n = 0; n < 5; ++n) {
            DeviceRow row;
            row.deviceId = QStringLiteral("twin%1").arg(n);
            const DbOutcome outcome = s.db.AddDevice(row);
            if (outcome.ok) ++added;
            std::lock_guard lock(refusalsMutex);
            for (const Notice& notice : outcome.notices) refusals.push_back(notice.text);
        }
    });
    EXPECT_EQ(added, 5);
    ASSERT_EQ(refusals.size(), 5u);
    for (const std::string& text : refusals)
        EXPECT_TRUE(text.ends_with(" уже есть в списке")) << text;
    EXPECT_EQ(db->Devices().size(), 5u);
    EXPECT_TRUE(lines.filter(QStringLiteral("Ошибка")).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Backends, ConcurrentStoreTest,
                         ::testing::Values(DatabaseDriver::Sqlite, DatabaseDriver::Postgres),
                         BackendName);

// A store that the server picks as a deadlock victim is run once more and logs nothing of the
// failed attempt. The deadlock: another connection holds the meter's row and then asks for
// the meter's lock, which the store holds while it waits for that row.
class DeadlockRetryTest : public DbTest {};

TEST_P(DeadlockRetryTest, DeadlockedStoreIsRunAgainAndSucceeds) {
    Store(PolledImage(77, kClock, kFirst), ImageForm::Polled);
    QSqlQuery other(db->Connection());
    // This side checks for deadlocks only long after the store does, so the store is the
    // victim however the machine is loaded.
    ASSERT_TRUE(other.exec(QStringLiteral("SET deadlock_timeout = '60s'")));
    ASSERT_TRUE(other.exec(QStringLiteral("BEGIN")));
    ASSERT_TRUE(other.exec(
        QStringLiteral("UPDATE \"Devices\" SET \"Abonent\" = 'x' WHERE \"DeviceID\" = '000077'")));

    QStringList storeLines;
    std::thread station([&] {
        Station s(config, dir.path());
        if (!s.db.Open().ok) return;
        s.clock.SetLocalNow(kClock.AddHours(5));
        s.db.StoreImage(ImageOf(PolledImage(77, kClock.AddHours(1), kFirst.AddHours(10))),
                        ImageForm::Polled, s.settings);
        s.db.Close();
        storeLines = s.log.Lines();
    });
    // Once the store waits for the row, ask for its lock: the store's deadlock check then
    // finds the cycle and it is the one that fails.
    bool waiting = false;
    for (int i = 0; i < 500 && !waiting; ++i) {
        QSqlQuery q(db->Connection());
        waiting = q.exec(QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE NOT granted")) &&
                  q.next() && q.value(0).toInt() > 0;
        if (!waiting) std::this_thread::sleep_for(10ms);
    }
    EXPECT_TRUE(waiting);
    const bool locked = other.exec(
        QStringLiteral("SELECT pg_advisory_xact_lock(hashtextextended('gathor meter 000077', 0))"));
    EXPECT_TRUE(locked) << SqlErrorText(other.lastError()).toStdString();
    ASSERT_TRUE(other.exec(QStringLiteral("COMMIT")));
    station.join();

    QStringList texts;
    for (const QString& line : storeLines) texts << line.mid(23);
    EXPECT_EQ(texts, QStringList({"Добавление данных в базу...", "Прибор ЛУЧ-27Б №000077",
                                  "Добавление текущих показаний...", "Добавление статистики...",
                                  "Все операции с базой данных завершены"}));
    EXPECT_EQ(Count("000077_S"), 56);
    EXPECT_EQ(Count("000077_T"), 2);
    EXPECT_EQ(db->FindDevice("000077")->lastChecked, kClock.AddHours(5));
    EXPECT_EQ(db->FindDevice("000077")->abonent, QStringLiteral("x"));
}

INSTANTIATE_TEST_SUITE_P(Backends, DeadlockRetryTest, ::testing::Values(DatabaseDriver::Postgres),
                         BackendName);

}  // namespace
}  // namespace gathor::test
