// teplix-cli against metersim on real pseudo-terminals.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <thread>

#include "teplix/link/tests/sim_process.h"

namespace teplix {
namespace {

#if defined(METERSIM) && defined(TEPLIX_CLI)

// metersim on its pseudo-terminal for the length of a test.
class MeterSimProcess : public testing::SimProcess {
  public:
    MeterSimProcess(const QStringList& args, const QString& dir)
        : SimProcess(METERSIM, args, dir) {}
};

struct CliResult {
    int exitCode = -1;
    QString out, err;
};

CliResult RunCli(const QStringList& args, const QString& dir, const QString& configHome = {}) {
    QProcess cli;
    cli.setWorkingDirectory(dir);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", configHome.isEmpty() ? dir + "/config" : configHome);
    cli.setProcessEnvironment(env);
    cli.start(TEPLIX_CLI, args);
    CliResult r;
    if (!cli.waitForFinished(60000)) {
        cli.kill();
        cli.waitForFinished();
        return r;
    }
    r.exitCode = cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1;
    r.out = QString::fromUtf8(cli.readAllStandardOutput());
    r.err = QString::fromUtf8(cli.readAllStandardError());
    return r;
}

QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll()
                                          : QByteArray("<missing " + path.toUtf8() + ">");
}

TEST(ReadStatisticsOnPty, WritesTheGeneratedArchiveForType1AndType4Meters) {
    struct Case {
        const char* name;
        QStringList simArgs;
        QStringList cliArgs;
        QStringList outputs;  // each must equal the generated .sta
    };
    const Case cases[] = {
        {"type 1", {"--type", "1", "--days", "3", "--scheme", "4"}, {}, {"got.sta"}},
        // The archive read retries a corrupted reply (the type 1 header request would not).
        {"type 4, every second reply corrupted",
         {"--type", "4", "--days", "2", "--bad-checksum-every", "2", "--address", "300"},
         {"--address", "300"},
         {"got.sta"}},
        {"type 4, blocks 1 and 3 of 1..3",
         {"--type", "4", "--blocks", "1,3", "--days", "2"},
         {"--blocks", "1,2,3"},
         {"got-block1.sta", "got-block3.sta"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        MeterSimProcess sim(
            c.simArgs + QStringList{"--unpaced", "--expect-sta", dir.filePath("expected.sta")},
            dir.path());
        ASSERT_FALSE(sim.SlavePath().isEmpty());
        const CliResult r =
            RunCli(QStringList{"read", "statistics", "--port", sim.SlavePath(), "-o", "got.sta"} +
                       c.cliArgs,
                   dir.path());
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QByteArray expected = Contents(dir.filePath("expected.sta"));
        ASSERT_GT(expected.size(), 27 + 40);
        for (const QString& out : c.outputs)
            EXPECT_EQ(Contents(dir.filePath(out)), expected) << out.toStdString();
        EXPECT_EQ(QDir(dir.path()).entryList({"got*"}).size(), c.outputs.size());
    }
}

TEST(ReadStatisticsOnPty, DateRangeAndRefusedArguments) {
    QTemporaryDir dir;
    MeterSimProcess sim({"--type", "1", "--start", "2024-05-01", "--days", "3", "--unpaced"},
                        dir.path());
    ASSERT_FALSE(sim.SlavePath().isEmpty());
    const CliResult day =
        RunCli({"read", "statistics", "--port", sim.SlavePath(), "--from", "02.05.2024", "--to",
                "02.05.24", "-o", "day.sta", "--progress=json"},
               dir.path());
    ASSERT_EQ(day.exitCode, 0) << day.err.toStdString();
    EXPECT_EQ(day.out.trimmed(), "day.sta: 24 records");
    // The progress window's steps, one JSON object a line, from the start to the end.
    const QStringList events = day.err.split('\n', Qt::SkipEmptyParts);
    ASSERT_GE(events.size(), 3) << day.err.toStdString();
    EXPECT_TRUE(events.first().startsWith("{\"event\":\"start\",\"total\":"))
        << events.first().toStdString();
    EXPECT_TRUE(events.contains(
        QRegularExpression(R"(^\{"event":"progress","done":\d+,"total":\d+,"percent":100,.*)")))
        << day.err.toStdString();
    EXPECT_TRUE(events.last().startsWith("{\"event\":\"end\"")) << events.last().toStdString();

    const CliResult none = RunCli(
        {"read", "statistics", "--port", sim.SlavePath(), "--from", "01.01.23", "--to", "31.01.23"},
        dir.path());
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_TRUE(none.err.contains("Статистики в выбранном диапазоне нет."))
        << none.err.toStdString();

    for (const QStringList& bad :
         {QStringList{"read", "statistics"},
          QStringList{"read", "statistics", "--port", sim.SlavePath(), "--from", "02.05.24"},
          QStringList{"read", "statistics", "--port", sim.SlavePath(), "--from", "03.05.24", "--to",
                      "02.05.24"},
          QStringList{"read", "current", "--port", sim.SlavePath(), "--blocks", "5"},
          QStringList{"read", "everything", "--port", sim.SlavePath()}}) {
        EXPECT_EQ(RunCli(bad, dir.path()).exitCode, 2) << bad.join(' ').toStdString();
    }
    const CliResult missing =
        RunCli({"read", "type", "--port", dir.filePath("no-such-tty")}, dir.path());
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains("Ошибка открытия порта!"));
}

TEST(ReadOnPty, TypeCurrentAndTech) {
    // A type 4 meter: its current values come without the pauses of type 1.
    QTemporaryDir dir;
    MeterSimProcess sim({"--type", "4", "--blocks", "2", "--days", "1", "--unpaced"}, dir.path());
    ASSERT_FALSE(sim.SlavePath().isEmpty());
    const QString port = sim.SlavePath();
    EXPECT_EQ(RunCli({"read", "type", "--port", port}, dir.path()).out.trimmed(), "type 4");
    EXPECT_EQ(
        RunCli({"read", "current", "--port", port, "--blocks", "2", "-o", "now.cur"}, dir.path())
            .exitCode,
        0);
    EXPECT_TRUE(
        Contents(dir.filePath("now.cur")).startsWith(QByteArray("Current File Ver. 1.0\0", 22)));
    EXPECT_EQ(Contents(dir.filePath("now.cur")).size(), 22 + 252);
    EXPECT_EQ(
        RunCli({"read", "tech", "--port", port, "--blocks", "2", "-o", "info.tin"}, dir.path())
            .exitCode,
        0);
    EXPECT_TRUE(Contents(dir.filePath("info.tin")).startsWith("Tech"));
    // COMn reaches the pseudo-terminal through the [Ports] section of the settings.
    ASSERT_TRUE(QDir(dir.path()).mkpath("config/Zel"));
    QFile settings(dir.filePath("config/Zel/Обмен данными с теплосчетчиком.conf"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[Ports]\nCOM7=" + port.toUtf8() + "\n");
    settings.close();
    EXPECT_EQ(RunCli({"read", "type", "--port", "COM7"}, dir.path()).out.trimmed(), "type 4");
    // A date range means nothing to a type 4 meter: the whole archive, and a note saying so.
    const CliResult whole = RunCli({"read", "statistics", "--port", port, "--blocks", "2", "--from",
                                    "01.01.24", "--to", "02.01.24", "-o", "whole.sta"},
                                   dir.path());
    EXPECT_EQ(whole.exitCode, 0) << whole.err.toStdString();
    EXPECT_TRUE(whole.err.contains("только для приборов типа 1")) << whole.err.toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath("whole.sta")));
    // Block 1 was never written: absent, so no document.
    const CliResult absent =
        RunCli({"read", "current", "--port", port, "--blocks", "1", "-o", "none.cur"}, dir.path());
    EXPECT_EQ(absent.exitCode, 0);
    EXPECT_FALSE(QFile::exists(dir.filePath("none.cur")));
}

TEST(ReadOnPty, TranscriptHoldsBothDirectionsAndALostOneFailsTheRun) {
    QTemporaryDir dir;
    MeterSimProcess sim({"--type", "4", "--blocks", "2", "--days", "1", "--unpaced"}, dir.path());
    ASSERT_FALSE(sim.SlavePath().isEmpty());
    const QString port = sim.SlavePath();
    const CliResult kept =
        RunCli({"read", "type", "--port", port, "--transcript", "line.txt"}, dir.path());
    ASSERT_EQ(kept.exitCode, 0) << kept.err.toStdString();
    const QByteArray transcript = Contents(dir.filePath("line.txt"));
    EXPECT_TRUE(transcript.contains(" ms >> ")) << transcript.toStdString();
    EXPECT_TRUE(transcript.contains(" ms << ")) << transcript.toStdString();
    // Every road ends with the transcript checked, the identification alone included.
    for (const QStringList& road :
         {QStringList{"read", "type"}, QStringList{"read", "current", "--blocks", "2"}}) {
        SCOPED_TRACE(road.join(' ').toStdString());
        const CliResult lost =
            RunCli(road + QStringList{"--port", port, "--transcript", "/dev/full", "-o", "now.cur"},
                   dir.path());
        EXPECT_EQ(lost.exitCode, 1) << lost.err.toStdString();
        EXPECT_TRUE(lost.err.contains("не удалось записать /dev/full")) << lost.err.toStdString();
    }
}

TEST(ReadOnPty, DumpGoesToTheNamedFile) {
    QTemporaryDir dir;
    MeterSimProcess sim({"--type", "1", "--days", "2", "--unpaced", "--turnaround-us", "0"},
                        dir.path());
    ASSERT_FALSE(sim.SlavePath().isEmpty());
    ASSERT_TRUE(QDir(dir.path()).mkpath("out"));
    const CliResult r =
        RunCli({"read", "dump", "--port", sim.SlavePath(), "-o", "out/meter.bin"}, dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.trimmed(), "out/meter.bin");
    const QByteArray dump = Contents(dir.filePath("out/meter.bin"));
    ASSERT_EQ(dump.size(), 526336);
    // Slot 0 holds the oldest record of the archive, slot 4095 is still erased.
    EXPECT_NE(static_cast<std::uint8_t>(dump[0]), 0xFF);
    EXPECT_EQ(static_cast<std::uint8_t>(dump[4095 * 128]), 0xFF);
    EXPECT_FALSE(QFile::exists(dir.filePath("out/memout.bin")));

    // A pipe named as the output receives the dump and stays a pipe.
    const QString fifo = dir.filePath("out/pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QByteArray received;
    std::thread reader([&] { received = Contents(fifo); });
    const CliResult piped =
        RunCli({"read", "dump", "--port", sim.SlavePath(), "-o", "out/pipe"}, dir.path());
    // A command that never opened the pipe leaves the reader waiting: release it.
    if (const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK); fd >= 0)
        ::close(fd);
    reader.join();
    EXPECT_EQ(piped.exitCode, 0) << piped.err.toStdString();
    EXPECT_EQ(received, dump);
    EXPECT_TRUE(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile());
}

// A dump stopped by Ctrl-C, a kill or a reader that went away is cancelled as the progress
// window's close cancels it: the previous file stays, and the next command works. A dump
// killed outright leaves the rest of a reply on the line, which the next open discards.
// Whether the process has the device open: its stop handlers are in place by then, however
// slowly a loaded machine started it.
bool HoldsDevice(qint64 pid, const QString& device) {
    const QString canonical = QFileInfo(device).canonicalFilePath();
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QFileInfo& fd : fds.entryInfoList(QDir::Files | QDir::System))
        if (fd.canonicalFilePath() == canonical) return true;
    return false;
}

TEST(ReadOnPty, StoppedDumpKeepsThePreviousFileAndTheLineRecovers) {
    QTemporaryDir dir;
    MeterSimProcess sim({"--type", "1", "--days", "2"}, dir.path());  // paced at 9600 bit/s
    ASSERT_FALSE(sim.SlavePath().isEmpty());
    for (const int signal : {SIGINT, SIGTERM, SIGPIPE, SIGKILL}) {
        SCOPED_TRACE(signal);
        QFile old(dir.filePath("meter.bin"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
        old.write("previous");
        old.close();
        QProcess dump;
        dump.setWorkingDirectory(dir.path());
        dump.start(TEPLIX_CLI, {"read", "dump", "--port", sim.SlavePath(), "-o", "meter.bin"});
        ASSERT_TRUE(dump.waitForStarted(5000));
        for (int i = 0; i < 400 && !HoldsDevice(dump.processId(), sim.SlavePath()); ++i)
            QThread::msleep(50);
        ASSERT_TRUE(HoldsDevice(dump.processId(), sim.SlavePath()));
        QThread::msleep(1000);  // some pages into the 2056
        ::kill(static_cast<pid_t>(dump.processId()), signal);
        ASSERT_TRUE(dump.waitForFinished(20000));
        if (signal != SIGKILL) {
            EXPECT_EQ(dump.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(dump.exitCode(), 1);
            EXPECT_TRUE(
                QString::fromUtf8(dump.readAllStandardError()).contains("операция прервана"));
        }
        EXPECT_EQ(Contents(dir.filePath("meter.bin")), "previous");
        // The meter ends the page it was sending (about 0.3 s at 9600 bit/s); what then waits
        // on the line is what the next open discards.
        QThread::msleep(500);
        const CliResult type = RunCli({"read", "type", "--port", sim.SlavePath()}, dir.path());
        EXPECT_EQ(type.out.trimmed(), "type 1") << type.err.toStdString();
    }
}

#endif

}  // namespace
}  // namespace teplix
