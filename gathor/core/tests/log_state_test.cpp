#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>

#include "gathor/core/message_log.h"
#include "gathor/core/operating_state.h"

namespace gathor {
namespace {

using namespace std::chrono_literals;

struct RecordingDisplay final : LogDisplay {
    void LineAdded(const QString& line) override { events.append(QStringLiteral("line ") + line); }
    void Cleared() override { events.append(QStringLiteral("clear")); }
    void ProcessMessages() override { events.append(QStringLiteral("process")); }
    QStringList events;
};

class LogTest : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    VirtualClock clock{{2026, 3, 7, 9, 5, 0}};
    MessageLog log{clock, dir.path()};
    QStringList LogFiles() const {
        return QDir(dir.filePath("logs")).entryList(QDir::Files, QDir::Name);
    }
};

TEST_F(LogTest, LineFormatAndDisplayOrder) {
    RecordingDisplay display;
    log.AddDisplay(&display);
    log.LogLine(QStringLiteral("Опрос устройства..."));
    log.LogLine(std::string(">>>GETBUF 0"));  // through the link's sink interface
    EXPECT_EQ(log.Lines(),
              QStringList({QStringLiteral("[07.03.2026 09:05:00]  Опрос устройства..."),
                           QStringLiteral("[07.03.2026 09:05:00]  >>>GETBUF 0")}));
    EXPECT_EQ(display.events.mid(0, 2),
              QStringList({QStringLiteral("line ") + log.Lines()[0], "process"}));
    log.ClearLog();
    EXPECT_TRUE(log.Lines().isEmpty());
    EXPECT_EQ(display.events.last(), QStringLiteral("clear"));
}

TEST_F(LogTest, AutoSaveEveryTenthTickThenClears) {
    Settings s;  // AutoSave on, interval 10, ClearOnSave on
    log.LogLine(QStringLiteral("первая"));
    for (int tick = 1; tick <= 9; ++tick) {
        clock.Advance(60s);
        EXPECT_FALSE(log.MinuteTick(s).saved) << tick;
    }
    EXPECT_TRUE(LogFiles().isEmpty());
    clock.Advance(60s);
    const LogSaveResult r = log.MinuteTick(s);
    ASSERT_TRUE(r.saved) << r.error.toStdString();
    EXPECT_EQ(LogFiles(), QStringList({"logfile-autosave-2026-03-07@09-15.log"}));
    QFile f(r.path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), QStringLiteral("[07.03.2026 09:05:00]  первая\n"));
    EXPECT_TRUE(log.Lines().isEmpty());
    EXPECT_EQ(log.MinutesSinceAutoSave(), 0);

    // Ten more ticks save again, one minute stamp per file.
    for (int tick = 1; tick <= 10; ++tick) {
        clock.Advance(60s);
        log.MinuteTick(s);
    }
    EXPECT_EQ(LogFiles().size(), 2);
}

TEST_F(LogTest, AutoSaveSettingsKeepOrSkip) {
    Settings keep;
    keep.clearOnSave = false;
    keep.autoSaveInterval = 2;
    log.LogLine(QStringLiteral("строка"));
    log.MinuteTick(keep);
    EXPECT_TRUE(log.MinuteTick(keep).saved);
    EXPECT_EQ(log.Lines().size(), 1);

    Settings off;
    off.autoSave = false;
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(log.MinuteTick(off).saved);
    EXPECT_EQ(log.MinutesSinceAutoSave(), 0);
}

TEST_F(LogTest, FailedAutoSaveKeepsTheLines) {
    QFile blocker(dir.filePath("logs"));  // a file where the folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Settings s;
    s.autoSaveInterval = 1;
    log.LogLine(QStringLiteral("важное"));
    const LogSaveResult r = log.MinuteTick(s);
    EXPECT_FALSE(r.saved);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_EQ(log.Lines().size(), 1);
}

TEST_F(LogTest, ExitLogIsAlwaysWrittenEvenWhenEmptyOrAutoSaveIsOff) {
    const LogSaveResult r = log.SaveExitLog();
    ASSERT_TRUE(r.saved);
    EXPECT_EQ(LogFiles(), QStringList({"logfile-autosave-exit-2026-03-07@09-05.log"}));
    EXPECT_EQ(log.ProposedSaveName(), QStringLiteral("logfile-2026-03-07@09-05.log"));

    // A second program run within the same minute keeps the first run's lines.
    log.LogLine(QStringLiteral("второй запуск"));
    ASSERT_TRUE(log.SaveExitLog().saved);
    log.ClearLog();
    log.LogLine(QStringLiteral("третий"));
    ASSERT_TRUE(log.SaveExitLog().saved);
    QFile f(r.path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()),
              QStringLiteral("[07.03.2026 09:05:00]  второй запуск\n"
                             "[07.03.2026 09:05:00]  третий\n"));
}

// A pipe under the log's name is neither read (it would block) nor replaced.
TEST_F(LogTest, ExitLogRefusesAPipeUnderItsName) {
    ASSERT_TRUE(QDir().mkpath(dir.filePath("logs")));
    const QString pipe = dir.filePath("logs/logfile-autosave-exit-2026-03-07@09-05.log");
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    log.LogLine(QStringLiteral("строка"));
    const LogSaveResult r = log.SaveExitLog();
    EXPECT_FALSE(r.saved);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_FALSE(QFileInfo(pipe).isFile());
    EXPECT_EQ(log.Lines().size(), 1);
}

TEST_F(LogTest, SaveLogToAnUnwritablePathFails) {
    QString error;
    EXPECT_FALSE(log.SaveLog(dir.filePath("no/such/folder/x.log"), &error));
    EXPECT_FALSE(error.isEmpty());
}

struct RecordingView final : ControlView {
    void Apply(const ControlChanges& c) override { applied.push_back(c); }
    void ProcessMessages() override { ++processed; }
    std::vector<ControlChanges> applied;
    int processed = 0;
};

bool Has(const ControlChanges& changes, Control c, ControlProperty p, bool value) {
    return std::any_of(changes.begin(), changes.end(), [&](const ControlChange& x) {
        return x.control == c && x.property == p && x.value == value;
    });
}

bool Touches(const ControlChanges& changes, Control c) {
    return std::any_of(changes.begin(), changes.end(),
                       [&](const ControlChange& x) { return x.control == c; });
}

TEST(OperatingStateTest, BusyAndIdleFlipTheSessionControlsAndRestoreSavedSettings) {
    Settings s;
    s.port = 2;
    s.baud = 1;
    s.init = QStringLiteral("ATZ");
    s.phone = QStringLiteral("555");
    RecordingView view;
    OperatingState state(s, &view);
    state.Flags().abortRequested = true;
    state.Flags().autoRunning = true;

    state.ReplaceManualSettings({3, 4, true, true, QString(), QStringLiteral("777")});
    EXPECT_EQ(s.port, 3);
    EXPECT_TRUE(s.init.isEmpty());

    const ControlChanges busy = state.SetBusyState();
    EXPECT_TRUE(state.Flags().manualRunning);
    EXPECT_FALSE(state.Flags().autoRunning);
    EXPECT_FALSE(state.Flags().abortRequested);
    const Control locked[] = {
        Control::ImportButton,       Control::ImportMenu,       Control::ManualPollButton,
        Control::IntervalReadButton, Control::AutoStartToggle,  Control::AutoStopToggle,
        Control::TerminalButton,     Control::TerminalMenu,     Control::ModemInitMenu,
        Control::DevicePollButton,   Control::DeviceReadButton, Control::ManualPollMenu,
        Control::IntervalReadMenu,   Control::ServiceMenu};
    for (Control c : locked) EXPECT_TRUE(Has(busy, c, ControlProperty::Enabled, false)) << int(c);
    EXPECT_TRUE(Has(busy, Control::StopButton, ControlProperty::Enabled, true));
    EXPECT_TRUE(Has(busy, Control::StopMenu, ControlProperty::Enabled, true));
    EXPECT_FALSE(Touches(busy, Control::DeviceAddButton));  // editing the list stays possible

    const ControlChanges idle = state.SetIdleState();
    for (Control c : locked) EXPECT_TRUE(Has(idle, c, ControlProperty::Enabled, true)) << int(c);
    EXPECT_TRUE(Has(idle, Control::StopButton, ControlProperty::Enabled, false));
    EXPECT_TRUE(Has(idle, Control::ProgressBar, ControlProperty::Visible, false));
    EXPECT_FALSE(state.Flags().manualRunning);
    EXPECT_FALSE(state.Flags().restorePending);
    EXPECT_EQ(s.port, 2);
    EXPECT_EQ(s.baud, 1);
    EXPECT_FALSE(s.useModem);
    EXPECT_EQ(s.init, QStringLiteral("ATZ"));
    EXPECT_EQ(s.phone, QStringLiteral("555"));

    ASSERT_EQ(view.applied.size(), 2u);
    EXPECT_EQ(view.applied[0], busy);
    EXPECT_EQ(view.processed, 2);

    // Without a pending restore the idle switch leaves the settings alone.
    s.port = 9;
    state.SetIdleState();
    EXPECT_EQ(s.port, 9);
}

TEST(OperatingStateTest, AutomaticStatesLockEditingAndShowTheBusyPicture) {
    Settings s;
    OperatingState state(s);
    state.Flags().manualRunning = true;
    const ControlChanges running = state.SetAutoRunningState();
    EXPECT_TRUE(state.Flags().autoRunning);
    EXPECT_FALSE(state.Flags().manualRunning);
    const Control locked[] = {
        Control::ImportButton,       Control::ImportMenu,        Control::ManualPollButton,
        Control::IntervalReadButton, Control::TerminalButton,    Control::TerminalMenu,
        Control::ModemInitMenu,      Control::DeviceAddButton,   Control::DeviceDeleteButton,
        Control::DeviceEditButton,   Control::DevicePurgeButton, Control::DevicePollButton,
        Control::DeviceReadButton,   Control::ManualPollMenu,    Control::IntervalReadMenu,
        Control::ServiceMenu,        Control::StopButton,        Control::StopMenu};
    for (Control c : locked)
        EXPECT_TRUE(Has(running, c, ControlProperty::Enabled, false)) << int(c);
    EXPECT_FALSE(Touches(running, Control::AutoStopToggle));  // the stop toggle must stay usable
    EXPECT_TRUE(std::find(running.begin(), running.end(),
                          ControlChange{Control::BusyPicture, ControlProperty::Visible, true, 0}) !=
                running.end());

    const ControlChanges stopped = state.SetAutoStoppedState();
    EXPECT_FALSE(state.Flags().autoRunning);
    for (Control c : locked) {
        const bool stop = c == Control::StopButton || c == Control::StopMenu;
        EXPECT_TRUE(Has(stopped, c, ControlProperty::Enabled, !stop)) << int(c);
    }
    EXPECT_TRUE(Has(stopped, Control::ProgressBar, ControlProperty::Visible, false));
    EXPECT_TRUE(Has(stopped, Control::BusyPicture, ControlProperty::Visible, false));
}

TEST(OperatingStateTest, RememberQueryDaysClearsDoneFlags) {
    Settings s;
    OperatingState state(s);
    state.Flags().startDoneToday = state.Flags().stopDoneToday = true;
    state.RememberQueryDays(17);
    EXPECT_EQ(state.Flags().startDay, 17);
    EXPECT_EQ(state.Flags().stopDay, 17);
    EXPECT_FALSE(state.Flags().startDoneToday || state.Flags().stopDoneToday);
}

}  // namespace
}  // namespace gathor
