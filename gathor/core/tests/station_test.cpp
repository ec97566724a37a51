// A polling station among several on one database: the ports it polls, its name, and the
// station kept with every meter it stores.
#include "gathor/core/station.h"

#include <QSqlQuery>

#include "db_fixture.h"

namespace gathor::test {
namespace {

DeviceRow RowOn(const char* id, const char* port) {
    DeviceRow row;
    row.deviceId = row.tableName = QString::fromUtf8(id);
    row.port = QString::fromUtf8(port);
    return row;
}

TEST(StationPorts, NamedPortsElseMappedPortsOnAServerElseEveryPort) {
    ComPortResolver mapped;
    mapped.Map(2, "/dev/pts/4");
    mapped.Map(7, "/dev/ttyUSB0");
    const ComPortResolver unmapped;
    struct Case {
        const char* name;
        const char* ports;  // [Station] Ports
        const ComPortResolver& resolver;
        bool server;
        std::optional<std::set<int>> expected;
        QStringList refused;
    };
    const Case cases[] = {
        {"named, any spelling and separator",
         "COM1, com5;9  COM12",
         mapped,
         true,
         std::set<int>{1, 5, 9, 12},
         {}},
        {"named wins over [Ports]", "COM3", mapped, false, std::set<int>{3}, {}},
        {"bad items are told and left out",
         "COM1,LPT1,COM300,-2",
         unmapped,
         true,
         std::set<int>{1},
         {"LPT1", "COM300", "-2"}},
        {"nothing valid polls nothing", "USB", mapped, true, std::set<int>{}, {"USB"}},
        {"[Ports] on a server", "", mapped, true, std::set<int>{2, 7}, {}},
        {"[Ports] on a file of its own", "", mapped, false, std::nullopt, {}},
        {"nothing mapped on a server", " ", unmapped, true, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings settings;
        settings.stationPorts = QString::fromUtf8(c.ports);
        const StationPorts station = StationPortsOf(settings, c.resolver, c.server);
        EXPECT_EQ(station.ports, c.expected);
        EXPECT_EQ(station.refused, c.refused);
    }
}

TEST(StationPorts, ChoosesTheMetersOnItsPortsInListOrder) {
    StationPorts station;
    const std::vector<DeviceRow> rows = {RowOn("A", "COM2"), RowOn("B", "com7"), RowOn("C", "COM3"),
                                         RowOn("D", "USB"), RowOn("E", "COM02")};
    EXPECT_EQ(StationRows(rows, station).size(), 5u);  // every port: every row, bad ones too
    station.ports = std::set<int>{7, 2};
    std::vector<QString> ids;
    for (const DeviceRow& row : StationRows(rows, station)) ids.push_back(row.deviceId);
    EXPECT_EQ(ids, (std::vector<QString>{"A", "B", "E"}));
    EXPECT_EQ(station.Describe(), QStringLiteral("COM2, COM7"));
}

TEST(StationName, TheSettingElseTheHostName) {
    Settings settings;
    settings.stationName = QStringLiteral("  Котельная-2 ");
    EXPECT_EQ(StationNameOf(settings), QStringLiteral("Котельная-2"));
    settings.stationName.clear();
    EXPECT_FALSE(StationNameOf(settings).isEmpty());
}

class StationColumnTest : public DbTest {};

TEST_P(StationColumnTest, EveryStoreKeepsTheStationThatMadeIt) {
    DeviceRow typed = RowOn("000123", "COM1");
    ASSERT_TRUE(db->AddDevice(typed).ok);
    EXPECT_TRUE(db->FindDevice("000123")->station.isEmpty());  // nobody has stored it yet

    settings.stationName = QStringLiteral("ПК-1");
    Store(PolledImage(123, clock.LocalNow(), {2026, 3, 1, 0, 0, 0}), ImageForm::Polled);
    Store(PolledImage(456, clock.LocalNow(), {2026, 3, 1, 0, 0, 0}), ImageForm::Polled);
    EXPECT_EQ(db->FindDevice("000123")->station, QStringLiteral("ПК-1"));
    EXPECT_EQ(db->FindDevice("000456")->station, QStringLiteral("ПК-1"));  // made by the store

    settings.stationName = QStringLiteral("ПК-2");
    Store(PolledImage(123, clock.LocalNow(), {2026, 3, 1, 0, 0, 0}), ImageForm::Polled);
    EXPECT_EQ(db->FindDevice("000123")->station, QStringLiteral("ПК-2"));
    EXPECT_EQ(db->FindDevice("000456")->station, QStringLiteral("ПК-1"));
    EXPECT_TRUE(LogTexts().filter(QStringLiteral("Ошибка")).isEmpty());
}

TEST_P(StationColumnTest, ADatabaseWithoutTheColumnGetsItAndKeepsItsMeters) {
    ASSERT_TRUE(db->AddDevice(RowOn("000123", "COM1")).ok);
    {
        QSqlQuery q(db->Connection());
        ASSERT_TRUE(q.exec(QStringLiteral("ALTER TABLE \"Devices\" DROP COLUMN \"Station\"")))
            << SqlErrorText(q.lastError()).toStdString();
    }
    Reopen();
    ASSERT_TRUE(db->FindDevice("000123"));
    settings.stationName = QStringLiteral("ПК-1");
    Store(PolledImage(123, clock.LocalNow(), {2026, 3, 1, 0, 0, 0}), ImageForm::Polled);
    EXPECT_EQ(db->FindDevice("000123")->station, QStringLiteral("ПК-1"));
    Reopen();  // the column is there now: nothing to add
    EXPECT_EQ(db->FindDevice("000123")->station, QStringLiteral("ПК-1"));
}

INSTANTIATE_TEST_SUITE_P(Backends, StationColumnTest,
                         ::testing::Values(DatabaseDriver::Sqlite, DatabaseDriver::Postgres),
                         BackendName);

}  // namespace
}  // namespace gathor::test
