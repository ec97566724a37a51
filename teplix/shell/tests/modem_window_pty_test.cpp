// The device list and the modem commands through the main window against modemsim with a
// meter behind it on a real pseudo-terminal; the window's waits run on a clock 20 times faster.
#include <gtest/gtest.h>

#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>

#include "teplix/link/termios_line.h"
#include "teplix/link/tests/scaled_clock.h"
#include "teplix/link/tests/sim_process.h"
#include "teplix/shell/tests/main_frame_fixture.h"
#include "teplix/shell/ui/all_settings_frame.h"
#include "teplix/shell/ui/main_frame.h"

namespace teplix::testing {
namespace {

TEST(ModemWindowPty, ARowChosenFromTheListThenStatisticsAndCurrentValuesByModem) {
    QTemporaryDir dir;
    SimProcess modem(MODEMSIM,
                     {"--dial-delay-ms", "100", "--meter", "--type", "1", "--days", "2", "--start",
                      "2026-11-01", "--unpaced"},
                     dir.path());
    ASSERT_TRUE(modem.SlavePath().startsWith("/dev/")) << modem.SlavePath().toStdString();
    for (const char* reports : {"reports", "reports1"})
        ASSERT_TRUE(
            QFile::link(QString(TG_SOURCE_DIR "/teplix/") + reports, dir.filePath(reports)));
    // The modem's meter is row 2 of the list, on COM5.
    QFile devices(dir.filePath("devices.ini"));
    ASSERT_TRUE(devices.open(QIODevice::WriteOnly));
    devices.write(
        "[N_TS]\r\n1=1\r\n2=2\r\n[PORT]\r\n1=COM1\r\n2=COM5\r\n[SPEED]\r\n2=9600\r\n[N_ADDR]\r\n"
        "2=0\r\n[ADDR_WAY]\r\n2=PC\r\n[PHONE]\r\n2=5550101\r\n[DIALING]\r\n2=\xD2\xEE\xED\xEE"
        "\xE2\xFB\xE9\r\n");
    devices.close();

    const QString ini = dir.filePath("teplix.ini");
    QSettings(ini, QSettings::IniFormat).setValue("Ports/COM5", modem.SlavePath());
    const auto openSettings = [ini] {
        return std::make_unique<QSettings>(ini, QSettings::IniFormat);
    };
    SystemClock lineClock;
    ScaledClock clock(20);
    TermiosLineOpener opener(ReadPortMapping(*openSettings()), lineClock);
    SettingsStore settings;
    settings.programFolder = (dir.path() + "/").toStdString();
    RecordingMessages messages;
    ScriptedFiles files;
    CMainFrame frame(settings, {&opener, &clock, openSettings, &messages, &files});
    frame.Core().Chains().SetOutputDir(dir.path().toStdString());
    frame.show();
    messages.shown.clear();  // COM2 of a first start does not open here

    frame.Action(cmd_id::kDeviceList)->trigger();
    auto* list = qobject_cast<CAllSettingsFrame*>(frame.Area()->currentSubWindow());
    ASSERT_NE(list, nullptr);
    list->Form()->Table()->selectRow(1);
    list->Form()->ChooseButton()->click();
    ASSERT_TRUE(messages.shown.empty()) << messages.shown.front().text;
    EXPECT_EQ(frame.PaneText(1), "COM5");
    EXPECT_EQ(settings.telNomer, "5550101");
    EXPECT_FALSE(settings.pulseDialing);

    const auto waitIdle = [&] {
        QElapsedTimer timer;
        timer.start();
        while ((frame.Core().Chains().Busy() || frame.Core().Chains().WorkerRunning()) &&
               timer.elapsed() < 60000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    };
    AnswerNextModal(Accept);  // "Всё"
    frame.Action(cmd_id::kModemStatistics)->trigger();
    waitIdle();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text.rfind("ATDT 5550101\r\r\nCONNECT 9600\r\n\nПараметры: ", 0),
              0u);
    EXPECT_EQ(frame.ActiveKind(), ChildKind::Statistics);

    frame.Action(cmd_id::kModemCurrent)->trigger();
    waitIdle();
    EXPECT_EQ(frame.ActiveKind(), ChildKind::Current);
}

}  // namespace
}  // namespace teplix::testing
