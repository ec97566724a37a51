#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>
#include <chrono>
#include <set>
#include <thread>

#include "platform/testing/fake_serial_ports.h"
#include "platform/ui/port_choosers.h"
#include "teplix/current/ui/bin_view.h"
#include "teplix/shell/tests/main_frame_fixture.h"
#include "teplix/shell/ui/frame_dialogs.h"
#include "teplix/shell/ui/progress_window.h"
#include "teplix/shell/ui/qt_messages.h"
#include "teplix/stats/ui/stat_frame.h"

namespace teplix::testing {
namespace {

using namespace cmd_id;

CStatFrame* ActiveStatistics(CMainFrame& frame) {
    return qobject_cast<CStatFrame*>(frame.Area()->currentSubWindow());
}

void WriteFile(const QString& path, const sim::Bytes& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())),
              qint64(bytes.size()));
}

TEST_F(MainFrameTest, FirstStartWithEmptySettings) {
    CMainFrame& frame = Start();
    EXPECT_EQ(frame.geometry(), QRect(128, 80, 1024, 640));  // the middle eight tenths
    EXPECT_EQ(frame.PaneText(0), "Готово");
    EXPECT_EQ(frame.PaneText(1), "COM2");
    EXPECT_EQ(frame.PaneText(2), " 9600 бит/с");
    EXPECT_EQ(frame.PaneText(3), "Прибор:     0");
    EXPECT_TRUE(frame.Core().Ports().PortOpen());
    EXPECT_FALSE(frame.Core().Port().PalmMode());
    EXPECT_EQ(frame.MenuId(), 128);
    EXPECT_EQ(frame.windowTitle(), "Обмен данными с теплосчетчиком ЛУЧ-27Б");
    EXPECT_TRUE(frame.Action(kCom1 + 1)->isChecked());
    EXPECT_TRUE(frame.Action(kSpeed9600)->isChecked());
    EXPECT_TRUE(frame.Action(kPc)->isChecked());
    EXPECT_EQ(frame.Action(kReadStatistics)->toolTip(), "Статистика");
    EXPECT_EQ(frame.Action(kReadStatistics)->statusTip(), "Чтение статистики");
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(MainFrameTest, StatisticsFromTheToolBarEndInAModifiedStatisticsWindow) {
    CMainFrame& frame = Start();
    bool sawProgress = false;
    bool exchangeKeysGreyed = false;
    AnswerNextModal([&](QWidget* w) {
        // The range dialog comes while the chain holds the port: nothing else may start.
        sawProgress = frame.ProgressWindow()->isVisible();
        exchangeKeysGreyed = !frame.Action(kReadStatistics)->isEnabled() &&
                             !frame.Action(kMemoryDump)->isEnabled() &&
                             !frame.Action(kCom1)->isEnabled();
        EXPECT_EQ(w->objectName(), "dialog151");
        Accept(w);  // "Всё"
    });
    QWidget* button = frame.ToolBar()->widgetForAction(frame.Action(kReadStatistics));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    WaitIdle();
    EXPECT_TRUE(sawProgress);
    EXPECT_TRUE(exchangeKeysGreyed);
    EXPECT_TRUE(messages_.shown.empty()) << Texts().front();
    ASSERT_EQ(frame.ActiveKind(), ChildKind::Statistics);
    CStatFrame* stats = ActiveStatistics(frame);
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(stats->Document()->Count(), 30u * 24 + 1);
    EXPECT_TRUE(stats->Document()->IsModified());
    EXPECT_EQ(frame.MenuId(), 131);
    EXPECT_FALSE(frame.ProgressWindow()->isVisible());
    EXPECT_TRUE(frame.Action(kHourlyStatement)->isEnabled());
    EXPECT_TRUE(frame.Action(kReadStatistics)->isEnabled());
    EXPECT_EQ(frame.windowTitle(), "Обмен данными с теплосчетчиком ЛУЧ-27Б - Stat1");
}

TEST_F(MainFrameTest, RangeDialogRefusesAReversedRangeAndCancelEndsTheChain) {
    CMainFrame& frame = Start();
    AnswerNextModal([&](QWidget* w) {
        auto* range = static_cast<CRangeDialog*>(w);
        range->Range()->setChecked(true);
        range->From()->setDate(QDate(2026, 12, 1));
        range->To()->setDate(QDate(2026, 11, 1));
        range->accept();
        EXPECT_TRUE(range->isVisible());
        QWidget* focus = range->focusWidget();
        EXPECT_TRUE(focus == range->From() || range->From()->isAncestorOf(focus));
        range->reject();
    });
    Trigger(kReadStatistics);
    WaitIdle();
    EXPECT_EQ(Texts(), std::vector<std::string>{"Первая дата должна быть меньше второй."});
    EXPECT_EQ(frame.Area()->subWindowList().size(), 0);
    EXPECT_FALSE(frame.Core().Chains().Busy());
}

TEST_F(MainFrameTest, CurrentValuesAndTechnicalInformationFromTheMenus) {
    CMainFrame& frame = Start();
    Trigger(kReadCurrent);
    WaitIdle();
    EXPECT_EQ(Children(ChildKind::Current), 1);
    EXPECT_EQ(frame.MenuId(), 130);
    EXPECT_TRUE(frame.Action(kFilePrint)->isEnabled());
    Trigger(kReadTechInfo);
    WaitIdle();
    EXPECT_EQ(Children(ChildKind::TechInfo), 1);
    EXPECT_EQ(frame.MenuId(), 136);
    EXPECT_FALSE(frame.Action(kFilePrint)->isEnabled());
    EXPECT_TRUE(messages_.shown.empty()) << Texts().front();
}

TEST_F(MainFrameTest, CyclicReadingRefreshesOneWindowAndImportsGoThere) {
    CMainFrame& frame = Start();
    Trigger(kCyclicCurrent);
    WaitUntil([&] { return Children(ChildKind::Current) == 1; });
    EXPECT_TRUE(frame.Action(kCyclicCurrent)->isChecked());
    EXPECT_FALSE(frame.Action(kReadStatistics)->isEnabled());
    EXPECT_FALSE(frame.ProgressWindow()->isVisible());
    for (int tick = 0; tick < 2; ++tick) {
        frame.Core().OnCyclicTimer();
        WaitUntil([&] { return !frame.Core().Chains().WorkerRunning(); });
    }
    EXPECT_EQ(Children(ChildKind::Current), 1);

    // An import while cyclic reading runs goes into the refreshed window.
    const QString tmr = dir_.filePath("now.tmr");
    WriteFile(tmr, sim::TmrBytes(archive_));
    files_.answers = {tmr};
    Trigger(kImportCurrent);
    EXPECT_EQ(Children(ChildKind::Current), 1);

    // Closing the refreshed window ends cyclic reading at the next tick.
    frame.Area()->currentSubWindow()->close();
    QApplication::processEvents();
    frame.Core().OnCyclicTimer();
    WaitIdle();
    EXPECT_FALSE(frame.Core().Chains().Cyclic());
    EXPECT_FALSE(frame.Action(kCyclicCurrent)->isChecked());
    EXPECT_EQ(Children(ChildKind::Current), 0);
    EXPECT_TRUE(messages_.shown.empty()) << Texts().front();
}

TEST_F(MainFrameTest, CyclicReadingStopsOnTheSecondCommand) {
    CMainFrame& frame = Start();
    Trigger(kCyclicCurrent);
    WaitUntil([&] { return Children(ChildKind::Current) == 1; });
    Trigger(kCyclicCurrent);
    EXPECT_FALSE(frame.Core().Chains().Cyclic());
    EXPECT_FALSE(frame.Core().Chains().Busy());
    EXPECT_TRUE(frame.Action(kReadStatistics)->isEnabled());
}

TEST_F(MainFrameTest, ClosingTheProgressWindowCancelsWithoutADocumentOrMessage) {
    CMainFrame& frame = Start();
    AnswerNextModal([&](QWidget* w) {
        // The meter answers slowly enough for the user to close the window.
        opener_.last->onWrite = [](std::size_t) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        };
        Accept(w);
    });
    // Close the progress window as soon as the records are being read.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (frame.ProgressWindow()->Text()->text().startsWith("Чтение статистики")) {
            frame.ProgressWindow()->close();
            poll.stop();
        }
    });
    poll.start(1);
    Trigger(kReadStatistics);
    WaitIdle();
    EXPECT_EQ(Children(ChildKind::Statistics), 0);
    EXPECT_TRUE(messages_.shown.empty());
    EXPECT_FALSE(frame.ProgressWindow()->isVisible());
    EXPECT_TRUE(frame.Core().Chains().Records().empty());
}

TEST_F(MainFrameTest, SpeedDetectionAndSettingKeepPaneTwoTrue) {
    CMainFrame& frame = Start();
    // Cancel in the question changes only the PC side.
    messages_.answers = {MsgAnswer::Cancel};
    Trigger(kSpeed38400);
    EXPECT_EQ(frame.PaneText(2), "38400 бит/с");
    EXPECT_TRUE(frame.Action(kSpeed38400)->isChecked());
    // The meter still speaks 9600: detection finds it and the pane follows.
    Trigger(kDetectSpeed);
    WaitIdle();
    EXPECT_EQ(frame.PaneText(2), " 9600 бит/с");
    // OK writes the speed into the meter; both sides then run at 19200.
    Trigger(kSpeed19200);
    WaitIdle();
    EXPECT_EQ(frame.PaneText(2), "19200 бит/с");
    EXPECT_TRUE(frame.Action(kSpeed19200)->isChecked());
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Установить скорость в приборе?",
                                                 "Установить скорость в приборе?"}));
    Trigger(kReadTechInfo);
    WaitIdle();
    EXPECT_EQ(Children(ChildKind::TechInfo), 1);
}

TEST_F(MainFrameTest, MemoryDumpOnAltZero) {
    CMainFrame& frame = Start();
    QTest::keyClick(&frame, Qt::Key_0, Qt::AltModifier);
    WaitIdle(120000);
    EXPECT_TRUE(messages_.shown.empty()) << Texts().front();
    EXPECT_EQ(QFileInfo(dir_.filePath("memout.bin")).size(), 526336);
}

TEST_F(MainFrameTest, KeysOfExchangesDoNothingWhileOneRuns) {
    CMainFrame& frame = Start();
    AnswerNextModal([&](QWidget* w) {
        QTest::keyClick(&frame, Qt::Key_0, Qt::AltModifier);
        Accept(w);
    });
    Trigger(kReadStatistics);
    WaitIdle();
    EXPECT_FALSE(QFileInfo::exists(dir_.filePath("memout.bin")));
    EXPECT_EQ(Children(ChildKind::Statistics), 1);
}

TEST_F(MainFrameTest, PortChoiceDialogAndTheDotsItem) {
    CMainFrame& frame = Start();
    AnswerNextModal([&](QWidget* w) {
        EXPECT_EQ(w->objectName(), "dialog159");
        auto* edit = w->findChild<QLineEdit*>("edit1058");
        EXPECT_EQ(edit->text(), "0");
        edit->setText("256");
        Accept(w);
        EXPECT_TRUE(w->isVisible());  // refused, still open
        edit->setText("7");
        Accept(w);
    });
    Trigger(kChoosePort);
    EXPECT_EQ(Texts(), std::vector<std::string>{"Введите целое число от 0 до 255."});
    EXPECT_EQ(frame.PaneText(1), "COM7");
    EXPECT_EQ(frame.Action(kOtherPort)->text(), "COM7");
    EXPECT_TRUE(frame.Action(kOtherPort)->isChecked());
    for (int id = kCom1; id <= kCom4; ++id) EXPECT_FALSE(frame.Action(id)->isChecked());
    Trigger(kCom1);
    EXPECT_EQ(frame.PaneText(1), "COM1");
    EXPECT_EQ(frame.Action(kOtherPort)->text(), "  . . .");
    EXPECT_FALSE(frame.Action(kOtherPort)->isEnabled());
}

TEST_F(MainFrameTest, PortChoiceDialogListsThePresentPortsAndTheMenuNamesTheirDevices) {
    platform::testing::FakeSerialPorts fake;
    const std::string adapter = fake.Add(2, "FT232R USB UART", "FTDI");
    const std::string other = fake.Add(5);
    const std::string spare = fake.Add(200);
    // COM2 is the program's port, open (on the simulated line) and locked as it locks it.
    ASSERT_TRUE(fake.Hold(2) && fake.Hold(5));
    portResolver_ = fake.Resolver();
    sysClassTty_ = fake.SysClassTty();
    CMainFrame& frame = Start();
    ASSERT_TRUE(frame.Core().State().portOpen);
    ASSERT_EQ(frame.Core().State().portNumber, 2);

    // The menu of the port items asks for the ports as it opens.
    QMenu* portMenu = nullptr;
    for (QObject* o : frame.Action(kCom1)->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(o)) portMenu = menu;
    ASSERT_NE(portMenu, nullptr);
    emit portMenu->aboutToShow();
    const QString adapterHint = QString::fromStdString(
        adapter + "  FT232R USB UART (FTDI), USB 0403:6001  открыт этой программой");
    EXPECT_EQ(frame.Action(kCom1)->statusTip(), "Работа через порт COM1");
    EXPECT_EQ(frame.Action(kCom1 + 1)->statusTip(), "Работа через порт COM2: " + adapterHint);

    AnswerNextModal([&](QWidget* w) {
        const std::vector<std::pair<QString, QString>> rows = {
            {"COM2", adapterHint},
            {"COM5", QString::fromStdString(other + "  занят другой программой")},
            {"COM200", QString::fromStdString(spare + "  свободен")}};
        auto* list = w->findChild<platform::PresentPortList*>("portList");
        if (!list || list->count() != static_cast<int>(rows.size())) {
            ADD_FAILURE() << "the present ports are not listed";
            return Reject(w);
        }
        for (int i = 0; i < list->count(); ++i) {
            EXPECT_EQ(list->item(i)->text(), rows[i].first);
            EXPECT_EQ(list->item(i)->data(platform::kPortHintRole).toString(), rows[i].second);
        }
        auto* edit = w->findChild<QLineEdit*>("edit1058");
        const auto rowCentre = [list](int row) {
            return list->visualItemRect(list->item(row)).center();
        };
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowCentre(1));
        EXPECT_EQ(edit->text(), "5");
        EXPECT_TRUE(w->isVisible());
        // A double click (its first click, then the double) takes the port.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowCentre(2));
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rowCentre(2));
        if (w->isVisible()) {
            ADD_FAILURE() << "a double click does not take the port: "
                          << edit->text().toStdString();
            Reject(w);
        }
    });
    Trigger(kChoosePort);
    EXPECT_EQ(frame.PaneText(1), "COM200");
    EXPECT_TRUE(messages_.shown.empty()) << Texts().front();
}

TEST_F(MainFrameTest, AddressDialogRangeAndTheSubscriberNumber) {
    OpenSettings()->setValue("Settings/ABON_485", 1);
    CMainFrame& frame = Start();
    AnswerNextModal([&](QWidget* w) {
        EXPECT_EQ(w->objectName(), "dialog152");
        auto* edit = w->findChild<QLineEdit*>("edit1018");
        EXPECT_EQ(edit->selectedText(), "0");
        edit->setText("65536");
        Accept(w);
        EXPECT_TRUE(w->isVisible());
        edit->setText("57");
        Accept(w);
    });
    Trigger(kDeviceAddress);
    EXPECT_EQ(Texts(), std::vector<std::string>{"Введите целое число от 0 до 65535."});
    EXPECT_EQ(frame.PaneText(3), "Прибор:    57");
    EXPECT_EQ(frame.Core().Port().NetworkAddress(), 57);
    EXPECT_EQ(settings_.abonNum, 57);
    EXPECT_EQ(settings_.NetworkAddress(), 57);
}

TEST_F(MainFrameTest, PalmReopensThePortWithItsTimeouts) {
    CMainFrame& frame = Start();
    const int opens = opener_.opens;
    Trigger(kPalm);
    EXPECT_EQ(opener_.opens, opens + 1);
    EXPECT_EQ(opener_.last->Timeouts().readInterval, 1350u);
    EXPECT_EQ(frame.PaneText(3), "Palm:     0");
    EXPECT_TRUE(frame.Action(kPalm)->isChecked());
    EXPECT_FALSE(frame.Action(kPc)->isChecked());
    Trigger(kPc);
    EXPECT_EQ(opener_.last->Timeouts().readInterval, 50u);
    EXPECT_EQ(frame.PaneText(3), "Прибор:     0");
}

TEST_F(MainFrameTest, AFailedOpenIsReportedAndTheChosenPortIsRemembered) {
    opener_.missingPort = 3;
    CMainFrame& frame = Start();
    Trigger(kCom1 + 2);
    EXPECT_EQ(Texts(), std::vector<std::string>{"Ошибка открытия порта!"});
    EXPECT_EQ(frame.PaneText(1), "COM0");
    EXPECT_FALSE(frame.Action(kReadStatistics)->isEnabled());
    frame.Core().OnCommand(kReadStatistics);
    EXPECT_EQ(Texts().back(), "Порт не инициализирован!");
    frame.close();
    EXPECT_EQ(OpenSettings()->value("Port/COM").toInt(), 3);
}

TEST_F(MainFrameTest, StartWithAPortThatDoesNotOpenKeepsTheStoredPortAndSpeed) {
    OpenSettings()->setValue("Port/COM", 9);
    OpenSettings()->setValue("Port/BaudRate", 19200);
    opener_.missingPort = 9;
    CMainFrame& frame = Start();
    EXPECT_EQ(Texts(), std::vector<std::string>{"Ошибка открытия порта!"});
    EXPECT_EQ(frame.PaneText(1), "COM0");
    EXPECT_EQ(frame.PaneText(2), " 9600 бит/с");
    frame.close();
    EXPECT_EQ(OpenSettings()->value("Port/COM").toInt(), 9);
    EXPECT_EQ(OpenSettings()->value("Port/BAUDRATE").toInt(), 19200);
}

TEST_F(MainFrameTest, CloseWritesTheSettingsEvenWhenCancelledAndAsksForModifiedDocuments) {
    CMainFrame& frame = Start();
    AnswerNextModal(Accept);
    Trigger(kReadStatistics);
    WaitIdle();
    ASSERT_EQ(Children(ChildKind::Statistics), 1);
    frame.setGeometry(100, 50, 900, 600);
    messages_.answers = {MsgAnswer::Cancel};
    EXPECT_FALSE(frame.close());
    EXPECT_EQ(Texts().back(), "Сохранить изменения в Stat1?");
    EXPECT_EQ(OpenSettings()->value("Window/Left").toInt(), 100);
    EXPECT_EQ(OpenSettings()->value("Window/Bottom").toInt(), 650);
    EXPECT_EQ(OpenSettings()->value("Window/Zoom").toInt(), 0);
    EXPECT_FALSE(OpenSettings()->value("Window/ControlBars/State").toByteArray().isEmpty());

    // Yes saves under a chosen name; then the program closes.
    const QString sta = dir_.filePath("nov.sta");
    files_.answers = {sta};
    messages_.answers = {MsgAnswer::Yes};
    EXPECT_TRUE(frame.close());
    EXPECT_TRUE(QFileInfo(sta).size() > 0);
    EXPECT_EQ(OpenSettings()->value("Recent File List/File1").toString(),
              QFileInfo(sta).absoluteFilePath());
}

TEST_F(MainFrameTest, ARecentFileListThatCannotBeWrittenAtCloseIsReported) {
    Start();
    AnswerNextModal(Accept);
    Trigger(kReadStatistics);
    WaitIdle();
    ASSERT_EQ(Children(ChildKind::Statistics), 1);
    // The settings are written before the question; the file then turns into a folder, so
    // the list that the save adds cannot be written.
    const QString ini = dir_.filePath("teplix.ini");
    files_.answers = {dir_.filePath("nov.sta")};
    files_.onAsk = [ini] { ASSERT_TRUE(QFile::remove(ini) && QDir().mkdir(ini)); };
    messages_.answers = {MsgAnswer::Yes};
    EXPECT_TRUE(frame_->close());
    EXPECT_EQ(Texts(), (std::vector<std::string>{
                           "Сохранить изменения в Stat1?",
                           "Не удалось сохранить настройки программы: " + ini.toStdString()}));
}

TEST_F(MainFrameTest, MaximisedAtCloseOpensMaximisedWithTheNormalRectangle) {
    {
        CMainFrame& frame = Start();
        frame.setGeometry(200, 100, 700, 500);
        frame.showMaximized();
        QApplication::processEvents();
        frame.close();
        frame_.reset();
    }
    EXPECT_EQ(OpenSettings()->value("Window/Zoom").toInt(), 1);
    SettingsStore restarted;
    restarted.ReadFrameworkSettings(*OpenSettings());
    EXPECT_EQ(restarted.window.left, 200);
    EXPECT_EQ(restarted.window.right, 900);
    settings_ = restarted;
    CMainFrame& again = Start();
    EXPECT_TRUE(again.isMaximized());
}

TEST_F(MainFrameTest, BarsAreShownHiddenAndChecked) {
    CMainFrame& frame = Start();
    EXPECT_TRUE(frame.Action(kViewToolBar)->isChecked());
    Trigger(kViewToolBar);
    EXPECT_TRUE(frame.ToolBar()->isHidden());
    EXPECT_FALSE(frame.Action(kViewToolBar)->isChecked());
    Trigger(kViewStatusBar);
    EXPECT_TRUE(frame.statusBar()->isHidden());
    EXPECT_FALSE(frame.Action(kViewStatusBar)->isChecked());
    frame.close();
    frame_.reset();
    CMainFrame& again = Start();
    EXPECT_TRUE(again.ToolBar()->isHidden());
    EXPECT_FALSE(again.Action(kViewToolBar)->isChecked());
    EXPECT_TRUE(again.statusBar()->isHidden());
}

TEST_F(MainFrameTest, CommandLineArguments) {
    const QString dump = dir_.filePath("nov.bin");
    WriteFile(dump, sim::DumpImage(archive_));
    QFile::copy(dump, dir_.filePath("NOV.BIN"));
    settings_.dataFolder = (dir_.path() + "/").toStdString();
    CMainFrame& frame = Start();
    // Exactly ".bin" and nothing else; a path without an extension that does not open ends
    // the program.
    EXPECT_TRUE(frame.ProcessCommandLine(dir_.filePath("NOV.BIN")));
    EXPECT_TRUE(frame.ProcessCommandLine(dir_.filePath("statement.vst")));
    EXPECT_TRUE(frame.ProcessCommandLine(QString()));
    EXPECT_FALSE(frame.ProcessCommandLine(dir_.filePath("nothing")));
    EXPECT_EQ(frame.Area()->subWindowList().size(), 0);
    messages_.shown.clear();

    EXPECT_TRUE(frame.ProcessCommandLine(dump));
    QTest::qWait(50);
    EXPECT_EQ(frame.Area()->subWindowList().size(), 0);  // not before 100 ms
    WaitUntil([&] { return Children(ChildKind::Statistics) == 1; });
    EXPECT_EQ(ActiveStatistics(frame)->Document()->Count(), 30u * 24 + 1);
    EXPECT_EQ(Children(ChildKind::Current), 0);
    EXPECT_TRUE(messages_.shown.empty()) << Texts().front();
    EXPECT_TRUE(QFileInfo::exists(dir_.filePath("temp/out.fls")));
}

TEST_F(MainFrameTest, ImportsAndTheDumpConversion) {
    CMainFrame& frame = Start();
    const QString dump = dir_.filePath("memout.bin");
    WriteFile(dump, sim::DumpImage(archive_));

    files_.answers = {dump};
    QTest::keyClick(&frame, Qt::Key_9, Qt::AltModifier);
    ASSERT_EQ(files_.requests.size(), 1u);
    EXPECT_EQ(files_.requests[0].filter, "Двоичные файлы (*.bin)|*.bin");
    EXPECT_EQ(Texts(), std::vector<std::string>{"Преобразование файлов завершено."});

    files_.answers = {dir_.filePath("out.fls"), dir_.filePath("out.tmr")};
    Trigger(kImportStatistics);
    EXPECT_EQ(Children(ChildKind::Statistics), 1);
    files_.answers = {dir_.filePath("out.tmr")};
    Trigger(kImportCurrent);
    EXPECT_EQ(Children(ChildKind::Current), 1);
    // A cancelled dialog ends the command quietly.
    files_.answers = {QString()};
    Trigger(kImportStatistics);
    EXPECT_EQ(Texts().size(), 1u);
}

TEST_F(MainFrameTest, OpeningFilesOfEveryTypeChoosesTheirWindowsAndMenus) {
    CMainFrame& frame = Start();
    const QString sta = dir_.filePath("nov.sta");
    WriteFile(sta, sim::StaBytes(archive_));
    // A statement saved with code 33 (scheme 2, daily) and its subscriber number.
    const std::string vst = std::string("Vandrel Report File Ver. 2.0", 29) +
                            std::string("\x21\0\0\0", 4) + std::string("ABONNUM=57\0", 11);
    const QString vstPath = dir_.filePath("day.vst");
    WriteFile(vstPath, sim::Bytes(vst.begin(), vst.end()));

    files_.answers = {sta, vstPath};
    Trigger(kFileOpen);
    ASSERT_EQ(files_.requests.size(), 1u);
    EXPECT_TRUE(files_.requests[0].filter.startsWith("Файлы данных (*.sta, *.cur, *.tin, *.vst)|"));
    EXPECT_EQ(frame.ActiveKind(), ChildKind::Statistics);
    EXPECT_EQ(frame.Area()->currentSubWindow()->windowTitle(), "nov.sta");
    EXPECT_FALSE(ActiveStatistics(frame)->Document()->IsModified());
    QTest::keyClick(&frame, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(frame.ActiveKind(), ChildKind::Statement);
    EXPECT_EQ(frame.MenuId(), 135);
    EXPECT_TRUE(frame.Action(kSubscriberNumber)->isEnabled());
    EXPECT_TRUE(messages_.shown.empty()) << Texts().front();

    // F6 and Shift+F6 walk the windows; the recent-file list keeps both, newest first.
    QTest::keyClick(&frame, Qt::Key_F6);
    EXPECT_EQ(frame.ActiveKind(), ChildKind::Statistics);
    EXPECT_EQ(frame.MenuId(), 131);
    EXPECT_EQ(frame.Action(kRecentFile1)->text(), "&1 " + QFileInfo(vstPath).absoluteFilePath());
    EXPECT_TRUE(frame.Action(kRecentFile1 + 1)->isVisible());
    EXPECT_FALSE(frame.Action(kRecentFile1 + 2)->isVisible());

    // A .vst of another version does not open.
    QFile bad(dir_.filePath("old.vst"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("Vandrel Report File Ver. 1.0", 29);
    bad.write("\x21\0\0\0", 4);
    bad.close();
    EXPECT_FALSE(frame.OpenDocumentFile(bad.fileName()));
    EXPECT_EQ(Texts(), std::vector<std::string>{"Ошибка формата файла!"});
    EXPECT_EQ(frame.Area()->subWindowList().size(), 2);

    // Arranging: stacked at full width, side by side at full height (a window of fixed size,
    // the date list, keeps it), cascaded at least half the area each with every title in sight.
    const QSize room = frame.Area()->viewport()->size();
    const auto resizable = [](QMdiSubWindow* w) {
        return w->minimumWidth() != w->maximumWidth() && w->minimumHeight() != w->maximumHeight();
    };
    Trigger(kWindowTileHorz);
    for (QMdiSubWindow* w : frame.Area()->subWindowList())
        if (resizable(w)) {
            EXPECT_EQ(w->width(), room.width());
        }
    Trigger(kWindowTileVert);
    for (QMdiSubWindow* w : frame.Area()->subWindowList())
        if (resizable(w)) {
            EXPECT_EQ(w->height(), room.height());
        }
    Trigger(kWindowCascade);
    std::set<int> tops;
    for (QMdiSubWindow* w : frame.Area()->subWindowList()) {
        if (resizable(w)) {
            EXPECT_GE(w->height(), room.height() / 2);
        }
        EXPECT_TRUE(QRect(QPoint(), room).contains(w->geometry()));
        tops.insert(w->y());
    }
    EXPECT_EQ(tops.size(), 2u);
}

TEST_F(MainFrameTest, AboutBoxHelpAndStatementOptions) {
    CMainFrame& frame = Start();
    std::vector<QString> lines;
    AnswerNextModal([&](QWidget* w) {
        EXPECT_EQ(w->objectName(), "dialog100");
        EXPECT_EQ(w->windowTitle(), "О программе");
        for (QLabel* label : w->findChildren<QLabel*>()) lines.push_back(label->text());
        Accept(w);
    });
    Trigger(kAppAbout);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Teplix Version 4.41"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Обмен данными с теплосчётчиком ЛУЧ-27Б"),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "Поддержка схем: 1,1*,2,2*,3,3*,4,5,5*,6,7,8,9,10,11"),
              lines.end());

    QApplication::setActiveWindow(&frame);
    QTest::keyClick(&frame, Qt::Key_F1);
    ASSERT_NE(frame.HelpWindow(), nullptr);
    EXPECT_TRUE(frame.HelpWindow()->isVisible());
    EXPECT_TRUE(frame.HelpWindow()->Browser()->source().toLocalFile().endsWith("help/default.htm"));
    EXPECT_FALSE(frame.HelpWindow()->Browser()->toPlainText().isEmpty());

    AnswerNextModal([&](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), "Ввод параметров отображения ведомости");
        w->findChildren<QCheckBox*>().back()->click();
        Accept(w);
    });
    Trigger(kStatementOptions);
    EXPECT_EQ(settings_.vidTime, 1);
}

}  // namespace
}  // namespace teplix::testing

namespace teplix::testing {
namespace {

TEST(QtMessagesTest, AModalBoxWithTheProgramTitleIconTextAndRussianButtons) {
    QtMessages messages;
    QString title, text;
    QStringList buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    AnswerNextModal([&](QWidget* w) {
        auto* box = static_cast<QMessageBox*>(w);
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        for (QAbstractButton* b : box->buttons()) buttons << b->text();
        for (QAbstractButton* b : box->buttons())
            if (b->text() == "Отмена") b->click();
    });
    EXPECT_EQ(
        messages.Show("Установить скорость в приборе?", MsgIcon::Question, MsgButtons::OkCancel),
        MsgAnswer::Cancel);
    EXPECT_EQ(title, "Обмен данными с теплосчетчиком");
    EXPECT_EQ(text, "Установить скорость в приборе?");
    EXPECT_EQ(icon, QMessageBox::Question);
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{"OK", "Отмена"}));

    AnswerNextModal([](QWidget* w) { static_cast<QMessageBox*>(w)->reject(); });
    EXPECT_EQ(
        messages.Show("Сохранить изменения в Stat1?", MsgIcon::Warning, MsgButtons::YesNoCancel),
        MsgAnswer::Cancel);
    AnswerNextModal([](QWidget* w) { static_cast<QMessageBox*>(w)->accept(); });
    EXPECT_EQ(messages.Show("Ошибка открытия порта!", MsgIcon::Error), MsgAnswer::Ok);
}

}  // namespace
}  // namespace teplix::testing
