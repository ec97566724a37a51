// gathor-cli poll, read and auto against the controller simulator on a pseudo-terminal.
#include <gtest/gtest.h>
#include <signal.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#ifdef CTRLSIM_PATH

namespace {

// A dump of meter 1234 whose import makes the device row (COM3, 115200 bit/s from [Serial]).
QByteArray SeedDump() {
    QByteArray image(0x80800, '\xFF');
    char* t = image.data() + 0x80000;
    std::fill(t, t + 2048, 0);
    t[4] = 0x09;
    t[7] = 0x02;
    t[8] = 0x03;
    t[9] = 0x24;
    t[1792] = static_cast<char>(1234 & 0xFF);
    t[1793] = static_cast<char>(1234 >> 8);
    return image;
}

class CliPollTest : public ::testing::Test {
  protected:
    void SetUp() override {
        controller.start(CTRLSIM_PATH, {"--device", "1234", "--days", "10"});
        ASSERT_TRUE(controller.waitForReadyRead(10000));
        const QString slave = QString::fromUtf8(controller.readLine()).trimmed();
        ASSERT_TRUE(slave.startsWith("/dev/")) << slave.toStdString();
        WriteIni(slave);
        QFile seed(dir.filePath("seed.bin"));
        ASSERT_TRUE(seed.open(QIODevice::WriteOnly));
        seed.write(SeedDump());
        seed.close();
        ASSERT_EQ(Cli({"import", dir.filePath("seed.bin")}).code, 0);
    }
    void TearDown() override {
        controller.terminate();
        controller.waitForFinished(5000);
    }
    void WriteIni(const QString& com3) {
        QFile ini(dir.filePath("gathor.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(
            "[Serial]\r\nPort=3\r\nBaud=5\r\n[Timings]\r\nSerialTimeout=200\r\n[Ports]\r\nCOM3=" +
            com3.toUtf8() + "\r\n");
    }
    struct Run {
        int code;
        QString err;
    };
    Run Cli(const QStringList& args) {
        QProcess p;
        p.start(GATHOR_CLI, QStringList{"--ini", dir.filePath("gathor.ini")} + args);
        EXPECT_TRUE(p.waitForFinished(60000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
    }

    QTemporaryDir dir;
    QProcess controller;
};

TEST_F(CliPollTest, PollAndReadStoreTheMetersDataHeadless) {
    const Run poll = Cli({"poll", "--device", "001234", "--progress=json"});
    EXPECT_EQ(poll.code, 0) << poll.err.toStdString();
    EXPECT_TRUE(poll.err.contains("Открытие порта COM3..."));
    // Log lines and the progress of the reads and the store, each on a line of its own.
    EXPECT_TRUE(poll.err.contains(QRegularExpression(R"(\n\{"event":"start","total":\d+,)")));
    EXPECT_TRUE(poll.err.contains(
        QRegularExpression(R"(\n\{"event":"progress","done":\d+,"total":\d+,"percent":100,)")));
    EXPECT_TRUE(poll.err.contains(QRegularExpression(R"(\n\{"event":"end",)")));
    EXPECT_TRUE(poll.err.contains("Чтение статистики - 33 блока"));
    EXPECT_TRUE(poll.err.contains("Все операции с базой данных завершены"));

    const QString today = QDate::currentDate().toString("dd.MM.yyyy");
    const QString before = QDate::currentDate().addDays(-3).toString("dd.MM.yyyy");
    const Run read = Cli({"read", "--device", "001234", "--from", before, "--to", today});
    EXPECT_EQ(read.code, 0) << read.err.toStdString();
    EXPECT_TRUE(read.err.contains("Чтение текущих - 8 блоков"));
    EXPECT_TRUE(read.err.contains("Запрос информации о наличии статистики за период"));

    // The stored archive goes out again through the export.
    const Run exported = Cli({"export", "--device", "001234", "--from", before, "--to", today, "-o",
                              dir.filePath("out.bin"), "--no-start"});
    EXPECT_EQ(exported.code, 0) << exported.err.toStdString();
    EXPECT_EQ(QFile(dir.filePath("out.bin")).size(), 0x80800);
}

TEST_F(CliPollTest, AStoreThatFailsMakesThePollFail) {
    // The meter's archive table is gone: the poll reads everything and cannot store it.
    QProcess sqlite;
    sqlite.start("sqlite3", {dir.filePath("data.db"), "DROP TABLE \"001234_S\";"});
    ASSERT_TRUE(sqlite.waitForFinished(10000));
    ASSERT_EQ(sqlite.exitCode(), 0) << sqlite.readAllStandardError().toStdString();
    const Run poll = Cli({"poll", "--device", "001234"});
    EXPECT_EQ(poll.code, 1) << poll.err.toStdString();
    EXPECT_TRUE(poll.err.contains("no such table")) << poll.err.toStdString();
    EXPECT_TRUE(poll.err.contains("данные прибора не сохранены в базу данных"));
}

TEST_F(CliPollTest, BadArgumentsUnknownMetersAndPortsThatDoNotOpen) {
    EXPECT_EQ(Cli({"poll"}).code, 2);
    EXPECT_EQ(Cli({"read", "--device", "001234", "--from", "1.1.2024", "--to", "02.01.2024"}).code,
              2);
    EXPECT_EQ(
        Cli({"read", "--device", "001234", "--from", "05.01.2024", "--to", "02.01.2024"}).code, 2);
    const Run unknown = Cli({"poll", "--device", "999999"});
    EXPECT_EQ(unknown.code, 1);
    EXPECT_TRUE(unknown.err.contains("не найден")) << unknown.err.toStdString();

    WriteIni(dir.filePath("no-such-port"));
    const Run closed = Cli({"poll", "--device", "001234"});
    EXPECT_EQ(closed.code, 1);
    EXPECT_TRUE(closed.err.contains("Ошибка: Невозможно открыть порт COM3!"));
}

// Ctrl-C, a kill and a reader of the log that went away end a poll as the stop button does:
// the abort is logged, the port is closed, and the next poll works.
TEST_F(CliPollTest, StopSignalsEndThePollAsTheStopButtonDoes) {
    controller.terminate();
    controller.waitForFinished(5000);
    // A slow line, so that the poll is still reading when the signal comes.
    controller.start(CTRLSIM_PATH, {"--device", "1234", "--days", "10", "--byte-gap-us", "200"});
    ASSERT_TRUE(controller.waitForReadyRead(10000));
    WriteIni(QString::fromUtf8(controller.readLine()).trimmed());
    for (const int signal : {SIGINT, SIGTERM, SIGPIPE}) {
        SCOPED_TRACE(signal);
        QProcess poll;
        poll.start(GATHOR_CLI, {"--ini", dir.filePath("gathor.ini"), "poll", "--device", "001234"});
        QString err;
        QElapsedTimer waited;
        waited.start();
        while (!err.contains("Чтение статистики - 33 блока") && waited.elapsed() < 20000) {
            poll.waitForReadyRead(100);
            err += QString::fromUtf8(poll.readAllStandardError());
        }
        ASSERT_TRUE(err.contains("Чтение статистики - 33 блока")) << err.toStdString();
        ::kill(static_cast<pid_t>(poll.processId()), signal);
        ASSERT_TRUE(poll.waitForFinished(20000));
        err += QString::fromUtf8(poll.readAllStandardError());
        EXPECT_EQ(poll.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(poll.exitCode(), 3);  // stopped by a signal, as the help says
        EXPECT_TRUE(err.contains("!!!Прервано пользователем")) << err.toStdString();
        EXPECT_FALSE(err.contains("Все операции с базой данных завершены"));

        const Run next = Cli({"poll", "--device", "001234"});
        EXPECT_EQ(next.code, 0) << next.err.toStdString();
    }
}

TEST_F(CliPollTest, AutoRunsUntilSigtermAndStopsCleanly) {
    QProcess service;
    service.start(GATHOR_CLI, {"--ini", dir.filePath("gathor.ini"), "auto"});
    QString err;
    QElapsedTimer waited;
    waited.start();
    while (!err.contains("приборов в списке.") && waited.elapsed() < 20000) {
        service.waitForReadyRead(200);
        err += QString::fromUtf8(service.readAllStandardError());
    }
    ASSERT_TRUE(err.contains("1 приборов в списке.")) << err.toStdString();
    ::kill(static_cast<pid_t>(service.processId()), SIGTERM);
    ASSERT_TRUE(service.waitForFinished(10000));
    err += QString::fromUtf8(service.readAllStandardError());
    EXPECT_EQ(service.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(service.exitCode(), 0);
    EXPECT_TRUE(err.contains("Останов фонового потока опроса приборов..."));
    EXPECT_TRUE(err.contains("Автоматический опрос остановлен"));
    const QStringList logs = QDir(dir.filePath("logs")).entryList({"logfile-autosave-exit-*.log"});
    ASSERT_FALSE(logs.isEmpty());
    QFile exitLog(QDir(dir.filePath("logs")).filePath(logs.last()));
    ASSERT_TRUE(exitLog.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(exitLog.readAll()).contains("Выход из программы..."));
}

TEST(CliAuto, EmptyDeviceListEndsAtOnce) {
    QTemporaryDir dir;
    QFile ini(dir.filePath("gathor.ini"));  // empty: every default applies
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.close();
    QProcess p;
    p.start(GATHOR_CLI, {"--ini", dir.filePath("gathor.ini"), "auto"});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError())
                    .contains("!!!ОШИБКА:Список задач пуст - автоматический опрос остановлен!"));
}

}  // namespace

#endif
