// Four polling stations on one database at once: four gathor-cli auto processes, each with
// controllers of its own on pseudo-terminals and two meters reachable from two stations, for
// a bounded time. Every record the controllers served ends up stored exactly once, and each
// station polls only the meters on its own ports.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <map>
#include <memory>
#include <set>

#include "sim/archive/archive_generator.h"
#include "sim/controller/controller_image.h"

#ifdef CTRLSIM_PATH

namespace {

enum class Backend { Sqlite, Postgres };

constexpr int kMeters = 4;  // meter 100k on COMk
// How long each station polls: the first cycle begins after ThreadInterval's 30 s.
constexpr int kPollSeconds = 40;

std::uint32_t MeterNumber(int port) {
    return 1000u + static_cast<std::uint32_t>(port);
}

QString MeterId(int port) {
    return QString::asprintf("%.6u", MeterNumber(port));
}

// The meter's dump as the controllers serve it: five days up to 20 December 2026, 10:00.
std::vector<std::uint8_t> MeterDump(int port) {
    sim::ArchiveOptions options;
    options.hours = 5 * 24;
    options.start = sim::SimDateTime{2026, 12, 15, 10, 0, 0};
    options.seed = static_cast<std::uint64_t>(port);
    options.serialNumber = MeterNumber(port);
    options.clockMinutesAfterLast = 30;
    return sim::DumpImage(sim::GenerateArchive(options));
}

// The hours of the archive records a controller serves to a poll (its 48 newest), as the
// database writes them.
std::set<QString> ServedHours(const std::vector<std::uint8_t>& dump) {
    const auto image = sim::ControllerImage::FromDump(dump);
    std::set<QString> hours;
    for (std::size_t slot : image->NewestSlots(48)) {
        const auto h = image->RecordHour(slot);
        if (!h) continue;  // an erased slot: nothing to store
        hours.insert(QString::asprintf("%04d-%02d-%02d %02d:00:00", 2000 + h->year, h->month,
                                       h->day, h->hour));
    }
    return hours;
}

// A dump with the meter's timer image and an erased archive: its import puts the meter in
// the list on the port of the importing settings.
std::vector<std::uint8_t> SeedDump(const std::vector<std::uint8_t>& dump) {
    std::vector<std::uint8_t> seed(dump.size(), 0xFF);
    std::copy(dump.end() - 2048, dump.end(), seed.end() - 2048);
    return seed;
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray Bytes(const std::vector<std::uint8_t>& v) {
    return QByteArray(reinterpret_cast<const char*>(v.data()), static_cast<qsizetype>(v.size()));
}

struct Station {
    const char* name;
    bool portWorkers;
    std::vector<int> ports;  // the meters it reaches
    bool namesItsPorts;      // [Station] Ports; else its [Ports] map says them (server only)
};

// A: workers on COM1 and COM2; B and D: the one thread, both reaching meter 3; C: workers on
// COM2 (meter 2, reached from A too) and COM4.
const Station kStations[] = {
    {"A", true, {1, 2}, true},
    {"B", false, {3}, true},
    {"C", true, {2, 4}, true},
    {"D", false, {3}, false},
};

class StationsTest : public ::testing::TestWithParam<Backend> {
  protected:
    void SetUp() override {
        if (GetParam() == Backend::Postgres && qEnvironmentVariableIsEmpty("GATHOR_TEST_PG_PORT"))
            GTEST_SKIP() << "no PostgreSQL server: run gathor/core/tests/with_postgres.sh";
        schema = QStringLiteral("t_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        for (int port = 1; port <= kMeters; ++port) dumps[port] = MeterDump(port);
    }
    void TearDown() override {
        for (auto& controller : controllers) {
            controller->terminate();
            controller->waitForFinished(5000);
        }
        if (GetParam() == Backend::Postgres && !HasFailure()) {
            QSqlQuery q(Database());
            q.exec(QStringLiteral("DROP SCHEMA \"") + schema + QStringLiteral("\" CASCADE"));
        }
        if (QSqlDatabase::contains(QStringLiteral("stations"))) {
            QSqlDatabase::database(QStringLiteral("stations")).close();
            QSqlDatabase::removeDatabase(QStringLiteral("stations"));
        }
    }

    // A controller process serving the meter on `port`; its pseudo-terminal.
    QString StartController(int port) {
        const QString dumpFile = dir.filePath(QStringLiteral("meter%1.bin").arg(port));
        if (!QFile::exists(dumpFile)) {
            EXPECT_TRUE(WriteFile(dumpFile, Bytes(dumps[port])));
        }
        auto controller = std::make_unique<QProcess>();
        controller->start(CTRLSIM_PATH, {"--dump", dumpFile});
        EXPECT_TRUE(controller->waitForReadyRead(10000));
        const QString slave = QString::fromUtf8(controller->readLine()).trimmed();
        EXPECT_TRUE(slave.startsWith(QStringLiteral("/dev/"))) << slave.toStdString();
        controllers.push_back(std::move(controller));
        return slave;
    }

    QByteArray DatabaseSection() const {
        if (GetParam() == Backend::Sqlite)
            return "[Database]\r\nFile=" + dir.filePath("shared.db").toUtf8() + "\r\n";
        return "[Database]\r\nDriver=PostgreSQL\r\nHost=" +
               qgetenv("GATHOR_TEST_PG_HOST").append("\r\nPort=") +
               qgetenv("GATHOR_TEST_PG_PORT").append("\r\nName=") +
               qgetenv("GATHOR_TEST_PG_DB").append("\r\nUser=") +
               qgetenv("GATHOR_TEST_PG_USER").append("\r\nSchema=") + schema.toUtf8() + "\r\n";
    }

    // A folder of its own with gathor.ini: the database, the timings (`workers`: one per
    // port) and the other sections.
    QString WriteIni(const QString& folder, bool workers, const QByteArray& sections) {
        QDir().mkpath(dir.filePath(folder));
        const QString ini = dir.filePath(folder + QStringLiteral("/gathor.ini"));
        const QByteArray timings =
            "[Timings]\r\nSerialTimeout=200\r\nPortWorkers=" + QByteArray(workers ? "1" : "0") +
            "\r\n";
        EXPECT_TRUE(WriteFile(ini, DatabaseSection() + timings + sections));
        return ini;
    }

    int Cli(const QString& ini, const QStringList& args, QString* err = nullptr) {
        QProcess p;
        p.start(GATHOR_CLI, QStringList{"--ini", ini} + args);
        EXPECT_TRUE(p.waitForFinished(60000));
        if (err) *err = QString::fromUtf8(p.readAllStandardError());
        return p.exitCode();
    }

    // Every meter in the list, each on its own port, from the station "seed".
    void SeedMeters() {
        for (int port = 1; port <= kMeters; ++port) {
            const QString seed = dir.filePath(QStringLiteral("seed%1.bin").arg(port));
            ASSERT_TRUE(WriteFile(seed, Bytes(SeedDump(dumps[port]))));
            const QString ini = WriteIni(QStringLiteral("seed"), false,
                                         "[Serial]\r\nPort=" + QByteArray::number(port) +
                                             "\r\nBaud=5\r\n"
                                             "[Station]\r\nName=seed\r\n");
            QString err;
            ASSERT_EQ(Cli(ini, {"import", seed}, &err), 0) << err.toStdString();
        }
    }

    QSqlDatabase Database() {
        if (QSqlDatabase::contains(QStringLiteral("stations")))
            return QSqlDatabase::database(QStringLiteral("stations"));
        QSqlDatabase db;
        if (GetParam() == Backend::Sqlite) {
            db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("stations"));
            db.setDatabaseName(dir.filePath("shared.db"));
        } else {
            db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("stations"));
            db.setHostName(qEnvironmentVariable("GATHOR_TEST_PG_HOST"));
            db.setPort(qEnvironmentVariableIntValue("GATHOR_TEST_PG_PORT"));
            db.setDatabaseName(qEnvironmentVariable("GATHOR_TEST_PG_DB"));
            db.setUserName(qEnvironmentVariable("GATHOR_TEST_PG_USER"));
        }
        EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
        if (GetParam() == Backend::Postgres) {
            QSqlQuery(db).exec(QStringLiteral("SET client_min_messages TO WARNING"));
            QSqlQuery(db).exec(QStringLiteral("SET search_path TO \"") + schema + u'"');
        }
        return db;
    }

    // Column 0 of every row of `sql`.
    std::vector<QString> Column(const QString& sql) {
        QSqlQuery q(Database());
        EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        std::vector<QString> values;
        while (q.next()) values.push_back(q.value(0).toString());
        return values;
    }

    QTemporaryDir dir;
    QString schema;
    std::map<int, std::vector<std::uint8_t>> dumps;
    std::vector<std::unique_ptr<QProcess>> controllers;
};

TEST_P(StationsTest, FourStationsStoreEveryServedRecordExactlyOnce) {
    const bool server = GetParam() == Backend::Postgres;
    SeedMeters();
    std::vector<QString> inis;
    for (const Station& station : kStations) {
        QByteArray sections = "[Station]\r\nName=" + QByteArray(station.name) + "\r\n";
        QStringList ownPorts;
        for (int port : station.ports) ownPorts << QStringLiteral("COM%1").arg(port);
        if (station.namesItsPorts || !server) sections += "Ports=" + ownPorts.join(", ").toUtf8();
        sections += "\r\n[Ports]\r\n";
        for (int port : station.ports)
            sections +=
                "COM" + QByteArray::number(port) + "=" + StartController(port).toUtf8() + "\r\n";
        inis.push_back(WriteIni(QString::fromLatin1(station.name), station.portWorkers, sections));
    }

    std::vector<std::unique_ptr<QProcess>> running;
    for (const QString& ini : inis) {
        running.push_back(std::make_unique<QProcess>());
        running.back()->start(GATHOR_CLI,
                              {"--ini", ini, "auto", "--for", QString::number(kPollSeconds)});
    }
    std::map<QString, QString> logs;  // by station
    for (std::size_t i = 0; i < running.size(); ++i) {
        QProcess& p = *running[i];
        ASSERT_TRUE(p.waitForFinished((kPollSeconds + 30) * 1000));
        const QString name = QString::fromLatin1(kStations[i].name);
        logs[name] = QString::fromUtf8(p.readAllStandardError());
        EXPECT_EQ(p.exitCode(), 0) << logs[name].toStdString();
        EXPECT_FALSE(logs[name].contains(QStringLiteral("Ошибка")) ||
                     logs[name].contains(QStringLiteral("!!!")))
            << logs[name].toStdString();
        EXPECT_TRUE(logs[name].contains(QStringLiteral("Автоматический опрос остановлен")));
    }

    // Each station polled the meters on its ports and no others; the workers said the port.
    for (const Station& station : kStations) {
        const QString& log = logs[QString::fromLatin1(station.name)];
        for (int port = 1; port <= kMeters; ++port) {
            const bool own =
                std::find(station.ports.begin(), station.ports.end(), port) != station.ports.end();
            const QString polled = QStringLiteral("Опрос прибора №") + MeterId(port);
            EXPECT_EQ(log.contains(polled), own) << station.name << " " << port;
            if (own && station.portWorkers) {
                EXPECT_TRUE(log.contains(QStringLiteral("[COM%1] ").arg(port) + polled))
                    << station.name << " " << port;
            }
        }
    }

    for (int port = 1; port <= kMeters; ++port) {
        SCOPED_TRACE(port);
        const QString table = u'"' + MeterId(port) + QStringLiteral("_S\"");
        const std::vector<QString> stored =
            Column(QStringLiteral("SELECT CAST(\"Date\" AS TEXT) FROM ") + table +
                   QStringLiteral(" ORDER BY \"Date\""));
        const std::set<QString> distinct(stored.begin(), stored.end());
        EXPECT_EQ(distinct.size(), stored.size());      // nothing twice
        EXPECT_EQ(distinct, ServedHours(dumps[port]));  // nothing lost, nothing else
        const QString current = u'"' + MeterId(port) + QStringLiteral("_T\"");
        EXPECT_EQ(
            Column(QStringLiteral("SELECT COUNT(*) - COUNT(DISTINCT \"Date\") FROM ") + current),
            std::vector<QString>{"0"});
    }
    // Every meter once in the list, with the station that stored it last.
    const std::vector<QString> stations =
        Column(QStringLiteral("SELECT \"Station\" FROM \"Devices\" ORDER BY \"DeviceID\""));
    ASSERT_EQ(stations.size(), static_cast<std::size_t>(kMeters));
    EXPECT_EQ(stations[0], QStringLiteral("A"));
    EXPECT_TRUE(stations[1] == QStringLiteral("A") || stations[1] == QStringLiteral("C"));
    EXPECT_TRUE(stations[2] == QStringLiteral("B") || stations[2] == QStringLiteral("D"));
    EXPECT_EQ(stations[3], QStringLiteral("C"));
}

INSTANTIATE_TEST_SUITE_P(Backends, StationsTest,
                         ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto& info) {
                             return info.param == Backend::Sqlite ? "SQLite" : "PostgreSQL";
                         });

}  // namespace

#endif
