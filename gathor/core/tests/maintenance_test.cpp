#include <signal.h>
#include <unistd.h>

#include <QFile>
#include <QProcess>
#include <QSqlQuery>

#include "db_fixture.h"
#include "gathor/core/database_maintenance.h"

namespace gathor::test {
namespace {

using namespace std::chrono_literals;

const DateTime kFirst{2026, 3, 5, 0, 0, 0};
const DateTime kClock{2026, 3, 7, 9, 0, 0};

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class SqliteOnlyTest : public DbTest {
  protected:
    DatabaseMaintenance Maintenance() { return {*db, clock, log}; }
    bool Backup() { return Shown(Maintenance().Backup()); }
    bool Compact() { return Shown(Maintenance().Compact()); }
    RestoreResult Restore(const QString& chosen) {
        const RestoreOutcome outcome = Maintenance().Restore(chosen);
        ShowNotices(messages, outcome.notices);
        return outcome.result;
    }
};

TEST_P(SqliteOnlyTest, OpenCopiesThePatternOrEndsWithTheMessage) {
    EXPECT_TRUE(QFile::exists(config.file));  // made from the pattern by SetUp
    EXPECT_TRUE(db->Devices().empty());

    db.reset();
    QFile::remove(config.file);
    config.patternFile = dir.filePath("missing.dbk");
    DeviceDatabase missing(config, clock, log);
    EXPECT_FALSE(Shown(missing.Open()));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Ошибка - файл БД не найден");
    EXPECT_EQ(messages.shown[0].caption, "Ошибка");
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Error);
}

TEST_P(SqliteOnlyTest, DamagedOrForeignFileIsReportedAndLeftAlone) {
    db.reset();
    const QByteArray cases[] = {QByteArray(8192, 'x'), QByteArray("SQLite format 3\0garbage", 23)};
    for (const QByteArray& bytes : cases) {
        WriteFile(config.file, bytes);
        messages.shown.clear();
        DeviceDatabase damaged(config, clock, log);
        EXPECT_FALSE(Shown(damaged.Open()));
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_TRUE(messages.shown[0].text.starts_with("Ошибка открытия БД: "))
            << messages.shown[0].text;
        EXPECT_EQ(ReadFile(config.file), bytes);
    }
}

TEST_P(SqliteOnlyTest, BackupIsAnOnlineCopyThatRefusesToOverwrite) {
    Store(PolledImage(1, kClock, kFirst), ImageForm::Polled);
    log.ClearLog();
    ASSERT_TRUE(Backup());
    const QString target = dir.filePath("Backup/backup-2026-03-07@10-15.db");
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, ("База данных сохранена в файл " + target).toStdString());
    EXPECT_EQ(messages.shown[0].caption, "Информация");
    EXPECT_EQ(LogTexts(), QStringList({"Резервная копия базы данных сохранена в файл " + target}));
    // The copy is a complete database on its own.
    config.file = target;
    DeviceDatabase copy(config, clock, log);
    ASSERT_TRUE(copy.Open().ok);
    EXPECT_EQ(copy.RowCount("000001_S"), 46);
    copy.Close();

    messages.shown.clear();
    log.ClearLog();
    EXPECT_FALSE(Backup());  // the same minute: the file is there
    EXPECT_EQ(messages.shown.back().text, "Не удалось сохранить резервную копию базы данных");
    EXPECT_EQ(LogTexts().last(),
              QStringLiteral("!!!ОШИБКА: Не удалось сохранить резервную копию базы данных"));
}

TEST_P(SqliteOnlyTest, RestoreReplacesTheDatabaseAfterASafetyCopy) {
    Store(PolledImage(1, kClock, kFirst), ImageForm::Polled);
    ASSERT_TRUE(Backup());
    const QString backup = Maintenance().BackupFileName();
    Store(PolledImage(2, kClock, kFirst), ImageForm::Polled);
    log.ClearLog();
    messages.shown.clear();

    EXPECT_EQ(Restore(backup), RestoreResult::Restored);
    const QString safety = dir.filePath("Backup/backup-2026-03-07@10-15-1.db");
    EXPECT_TRUE(QFile::exists(safety));
    EXPECT_EQ(LogTexts(),
              QStringList({"Резервная копия базы данных сохранена в файл " + safety,
                           "База данных успешно восстановлена из резервной копии " + backup}));
    EXPECT_EQ(messages.shown.back().text, "База данных успешно восстановлена");
    ASSERT_TRUE(db->IsOpen());
    EXPECT_EQ(db->Devices().size(), 1u);  // meter 2 came after the backup
    Store(PolledImage(3, kClock, kFirst), ImageForm::Polled);
    EXPECT_EQ(db->Devices().size(), 2u);
}

TEST_P(SqliteOnlyTest, FailedRestoreKeepsTheOldDatabase) {
    Store(PolledImage(1, kClock, kFirst), ImageForm::Polled);
    WriteFile(dir.filePath("garbage.db"), QByteArray(4096, '\x5A'));
    const QString choices[] = {dir.filePath("garbage.db"), dir.filePath("no-such.db"),
                               QStringLiteral(GATHOR_PATTERN_DB) + "x"};
    for (const QString& chosen : choices) {
        messages.shown.clear();
        EXPECT_EQ(Restore(chosen), RestoreResult::Failed) << chosen.toStdString();
        EXPECT_EQ(messages.shown.back().text, "Не удалось восстановить базу данных");
        EXPECT_EQ(messages.shown.back().caption, "Ошибка");
        ASSERT_TRUE(db->IsOpen());
        EXPECT_EQ(Count("000001_S"), 46);
    }
    EXPECT_TRUE(LogTexts().last().startsWith("!!!ОШИБКА: Не удалось восстановить базу данных"));
    EXPECT_FALSE(QFile::exists(config.file + ".restore"));
}

TEST_P(SqliteOnlyTest, CompactKeepsTheDataAndShrinksTheFile) {
    Store(DumpImage(5, kClock, kFirst, 4096), ImageForm::Dump);
    QSqlQuery(db->Connection()).exec(QStringLiteral("DELETE FROM \"000005_S\""));
    QSqlQuery(db->Connection()).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    const qint64 before = QFile(config.file).size();
    log.ClearLog();
    ASSERT_TRUE(Compact());
    QSqlQuery(db->Connection()).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    EXPECT_LT(QFile(config.file).size(), before / 4);
    EXPECT_EQ(LogTexts(), QStringList({"Сжатие базы данных успешно завершено"}));
    EXPECT_EQ(Count("000005_T"), 1);
}

TEST_P(SqliteOnlyTest, FullDiskDuringAStoreLosesNothingStoredBefore) {
    Store(PolledImage(8, kClock, kFirst), ImageForm::Polled);
    QSqlQuery q(db->Connection());
    ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA page_count")) && q.next());
    ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA max_page_count = %1").arg(q.value(0).toInt() + 1)));
    log.ClearLog();
    Store(DumpImage(8, kClock.AddHours(1), kFirst.AddDays(10), 4096), ImageForm::Dump);
    EXPECT_FALSE(LogTexts().filter("Ошибка БД : ").isEmpty());
    EXPECT_EQ(LogTexts().last(), QStringLiteral("Все операции с базой данных завершены"));
    EXPECT_GE(Count("000008_S"), 46);  // what fitted is kept, the rest is simply missing
    QSqlQuery check(db->Connection());
    ASSERT_TRUE(check.exec(QStringLiteral("PRAGMA integrity_check")) && check.next());
    EXPECT_EQ(check.value(0).toString(), QStringLiteral("ok"));
    // With room again, the same store adds exactly the missing rows.
    ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA max_page_count = 1000000")));
    Store(DumpImage(8, kClock.AddHours(1), kFirst.AddDays(10), 4096), ImageForm::Dump);
    EXPECT_EQ(Count("000008_S"), 46 + 4096);
}

TEST_P(SqliteOnlyTest, LockedDatabaseGivesALoggedErrorAndTheStoreReturns) {
    DatabaseConfig other = config;
    DeviceDatabase holder(other, clock, log);
    ASSERT_TRUE(holder.Open().ok);
    QSqlQuery lock(holder.Connection());
    ASSERT_TRUE(lock.exec(QStringLiteral("BEGIN IMMEDIATE")));
    QSqlQuery(db->Connection()).exec(QStringLiteral("PRAGMA busy_timeout = 50"));
    log.ClearLog();
    Store(PolledImage(8, kClock, kFirst), ImageForm::Polled);
    const QStringList lines = LogTexts();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[2].startsWith("Ошибка БД: ")) << lines[2].toStdString();
    lock.exec(QStringLiteral("ROLLBACK"));
    Store(PolledImage(8, kClock, kFirst), ImageForm::Polled);
    EXPECT_EQ(Count("000008_S"), 46);
}

// Killed in the middle of a store, the database still opens, passes its integrity check, and
// the same store completes it. The store runs in a child process started from this binary.
TEST_P(SqliteOnlyTest, KilledStoreLeavesAConsistentDatabase) {
    Store(PolledImage(3, kClock, kFirst), ImageForm::Polled);
    db.reset();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("GATHOR_KILL_STORE_DB", config.file);
    child.setProcessEnvironment(env);
    child.start(QFile::symLinkTarget("/proc/self/exe"),
                {"--gtest_filter=KillChild.*", "--gtest_also_run_disabled_tests"});
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit)
        << child.readAllStandardOutput().toStdString();

    Reopen();
    QSqlQuery check(db->Connection());
    ASSERT_TRUE(check.exec(QStringLiteral("PRAGMA integrity_check")) && check.next());
    EXPECT_EQ(check.value(0).toString(), QStringLiteral("ok"));
    // The cut store had written its current row: nothing of it is left.
    EXPECT_EQ(Count("000003_T"), 1);
    EXPECT_EQ(Count("000003_S"), 46);
    Store(DumpImage(3, kClock.AddHours(1), kFirst.AddDays(30), 4096), ImageForm::Dump);
    EXPECT_EQ(Count("000003_T"), 2);
    EXPECT_EQ(Count("000003_S"), 46 + 4096);
}

// Runs only as the child of the test above, which enables it.
TEST(KillChild, DISABLED_StoreThenDie) {
    const QString file = qEnvironmentVariable("GATHOR_KILL_STORE_DB");
    ASSERT_FALSE(file.isEmpty()) << "child of KilledStoreLeavesAConsistentDatabase";
    struct Killer final : StoreProgress {
        void Start(int) override {}
        void Position(int position) override {
            if (position >= 2048) ::kill(::getpid(), SIGKILL);
        }
        void End() override {}
    } killer;
    VirtualClock clock;
    MessageLog log(clock, QFileInfo(file).path());
    DatabaseConfig config;
    config.file = file;
    DeviceDatabase db(config, clock, log);
    ASSERT_TRUE(db.Open().ok);
    db.StoreImage(ImageOf(DumpImage(3, kClock.AddHours(1), kFirst.AddDays(30), 4096)),
                  ImageForm::Dump, Settings{}, &killer);
}

TEST_P(SqliteOnlyTest, ServerDatabaseLeavesMaintenanceToTheServerTools) {
    DatabaseConfig server = config;
    server.driver = DatabaseDriver::Postgres;
    DeviceDatabase pg(server, clock, log);
    DatabaseMaintenance maintenance(pg, clock, log);
    log.ClearLog();
    EXPECT_FALSE(Shown(maintenance.Backup()));
    const RestoreOutcome restored = maintenance.Restore(dir.filePath("x.db"));
    ShowNotices(messages, restored.notices);
    EXPECT_EQ(restored.result, RestoreResult::Failed);
    EXPECT_FALSE(Shown(maintenance.Compact()));
    ASSERT_EQ(messages.shown.size(), 3u);
    EXPECT_NE(messages.shown[0].text.find("pg_dump"), std::string::npos);
    EXPECT_NE(messages.shown[1].text.find("pg_restore"), std::string::npos);
    EXPECT_NE(messages.shown[2].text.find("VACUUM"), std::string::npos);
    EXPECT_EQ(LogTexts().size(), 3);
}

INSTANTIATE_TEST_SUITE_P(Backends, SqliteOnlyTest, ::testing::Values(DatabaseDriver::Sqlite),
                         BackendName);

}  // namespace
}  // namespace gathor::test
