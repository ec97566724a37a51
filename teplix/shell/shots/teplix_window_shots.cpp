// Pictures of the main window for a look by eye, against meters on pseudo-terminals: the empty
// window and its menus, every dialog of the frame, the progress window, a message box, the
// main window with each kind of child window, and the help window.
// Usage: teplix-window-shots OUT_FOLDER WIDTH HEIGHT TYPE1_PTY TYPE4_PTY
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <memory>

#include "teplix/link/termios_line.h"
#include "teplix/report/ui/rep_frame.h"
#include "teplix/shell/command_table.h"
#include "teplix/shell/ui/frame_dialogs.h"
#include "teplix/shell/ui/main_frame.h"
#include "teplix/shell/ui/progress_window.h"
#include "teplix/shell/ui/qt_messages.h"
#include "teplix/shell/ui/statement_options_dialog.h"
#include "teplix/stats/ui/stat_frame.h"

namespace {

using namespace teplix;

class Shots {
  public:
    explicit Shots(QString folder) : folder_(std::move(folder)) {}

    void Save(QWidget& widget, const QString& name) {
        QApplication::processEvents();
        const QString path = QDir(folder_).filePath(name + ".png");
        if (!widget.grab().save(path)) Fail("cannot write " + path);
    }
    // A dialog shown on its own for its picture.
    void SaveDialog(QDialog& dialog, const QString& name) {
        dialog.show();
        dialog.adjustSize();
        Save(dialog, name);
        dialog.close();
    }
    // The next modal widget, as soon as it shows; then `answer` (accept by default).
    void OnNextModal(const QString& name, std::function<void(QWidget*)> answer = {}) {
        auto poll = std::make_shared<std::function<void()>>();
        *poll = [this, name, answer, poll] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) {
                QTimer::singleShot(20, *poll);
                return;
            }
            Save(*modal, name);
            if (answer)
                answer(modal);
            else if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->accept();
        };
        QTimer::singleShot(100, *poll);
    }
    void Fail(const QString& why) {
        std::fprintf(stderr, "teplix-window-shots: %s\n", qPrintable(why));
        ok = false;
    }

    bool ok = true;

  private:
    QString folder_;
};

bool WaitIdle(CMainFrame& frame) {
    QElapsedTimer timer;
    timer.start();
    ExchangeChains& chains = frame.Core().Chains();
    while ((chains.Busy() || chains.WorkerRunning()) && timer.elapsed() < 120000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    QApplication::processEvents();
    return !chains.Busy();
}

void SaveMenus(CMainFrame& frame, Shots& shots, const QString& prefix) {
    int n = 0;
    for (QAction* title : frame.menuBar()->actions()) {
        QMenu* menu = title->menu();
        if (!menu) continue;
        menu->popup(frame.mapToGlobal(frame.menuBar()->actionGeometry(title).bottomLeft()));
        shots.Save(*menu, prefix + QString::number(++n));
        menu->hide();
    }
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 6) {
        std::fprintf(stderr,
                     "usage: teplix-window-shots OUT_FOLDER WIDTH HEIGHT TYPE1_PTY TYPE4_PTY\n");
        return 2;
    }
    Shots shots(argv[1]);
    const QRect screen(0, 0, QString(argv[2]).toInt(), QString(argv[3]).toInt());

    QTemporaryDir home;
    const QString ini = home.filePath("teplix.ini");
    {
        QSettings ports(ini, QSettings::IniFormat);
        ports.setValue("Ports/COM2", QString(argv[4]));
        ports.setValue("Ports/COM3", QString(argv[5]));
    }
    const auto openSettings = [ini] {
        return std::make_unique<QSettings>(ini, QSettings::IniFormat);
    };
    SystemClock clock;
    const ComPortResolver ports = ReadPortMapping(*openSettings());
    TermiosLineOpener opener(ports, clock);
    SettingsStore settings;
    settings.programFolder = (QApplication::applicationDirPath() + "/").toStdString();
    CMainFrame frame(settings, {&opener, &clock, openSettings, nullptr, nullptr, ports});
    frame.Core().Chains().SetOutputDir(home.path().toStdString());
    frame.PlaceWindow(screen);
    frame.show();
    shots.Save(frame, "main-empty");
    SaveMenus(frame, shots, "menu128-");

    // The frame's dialogs.
    QtMessages messages(&frame);
    std::unique_ptr<CNumberDialog> address(NewAddressDialog(57, messages, &frame));
    shots.SaveDialog(*address, "dialog152-address");
    std::unique_ptr<CNumberDialog> port(NewPortDialog(
        messages, [&] { return frame.PresentPorts(); }, &frame));
    shots.SaveDialog(*port, "dialog159-port");
    CBlockDialog blocks(&frame);
    shots.SaveDialog(blocks, "dialog149-blocks");
    const DateTime today = clock.LocalNow().StartOfDay();
    CRangeDialog range(today.AddDays(-31), today, messages, &frame);
    shots.SaveDialog(range, "dialog151-range");
    CAboutDialog about(&frame);
    shots.SaveDialog(about, "dialog100-about");
    StatementOptionsDialog options(&frame);
    shots.SaveDialog(options, "dialog154-options");
    shots.OnNextModal("message-speed-question");
    messages.Show("Установить скорость в приборе?", MsgIcon::Question, MsgButtons::OkCancel);
    shots.OnNextModal("message-range-refused");
    messages.Show("Введите целое число от 0 до 65535.", MsgIcon::Warning);

    // Statistics of the type 1 meter, with the progress window on the way.
    QTimer progressPoll;
    bool progressSaved = false;
    QObject::connect(&progressPoll, &QTimer::timeout, [&] {
        CProgressWindow& progress = *frame.ProgressWindow();
        if (progressSaved || !progress.isVisible() || progress.Bar()->value() < 1) return;
        progressSaved = true;
        shots.Save(progress, "dialog134-progress");
    });
    progressPoll.start(50);
    shots.OnNextModal("dialog151-range-in-read");
    frame.Action(cmd_id::kReadStatistics)->trigger();
    if (!WaitIdle(frame)) shots.Fail("the statistics read did not end");
    if (!progressSaved) shots.Fail("the progress window did not show");
    shots.Save(frame, "main-statistics");
    SaveMenus(frame, shots, "menu131-");

    auto* statistics = qobject_cast<CStatFrame*>(frame.Area()->currentSubWindow());
    if (!statistics) {
        shots.Fail("no statistics window");
        return 1;
    }
    statistics->SetDialogRunner([&](QDialog& dialog) {
        dialog.show();
        shots.Save(dialog,
                   dialog.objectName().isEmpty() ? "statement-dialog" : dialog.objectName());
        return int(QDialog::Accepted);
    });
    if (!statistics->OnDailyStatement()) shots.Fail("no statement window");
    shots.Save(frame, "main-statement");

    frame.Action(cmd_id::kReadCurrent)->trigger();
    WaitIdle(frame);
    shots.Save(frame, "main-current");
    frame.Action(cmd_id::kReadTechInfo)->trigger();
    WaitIdle(frame);
    shots.Save(frame, "main-tech");
    frame.Action(cmd_id::kWindowCascade)->trigger();
    shots.Save(frame, "main-cascade");

    // The type 4 meter on COM3: the block dialog in its chain.
    frame.Core().SelectPort(3);
    shots.OnNextModal("dialog149-blocks-in-read", [](QWidget* w) {
        static_cast<CBlockDialog*>(w)->Block(0)->setChecked(true);
        static_cast<QDialog*>(w)->accept();
    });
    frame.Action(cmd_id::kReadCurrent)->trigger();
    WaitIdle(frame);
    shots.Save(frame, "main-com3-block1");

    frame.Action(cmd_id::kHelp)->trigger();
    if (CHelpWindow* help = frame.HelpWindow()) {
        help->resize(screen.width() * 2 / 3, screen.height() * 3 / 4);
        shots.Save(*help, "help");
    } else {
        shots.Fail("no help window");
    }
    return shots.ok ? 0 : 1;
}
