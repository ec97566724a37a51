// Automatic polling end to end in real time: the real port class on pseudo-terminals, two
// controllers on direct lines and one behind a simulated modem, stored into a real database.
#include <QTemporaryDir>

#include "gathor/core/auto_polling.h"
#include "gathor/link/termios_line.h"
#include "poll_fixture.h"
#include "sim/pty/pty_pump.h"

namespace gathor::test {
namespace {

struct PumpedController {
    explicit PumpedController(std::uint32_t number)
        : controller(sim::ControllerImage::Synthetic(number, {24, 11, 5, 13}, 300)),
          pump(controller) {
        pump.Start();
    }
    sim::ControllerSim controller;
    sim::PtyPump pump;
};

TEST(PtyPolling, ThreeControllersOneBehindAModemEndUpInTheDatabase) {
    PumpedController first(101), second(102);
    sim::ControllerSim remote(sim::ControllerImage::Synthetic(103, {24, 11, 5, 13}, 300));
    sim::ModemSim modem;
    modem.Settings().dialDelayUs = 300'000;
    modem.Attach(&remote);
    sim::PtyPump modemPump(modem);
    modemPump.Start();

    SystemClock clock;
    TermiosLineOpener opener;
    ComPortResolver resolver;
    resolver.Map(1, first.pump.SlavePath());
    resolver.Map(2, second.pump.SlavePath());
    resolver.Map(3, modemPump.SlavePath());
    DirectDispatcher dispatcher;

    TestDatabase store(clock);
    DeviceDatabase& db = store.db;
    ASSERT_TRUE(db.IsOpen());
    for (const char* id : {"000101", "000102", "000103"}) {
        DeviceRow row;
        row.deviceId = row.tableName = QString::fromLatin1(id);
        row.port = QStringLiteral("COM%1").arg(id[5]);
        row.baud = QStringLiteral("115200");
        row.linkType = id[5] == '3' ? QStringLiteral("MODEM") : QStringLiteral("SERIAL");
        row.phone = QStringLiteral("5550103");
        ASSERT_TRUE(db.AddDevice(row).ok);
    }

    Settings settings;
    settings.serialTimeout = 200;  // a pseudo-terminal answers at once
    settings.modemTimeout = 500;
    settings.threadInterval = 1;  // one second between cycles keeps the test short
    OperatingState state(settings);
    StandardSessionHost host(store.log, store.messages, db, settings,
                             store.dir.path().toStdString());
    std::vector<std::uint8_t> buffer(kImageBufferSize, 0);
    AutoPolling automatic({opener, resolver, clock, dispatcher}, dispatcher, settings, state, host,
                          db, buffer);
    automatic.SetStartSuspended(true);
    automatic.Start();
    ASSERT_TRUE(automatic.Running());
    for (int cycle = 0; cycle < 3; ++cycle) ASSERT_TRUE(automatic.Thread()->Cycle());
    automatic.Stop();

    for (const char* id : {"000101", "000102", "000103"}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(db.RowCount(QString::fromLatin1(id) + QStringLiteral("_S")).value_or(0), 48);
        EXPECT_EQ(db.RowCount(QString::fromLatin1(id) + QStringLiteral("_T")).value_or(0), 1);
        const auto row = db.FindDevice(QString::fromLatin1(id));
        ASSERT_TRUE(row);
        EXPECT_TRUE(row->lastChecked);
    }
    modemPump.WithDevice([&](sim::LineDevice&) {
        EXPECT_EQ(modem.Dialled(), std::vector<std::string>{"5550103"});
        EXPECT_EQ(modem.CurrentState(), sim::ModemSim::State::Command);  // hung up
    });
    EXPECT_TRUE(store.messages.shown.empty());
    EXPECT_FALSE(state.Flags().autoRunning);
}

}  // namespace
}  // namespace gathor::test
