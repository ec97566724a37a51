// The main window on a real pseudo-terminal: metersim serves it, [Ports] maps COM2 there, and
// the real clock paces the exchange.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include "teplix/link/termios_line.h"
#include "teplix/shell/tests/main_frame_fixture.h"
#include "teplix/shell/ui/main_frame.h"
#include "teplix/stats/ui/stat_frame.h"

namespace teplix::testing {
namespace {

class MeterProcess {
  public:
    explicit MeterProcess(const QStringList& arguments) {
        process_.start(METERSIM, arguments);
        while (!process_.canReadLine() && process_.waitForReadyRead(10000)) {
        }
        path_ = QString::fromUtf8(process_.readLine()).trimmed();
    }
    ~MeterProcess() {
        process_.terminate();
        process_.waitForFinished(5000);
    }
    const QString& Path() const { return path_; }

  private:
    QProcess process_;
    QString path_;
};

TEST(MainFramePty, StatisticsAndTechnicalInformationFromMetersim) {
    MeterProcess meter({"--type", "1", "--days", "2", "--start", "2026-11-01", "--unpaced"});
    ASSERT_TRUE(meter.Path().startsWith("/dev/")) << meter.Path().toStdString();

    QTemporaryDir dir;
    const QString ini = dir.filePath("teplix.ini");
    QSettings(ini, QSettings::IniFormat).setValue("Ports/COM2", meter.Path());
    const auto openSettings = [ini] {
        return std::make_unique<QSettings>(ini, QSettings::IniFormat);
    };
    SystemClock clock;
    TermiosLineOpener opener(ReadPortMapping(*openSettings()), clock);
    SettingsStore settings;
    settings.programFolder = TG_SOURCE_DIR "/teplix/";
    RecordingMessages messages;
    ScriptedFiles files;
    CMainFrame frame(settings, {&opener, &clock, openSettings, &messages, &files});
    frame.Core().Chains().SetOutputDir(dir.path().toStdString());
    frame.show();
    ASSERT_TRUE(frame.Core().Ports().PortOpen());
    EXPECT_EQ(frame.PaneText(1), "COM2");

    const auto waitIdle = [&] {
        QElapsedTimer timer;
        timer.start();
        while ((frame.Core().Chains().Busy() || frame.Core().Chains().WorkerRunning()) &&
               timer.elapsed() < 60000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    };
    AnswerNextModal(Accept);
    frame.Action(cmd_id::kReadStatistics)->trigger();
    waitIdle();
    ASSERT_TRUE(messages.shown.empty()) << messages.shown.front().text;
    auto* stats = qobject_cast<CStatFrame*>(frame.Area()->currentSubWindow());
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(stats->Document()->Count(), 2u * 24 + 1);

    frame.Action(cmd_id::kReadTechInfo)->trigger();
    waitIdle();
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(frame.ActiveKind(), ChildKind::TechInfo);
}

}  // namespace
}  // namespace teplix::testing
