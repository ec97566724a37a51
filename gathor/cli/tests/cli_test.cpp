#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstring>
#include <thread>

#include "gathor/link/tests/bcd.h"
#include "tests/support/file_size_limit.h"

namespace {

struct CliRun {
    int code;
    QString out;
    QString err;
};

using gathor::test::Bcd;

// A dump of meter 1234: 30 hourly records from 1 March 2026 00:00, the clock at 2 March 09:00.
QByteArray SampleDump() {
    QByteArray image(0x80800, '\xFF');
    for (int k = 0; k < 30; ++k) {
        char* r = image.data() + 128 * k;
        std::memset(r, k, 128);
        r[0] = static_cast<char>(Bcd(k % 24));
        r[1] = static_cast<char>(Bcd(1 + k / 24));
        r[2] = static_cast<char>(Bcd(3));
        r[3] = static_cast<char>(Bcd(26));
    }
    char* t = image.data() + 0x80000;
    std::memset(t, 0, 2048);
    t[4] = static_cast<char>(Bcd(9));
    t[7] = static_cast<char>(Bcd(2));
    t[8] = static_cast<char>(Bcd(3));
    t[9] = static_cast<char>(Bcd(26));
    t[1792] = static_cast<char>(1234 & 0xFF);
    t[1793] = static_cast<char>(1234 >> 8);
    return image;
}

class CliTest : public ::testing::Test {
  protected:
    void SetUp() override {
        QFile ini(dir.filePath("gathor.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Settings]\r\nTeplix=" + dir.filePath("Teplix/Teplix.exe").toUtf8() + "\r\n");
    }
    CliRun Cli(const QStringList& args) {
        QProcess p;
        p.start(GATHOR_CLI, QStringList{"--ini", dir.filePath("gathor.ini")} + args);
        EXPECT_TRUE(p.waitForFinished(60000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
    QString WriteDump(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    QTemporaryDir dir;
};

TEST_F(CliTest, ImportListExportRoundTrip) {
    const QString dump = WriteDump("meter.bin", SampleDump());
    const CliRun imported = Cli({"import", dump});
    ASSERT_EQ(imported.code, 0) << imported.err.toStdString();
    EXPECT_TRUE(imported.err.contains(
        QRegularExpression("^\\[\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d\\]  Добавление "
                           "данных в базу\\.\\.\\.\n")))
        << imported.err.toStdString();
    EXPECT_TRUE(imported.err.contains("]  Все операции с базой данных завершены\n"));
    EXPECT_TRUE(QFile::exists(dir.filePath("data.db")));
    EXPECT_FALSE(QDir(dir.filePath("logs")).entryList({"logfile-autosave-exit-*.log"}).isEmpty());

    const CliRun listed = Cli({"devices"});
    ASSERT_EQ(listed.code, 0);
    const QStringList lines = listed.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].startsWith("001234\t\t\tCOM1\t9600\tSERIAL\t")) << lines[1].toStdString();

    const QString out = dir.filePath("out.bin");
    const CliRun exported = Cli({"export", "--device", "001234", "--from", "01.03.2026", "--to",
                                 "01.03.2026", "-o", out, "--no-start"});
    ASSERT_EQ(exported.code, 0) << exported.err.toStdString();
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    ASSERT_EQ(bytes.size(), 526336);
    // The 24 hours of 1 March and the 00:00 of 2 March that closes the day.
    EXPECT_EQ(bytes.left(128 * 25), SampleDump().left(128 * 25));
    EXPECT_EQ(bytes.mid(128 * 25, 128), QByteArray(128, '\0'));
    EXPECT_EQ(bytes.mid(0x80000), SampleDump().mid(0x80000));

    // Importing the export again adds nothing.
    ASSERT_EQ(Cli({"import", out}).code, 0);
    const CliRun again = Cli({"devices"});
    EXPECT_EQ(again.out.split('\n', Qt::SkipEmptyParts).size(), 2);

    EXPECT_EQ(Cli({"backup"}).code, 0);
    EXPECT_EQ(QDir(dir.filePath("Backup")).entryList({"backup-*.db"}).size(), 1);
    EXPECT_EQ(Cli({"compact"}).code, 0);
}

TEST_F(CliTest, FullDiskFailsExportAndBackupAndKeepsThePreviousFiles) {
    ASSERT_EQ(Cli({"import", WriteDump("meter.bin", SampleDump())}).code, 0);
    const QString out = dir.filePath("out.bin");
    const QString backups = dir.filePath("Backup");
    const QStringList exportArgs = {"export", "--device",   "001234", "--from", "01.03.2026",
                                    "--to",   "01.03.2026", "-o",     out,      "--no-start"};
    struct Case {
        QStringList args;
        rlim_t limit;  // room for the database's own files, not for the whole output
        const char* message;
    };
    for (const Case& c : {Case{exportArgs, 200000, "Не удалось записать файл "},
                          Case{{"backup"}, 40000, "Не удалось сохранить резервную копию"}}) {
        SCOPED_TRACE(c.args.first().toStdString());
        QFile old(out);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
        old.write("previous");
        old.close();
        std::vector<std::string> argv{GATHOR_CLI, "--ini",
                                      dir.filePath("gathor.ini").toStdString()};
        for (const QString& a : c.args) argv.push_back(a.toStdString());
        const test_support::LimitedRun run =
            test_support::RunUnderLimit(c.limit, argv, dir.path().toStdString());
        EXPECT_EQ(run.code, 1) << run.output;
        EXPECT_TRUE(QString::fromStdString(run.output).contains(QString::fromUtf8(c.message)))
            << run.output;
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), "previous");
        EXPECT_EQ(QDir(backups).entryList(QDir::Files | QDir::Hidden), QStringList());
        EXPECT_EQ(QDir(dir.path()).entryList({".*.tmp"}, QDir::Files | QDir::Hidden),
                  QStringList());
    }
}

// A backup killed half-way (here by the file size limit's signal) leaves nothing that looks like
// a backup, and the next one is made.
TEST_F(CliTest, KilledBackupLeavesNoBackupBehind) {
    ASSERT_EQ(Cli({"import", WriteDump("meter.bin", SampleDump())}).code, 0);
    const test_support::LimitedRun run = test_support::RunUnderLimit(
        40000, {GATHOR_CLI, "--ini", dir.filePath("gathor.ini").toStdString(), "backup"},
        dir.path().toStdString(), test_support::AtLimit::ProcessDies);
    EXPECT_EQ(run.code, -1) << run.output;
    EXPECT_EQ(QDir(dir.filePath("Backup")).entryList({"backup-*"}, QDir::Files), QStringList());
    ASSERT_EQ(Cli({"backup"}).code, 0);
    EXPECT_EQ(QDir(dir.filePath("Backup")).entryList({"backup-*"}, QDir::Files).size(), 1);
}

TEST_F(CliTest, ExportIntoAPipeWritesThroughIt) {
    ASSERT_EQ(Cli({"import", WriteDump("meter.bin", SampleDump())}).code, 0);
    const QString fifo = dir.filePath("fifo");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QByteArray received;
    std::thread reader([&] {
        QFile in(fifo);
        if (in.open(QIODevice::ReadOnly)) received = in.readAll();
    });
    const CliRun r = Cli({"export", "--device", "001234", "--from", "01.03.2026", "--to",
                          "01.03.2026", "-o", fifo, "--no-start"});
    // A command that never opened the pipe leaves the reader waiting: release it.
    if (const int fd = open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK); fd >= 0)
        close(fd);
    reader.join();
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(received.size(), 526336);
    EXPECT_EQ(received.mid(0x80000), SampleDump().mid(0x80000));
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(fifo).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(CliTest, BadInputGivesUsageOrAClearErrorAndNoChange) {
    const struct {
        QStringList args;
        int code;
        const char* text;
    } cases[] = {
        {{"frobnicate"}, 2, "неизвестная команда"},
        {{"devices", "extra"}, 2, "неизвестное действие «extra»"},
        {{"import"}, 2, "ожидается один файл дампа"},
        {{"export", "--device", "1"}, 2, "нужны --device, --from и --to"},
        {{"auto", "--for"}, 2, "ожидается --for и число секунд больше 0"},
        {{"auto", "--for", "0"}, 2, "ожидается --for и число секунд больше 0"},
        {{"auto", "--until", "10"}, 2, "ожидается --for и число секунд больше 0"},
        {{"export", "--device", "1", "--from", "31.02.2026", "--to", "01.03.2026"},
         2,
         "--from — дата DD.MM.YY или DD.MM.YYYY, а не «31.02.2026»"},
        {{"export", "--device", "nosuch", "--from", "01.03.2026", "--to", "01.03.2026",
          "--no-start"},
         1,
         "Прибор №nosuch не найден"},
        {{"import", "/no/such/file.bin"}, 1, "Невозможно открыть файл /no/such/file.bin"},
    };
    for (const auto& c : cases) {
        const CliRun r = Cli(c.args);
        EXPECT_EQ(r.code, c.code) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.text))) << r.err.toStdString();
    }
    const QString shortDump = WriteDump("short.bin", SampleDump().left(526335));
    const CliRun r = Cli({"import", shortDump});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("Файл " + shortDump + " имеет неверный размер"))
        << r.err.toStdString();

    // Random bytes of the right size create no meter.
    QByteArray noise(0x80800, '\0');
    std::uint32_t state = 3;
    for (char& b : noise) b = static_cast<char>((state = state * 1103515245u + 12345u) >> 24);
    const QString noisy = WriteDump("noise.bin", noise);
    const CliRun refused = Cli({"import", noisy});
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.contains("Файл " + noisy + " не является дампом счетчика"))
        << refused.err.toStdString();
    EXPECT_EQ(Cli({"devices"}).out.split('\n', Qt::SkipEmptyParts).size(), 1);  // the header
}

// A wrong --ini names the file, exits with a failure and leaves its folder as it was.
TEST_F(CliTest, SettingsFileThatIsNoneIsRefusedAndNothingIsCreated) {
    QTemporaryDir other;
    QDir(other.path()).mkdir("folder.ini");
    QFile dump(other.filePath("dump.ini"));
    ASSERT_TRUE(dump.open(QIODevice::WriteOnly));
    dump.write(SampleDump());
    dump.close();
    QFile text(other.filePath("notes.ini"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("[Serial]\r\nPort=3\r\nthis is a letter, not settings\r\n");
    text.close();
    const struct {
        const char* name;
        const char* says;
    } cases[] = {
        {"missing.ini", " не найден"},
        {"folder.ini", "не файл настроек (папка, устройство или канал)"},
        {"dump.ini", "не файл настроек: двоичный файл"},
        {"notes.ini", "не файл настроек: строка 3"},
    };
    const QStringList before =
        QDir(other.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    for (const auto& c : cases) {
        QProcess p;
        p.start(GATHOR_CLI, {"--ini", other.filePath(c.name), "devices"});
        ASSERT_TRUE(p.waitForFinished(60000));
        const QString err = QString::fromUtf8(p.readAllStandardError());
        EXPECT_EQ(p.exitCode(), 1) << c.name;
        EXPECT_TRUE(err.contains(other.filePath(c.name))) << err.toStdString();
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.says))) << err.toStdString();
        EXPECT_EQ(QDir(other.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before)
            << c.name;
    }
}

TEST_F(CliTest, DevicesAreAddedEditedPurgedAndDeletedWithTheDialogsRules) {
    const CliRun added =
        Cli({"devices",   "add",           "--device", "5001",        "--abonent", "ТСЖ «Заря»",
             "--address", "ул. Ленина, 1", "--port",   "com3",        "--baud",    "19200",
             "--link",    "modem",         "--phone",  "84951234567", "--dial",    "pulse",
             "--daily",   "--hour",        "3",        "--minute",    "15",        "--retries",
             "2"});
    ASSERT_EQ(added.code, 0) << added.err.toStdString();
    EXPECT_TRUE(added.err.contains("Добавлен прибор №5001"));
    // The dialog's fields and the table name; the station column follows.
    auto row = [&] {
        return Cli({"devices"}).out.split('\n', Qt::SkipEmptyParts).value(1).section('\t', 0, 12);
    };
    EXPECT_EQ(row(),
              "5001\tТСЖ «Заря»\tул. Ленина, 1\tCOM3\t19200\tMODEM\t84951234567\t1\t\t3\t15\t2"
              "\t5001");

    // Fields not given stay; hourly polling stores hour 25.
    ASSERT_EQ(Cli({"devices", "edit", "--device", "5001", "--hourly", "--minute", "30"}).code, 0);
    EXPECT_EQ(row(),
              "5001\tТСЖ «Заря»\tул. Ленина, 1\tCOM3\t19200\tMODEM\t84951234567\t1\t\t25\t30\t2"
              "\t5001");

    const struct {
        QStringList args;
        int code;
        const char* text;
    } refused[] = {
        {{"devices", "add", "--device", ""}, 1, "Поле \"Номер прибора\" не может быть пустым!"},
        {{"devices", "add", "--device", "5001"}, 1, "Прибор №5001 уже есть в списке"},
        {{"devices", "add", "--device", "7", "--baud", "9601"}, 2, "--baud — одна из скоростей"},
        {{"devices", "add", "--device", "7", "--port", "LPT1"}, 2, "--port — COM1..COM255"},
        {{"devices", "add", "--device", "7", "--daily"}, 2, "нужен --hour"},
        {{"devices", "add", "--device", "7", "--daily", "--hour", "24"}, 2, "от 0 до 23"},
        {{"devices", "edit", "--device", "5001", "--retries", "101"}, 2, "от 0 до 100"},
        {{"devices", "edit", "--device", "9"}, 1, "Прибор №9 не найден"},
        {{"devices", "delete", "--device", "5001"}, 2, "Подтвердите параметром --yes"},
        {{"devices", "purge", "--device", "5001"}, 2, "будут удалены! Продолжить?"},
    };
    for (const auto& c : refused) {
        const CliRun r = Cli(c.args);
        EXPECT_EQ(r.code, c.code) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.text))) << r.err.toStdString();
    }
    EXPECT_EQ(Cli({"devices"}).out.count('\n'), 2);

    ASSERT_EQ(Cli({"import", WriteDump("m.bin", SampleDump())}).code, 0);
    EXPECT_EQ(Cli({"devices", "purge", "--device", "001234", "--yes"}).code, 0);
    EXPECT_EQ(Cli({"export", "--device", "001234", "--from", "01.03.26", "--to", "02.03.26",
                   "--no-start"})
                  .code,
              1);  // nothing left to export
    const CliRun deleted = Cli({"devices", "delete", "--device", "5001", "--yes"});
    EXPECT_EQ(deleted.code, 0);
    EXPECT_TRUE(deleted.err.contains("Прибор удален."));
    EXPECT_FALSE(Cli({"devices"}).out.contains("5001"));
}

TEST_F(CliTest, SettingsAreReadAndWrittenByTheOptionsDialogsRules) {
    EXPECT_EQ(Cli({"settings", "get", "Timings/ModemWait"}).out, "40\n");  // the default
    EXPECT_EQ(Cli({"settings", "set", "serial/port", "3"}).code, 0);
    EXPECT_EQ(Cli({"settings", "get", "Serial/Port"}).out, "3\n");
    EXPECT_TRUE(Cli({"settings"}).out.contains("\nSerial/Port=3\n"));
    const struct {
        QStringList args;
        int code;
        const char* text;
    } refused[] = {
        {{"settings", "set", "Serial/Port", "17"}, 2, "Serial/Port — от 1 до 16, а не 17"},
        {{"settings", "set", "Timings/SerialTimeout", "105"}, 2, "с шагом 10"},
        {{"settings", "set", "Settings/Auto", "yes"}, 2, "Settings/Auto — 0 или 1"},
        {{"settings", "set", "Timings/ModemWait", "x"}, 2, "целое число"},
        {{"settings", "set", "Nope/Key", "1"}, 1, "неизвестный параметр [Nope] Key"},
        {{"settings", "get", "Port"}, 2, "ключ пишется SECTION/KEY"},
    };
    for (const auto& c : refused) {
        const CliRun r = Cli(c.args);
        EXPECT_EQ(r.code, c.code) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.text))) << r.err.toStdString();
    }
    EXPECT_EQ(Cli({"settings", "get", "Serial/Port"}).out, "3\n");

    // A COM number mapped to a device, as the ports command then shows it.
    EXPECT_EQ(Cli({"settings", "set", "Ports/COM7", "/dev/ttyUSB3"}).code, 0);
    EXPECT_EQ(Cli({"settings", "get", "Ports/COM7"}).out, "/dev/ttyUSB3\n");
    const CliRun badPort = Cli({"settings", "set", "Ports/LPT1", "/dev/lp0"});
    EXPECT_EQ(badPort.code, 2);
    EXPECT_TRUE(badPort.err.contains("в разделе Ports ключи COM1..COM255"));
}

TEST_F(CliTest, RestoreTakesABackupBackAndRefusesWhatIsNoDatabase) {
    ASSERT_EQ(Cli({"import", WriteDump("m.bin", SampleDump())}).code, 0);
    ASSERT_EQ(Cli({"backup"}).code, 0);
    const QStringList backups = QDir(dir.filePath("Backup")).entryList({"backup-*.db"});
    ASSERT_EQ(backups.size(), 1);
    ASSERT_EQ(Cli({"devices", "delete", "--device", "001234", "--yes"}).code, 0);

    const QString junk = WriteDump("junk.db", QByteArray("not a database"));
    const CliRun refused = Cli({"restore", junk});
    EXPECT_EQ(refused.code, 1);
    EXPECT_FALSE(Cli({"devices"}).out.contains("001234"));  // the working database stayed

    const CliRun restored = Cli({"restore", dir.filePath("Backup/" + backups[0])});
    EXPECT_EQ(restored.code, 0) << restored.err.toStdString();
    EXPECT_TRUE(restored.err.contains("База данных успешно восстановлена"));
    EXPECT_TRUE(Cli({"devices"}).out.contains("001234"));
    EXPECT_EQ(Cli({"restore"}).code, 2);
}

TEST_F(CliTest, DamagedDatabaseIsReportedAndKept) {
    QFile db(dir.filePath("data.db"));
    ASSERT_TRUE(db.open(QIODevice::WriteOnly));
    db.write(QByteArray(4096, 'x'));
    db.close();
    const CliRun r = Cli({"devices"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("Ошибка открытия БД: файл базы данных " + dir.filePath("data.db") +
                               " поврежден или не является базой данных Gathor. Восстановите "
                               "базу данных из резервной копии"))
        << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("database")) << r.err.toStdString();
    EXPECT_EQ(QFile(dir.filePath("data.db")).size(), 4096);
}

}  // namespace
