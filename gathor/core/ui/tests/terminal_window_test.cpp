// The terminal, the signal-level window and the modem menu as the operator meets them: the
// terminal on a pseudo-terminal with the controller simulator in real time, the others from
// the main window against the simulated modem.
#include "gathor/core/ui/terminal_window.h"

#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

#include "gathor/core/ui/signal_window.h"
#include "gathor/core/ui/tests/window_fixture.h"
#include "gathor/link/termios_line.h"
#include "sim/pty/pty_pump.h"

namespace gathor::test {
namespace {

QStringList OutputLines(const TTerminalFrm& frm) {
    return frm.Output()->toPlainText().split(u'\n');
}

QStringList HistoryOf(const TTerminalFrm& frm) {
    QStringList items;
    for (int i = 0; i < frm.CommandLine()->count(); ++i) items << frm.CommandLine()->itemText(i);
    return items;
}

void Type(TTerminalFrm& frm, const QString& text, Qt::Key key = Qt::Key_Return) {
    QLineEdit* edit = frm.CommandLine()->lineEdit();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, key);
}

// The controller simulator on a pseudo-terminal as COM2; COM5 leads nowhere.
struct PtyTerminal {
    PtyTerminal() : controller(MeterImage(654321)), pump(controller) {
        pump.Start();
        resolver.Map(2, pump.SlavePath());
        resolver.Map(5, "/nonexistent/tty");
        settings.port = 2;
        settings.baud = 5;
    }
    TerminalEnvironment Environment() { return {opener, resolver, clock, dispatcher, messages}; }

    sim::ControllerSim controller;
    sim::PtyPump pump;
    SystemClock clock;
    TermiosLineOpener opener;
    ComPortResolver resolver;
    QtUiDispatcher dispatcher;
    RecordingMessages messages;
    Settings settings;
};

TEST(TerminalWindow, TalksToTheControllerByHand) {
    PtyTerminal bench;
    TTerminalFrm frm(bench.settings, bench.Environment(), {});
    frm.show();
    EXPECT_EQ(frm.windowTitle(), "Терминал");
    EXPECT_EQ(frm.PortList()->count(), 16);
    EXPECT_EQ(frm.PortList()->currentText(), "COM2");
    EXPECT_EQ(frm.SpeedList()->count(), 6);
    EXPECT_EQ(frm.SpeedList()->currentText(), "115200");
    EXPECT_TRUE(frm.ConnectButton()->isEnabled());
    EXPECT_FALSE(frm.DisconnectButton()->isEnabled());
    EXPECT_TRUE(frm.Output()->isReadOnly());
    EXPECT_TRUE(QFontInfo(frm.Output()->font()).fixedPitch());
    EXPECT_TRUE(frm.Output()->font().bold());

    Type(frm, "getstatus");  // not connected: nothing sent, the line emptied
    EXPECT_TRUE(frm.CommandLine()->currentText().isEmpty());
    EXPECT_TRUE(frm.Output()->toPlainText().isEmpty());

    frm.PortList()->setCurrentIndex(4);  // COM5 does not open
    QTest::mouseClick(frm.ConnectButton(), Qt::LeftButton);
    ASSERT_EQ(bench.messages.shown.size(), 1u);
    EXPECT_EQ(bench.messages.shown[0].text, "Ошибка инициализации COM порта.");
    EXPECT_TRUE(frm.ConnectButton()->isEnabled());

    frm.PortList()->setCurrentIndex(1);
    QTest::mouseClick(frm.ConnectButton(), Qt::LeftButton);
    EXPECT_FALSE(frm.ConnectButton()->isEnabled());
    EXPECT_TRUE(frm.DisconnectButton()->isEnabled());
    EXPECT_TRUE(frm.Core().Connected());
    Type(frm, "getstatus");
    QTRY_VERIFY_WITH_TIMEOUT(frm.Output()->toPlainText().contains("DATASTATUS=0"), 5000);
    Type(frm, "getstatus");
    QTRY_COMPARE_WITH_TIMEOUT(frm.Output()->toPlainText().count("DATASTATUS=0"), 2, 5000);
    EXPECT_EQ(HistoryOf(frm), QStringList{"getstatus"});
    EXPECT_EQ(OutputLines(frm).mid(0, 4),
              QStringList({"->getstatus", "", "I-7188 LUCH-27B VERSION 1.05", "DATASTATUS=0"}));

    Type(frm, "GETBUF", Qt::Key_Escape);  // empties the line, the window stays
    EXPECT_TRUE(frm.CommandLine()->currentText().isEmpty());
    EXPECT_TRUE(frm.isVisible());

    QTest::mouseClick(frm.HelpButton(), Qt::LeftButton);
    const QStringList lines = OutputLines(frm);
    EXPECT_EQ(
        lines.mid(lines.size() - 12),
        QStringList({" ", " ********************************************************************",
                     " *                  К О М А Н Д Ы      I 7 1 8 8                    *",
                     " ********************************************************************", " ",
                     " GETSTATUS - получить статус опроса прибора , время и дату",
                     " GETBUF X N [TEXT] - прочитать N блоков, начиная с X из буфера текущих "
                     "и статистики",
                     " ", " DREADFLASH X N [TEXT] - чтение N 256-байтных блоков из Flash прибора",
                     " DREADHEADERS N - чтение N-го блока заголовков из прибора",
                     " GETDBUF [TEXT] - получить содержимое дополнительного буфера", " "}));

    QTest::mouseClick(frm.DisconnectButton(), Qt::LeftButton);
    EXPECT_TRUE(frm.ConnectButton()->isEnabled());
    EXPECT_FALSE(frm.DisconnectButton()->isEnabled());
    EXPECT_FALSE(frm.Core().Modem().PortOpen());

    QTest::mouseClick(frm.ClearButton(), Qt::LeftButton);
    EXPECT_TRUE(frm.Output()->toPlainText().isEmpty());
    EXPECT_TRUE(HistoryOf(frm).isEmpty());
}

TEST(TerminalWindow, AMouseSelectionGoesToTheClipboardAsItIsMade) {
    PtyTerminal bench;
    TTerminalFrm frm(bench.settings, bench.Environment(), {});
    frm.resize(800, 500);
    frm.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frm));
    QApplication::clipboard()->clear();
    frm.AppendOutput("DATASTATUS=0");
    QWidget* viewport = frm.Output()->viewport();
    const QRect first = frm.Output()->cursorRect(QTextCursor(frm.Output()->document()));
    const QPoint start(first.left() + 1, first.center().y());
    const QPoint end = start + QPoint(60, 0);
    QTest::mousePress(viewport, Qt::LeftButton, {}, start);
    QMouseEvent move(QEvent::MouseMove, end, viewport->mapToGlobal(end), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    const QString copied = QApplication::clipboard()->text();
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, end);
    EXPECT_FALSE(copied.isEmpty());
    EXPECT_TRUE(QStringLiteral("DATASTATUS=0").startsWith(copied)) << copied.toStdString();
}

TEST_F(WindowTest, ModemMenuHoldsTheEnabledProfilesAndInitialisesTheModem) {
    WriteIni(
        "[Ports]\r\nCOM1=sim:com1\r\nCOM3=sim:com3\r\n[Serial]\r\nPort=3\r\n"
        "[ModemInit]\r\nE2=1\r\nT2=GSM\r\nS21=AT&F\r\nS24=ATE0\r\nE5=1\r\nE7=0\r\nT7=Old\r\n");
    Open();
    auto* init = Child<QMenu>(*window, "menuModemInit");
    ASSERT_NE(init, nullptr);
    QStringList captions;
    for (QAction* a : init->actions()) captions << a->text();
    EXPECT_EQ(captions, QStringList({"GSM", "Без имени"}));

    Action("modemInit2")->trigger();
    EXPECT_EQ(modem.Commands(), (std::vector<std::string>{"AT&F", "ATE0"}));
    EXPECT_TRUE(Logged("Инициализация GSM..."));
    EXPECT_TRUE(Logged(">>>ATE0"));
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_FALSE(window->State().Flags().manualRunning);
    EXPECT_TRUE(Action("actManualPollButton")->isEnabled());
}

TEST_F(WindowTest, TerminalOpensModallyAtTheWindowsPlaceAndNotWhilePolling) {
    Open();
    window->setGeometry(100, 80, 900, 600);
    QRect shownAt;
    WhenModal<TTerminalFrm>([&](TTerminalFrm& frm) {
        shownAt = frm.geometry();
        EXPECT_EQ(frm.PortList()->currentText(), "COM1");
        frm.close();
    });
    Action("actTerminalButton")->trigger();
    EXPECT_EQ(shownAt, window->geometry());

    window->State().SetAutoRunningState();
    EXPECT_FALSE(Action("actTerminal")->isEnabled());
    window->State().SetAutoStoppedState();
    EXPECT_TRUE(Action("actTerminal")->isEnabled());
}

TEST_F(WindowTest, SignalWindowReadsTheModemAndRefusesThePollingThreadsPort) {
    WriteIni("[Ports]\r\nCOM1=sim:com1\r\nCOM3=sim:com3\r\n[Serial]\r\nPort=3\r\n");
    Open();
    modem.Settings().csq = 25;
    QStringList shown;
    WhenModal<TSignalWindow>([&](TSignalWindow& w) {
        EXPECT_EQ(w.windowTitle(), "Уровень сигнала");
        QTRY_COMPARE_WITH_TIMEOUT(w.Level()->text(), QString("WAIT"), 2000);
        shown << w.Level()->text();
        QTRY_COMPARE_WITH_TIMEOUT(w.Level()->text(), QString("25"), 3000);
        shown << w.Level()->text();
        EXPECT_EQ(w.Level()->palette().color(QPalette::Window), QColor(0, 255, 0));
        QTest::keyClick(&w, Qt::Key_Escape);
    });
    Action("actSignal")->trigger();
    EXPECT_EQ(shown, QStringList({"WAIT", "25"}));
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(modem.Commands().back(), "AT+CSQ");

    // Automatic polling of the meter on COM1 keeps the window off COM1.
    window->CurrentSettings().port = 1;
    PollFromToolbar();
    ASSERT_TRUE(window->Database().FindDevice("654321"));
    window->Automatic().SetStartSuspended(true);
    Action("actAutoStart")->trigger();
    ASSERT_TRUE(window->Automatic().Running());
    EXPECT_TRUE(Action("actSignal")->isEnabled());
    Action("actSignal")->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(messages.shown.size(), std::size_t{1}, 2000);
    EXPECT_NE(messages.shown[0].text.find("используется автоматическим опросом"),
              std::string::npos);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    Action("actAutoStop")->trigger();
}

}  // namespace
}  // namespace gathor::test
