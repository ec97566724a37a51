// Pictures of the terminal and the signal-level window, opened from the main window as the
// operator opens them, against the simulators the settings file maps:
//   gathor-terminal-shots INI OUTDIR WIDTH HEIGHT CONTROLLER_PORT MODEM_PORT
// The terminal drops its port list down, connects to COM<CONTROLLER_PORT>, sends getstatus and
// shows the help; the signal window reads AT+CSQ on COM<MODEM_PORT>; then the menu "Модем" is
// shown open.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cstdio>
#include <functional>

#include "gathor/base/platform_names.h"
#include "gathor/core/ui/modem_main.h"
#include "gathor/core/ui/signal_window.h"
#include "gathor/core/ui/terminal_window.h"
#include "gathor/link/termios_line.h"

namespace {

bool Save(QWidget& widget, const QString& path) {
    const bool saved = widget.grab().save(path);
    const bool screen = QGuiApplication::primaryScreen()->grabWindow(0).save(
        QFileInfo(path).path() + "/screen-" + QFileInfo(path).fileName());
    std::printf("%s %s\n", saved && screen ? "saved" : "NOT SAVED", qPrintable(path));
    return saved && screen;
}

// Runs `drive` on the modal dialog of type D once it is up.
template <typename D>
void WhenModal(std::function<void(D&)> drive) {
    QTimer::singleShot(200, [drive] {
        if (auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget()))
            drive(*dialog);
        else
            WhenModal<D>(drive);
    });
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc != 7) {
        std::fprintf(stderr,
                     "usage: gathor-terminal-shots INI OUTDIR WIDTH HEIGHT CONTROLLER_PORT "
                     "MODEM_PORT\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[2]);
    const int width = std::atoi(argv[3]);
    const int height = std::atoi(argv[4]);
    const int controllerPort = std::atoi(argv[5]);
    const int modemPort = std::atoi(argv[6]);
    QDir().mkpath(out);

    gathor::SystemClock clock;
    gathor::TermiosLineOpener opener;
    const gathor::ModemMainServices services{
        .iniPath = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath(),
        .programFolder = QCoreApplication::applicationDirPath(),
        .clock = clock,
        .opener = opener,
        .placementFile = out + "/placement.ini"};
    gathor::TModemMain window(services);
    if (!window.Start()) return 1;
    window.setGeometry(0, 0, width, height);
    window.show();
    bool ok = true;

    WhenModal<gathor::TTerminalFrm>([&](gathor::TTerminalFrm& frm) {
        frm.PortList()->showPopup();  // the simulators' ports, present, beside their numbers
        QTest::qWait(300);
        ok = Save(frm, out + "/terminal-ports.png") && ok;
        frm.PortList()->hidePopup();
        frm.PortList()->setCurrentIndex(controllerPort - 1);
        frm.ConnectButton()->click();
        QTest::keyClicks(frm.CommandLine()->lineEdit(), "getstatus");
        QTest::keyClick(frm.CommandLine()->lineEdit(), Qt::Key_Return);
        QTest::qWait(1500);  // the reply and its quiet half second
        frm.HelpButton()->click();
        QTest::keyClicks(frm.CommandLine()->lineEdit(), "GETBUF 1 1 TEXT");
        QTest::qWait(300);
        ok = Save(frm, out + "/terminal.png") && ok;
        frm.close();
    });
    window.findChild<QAction*>("actTerminalButton")->trigger();

    window.CurrentSettings().port = modemPort;
    WhenModal<gathor::TSignalWindow>([&](gathor::TSignalWindow& signal) {
        QTest::qWait(2500);  // WAIT, then the first readings
        ok = Save(signal, out + "/signal.png") && ok;
        signal.close();
    });
    window.findChild<QAction*>("actSignal")->trigger();

    // The menu "Модем" with its profile items.
    auto* modem = window.findChild<QMenu*>("menuModem");
    auto* init = window.findChild<QMenu*>("menuModemInit");
    modem->popup(window.mapToGlobal(QPoint(120, 20)));
    QTest::qWait(200);
    init->popup(modem->geometry().topRight());
    QTest::qWait(300);
    ok = Save(window, out + "/modem-menu.png") && ok;
    init->close();
    modem->close();
    window.close();
    return ok ? 0 : 1;
}
