// Pictures of the device list window and the modem commands for a look by eye, against
// modemsim with a meter behind it on a pseudo-terminal (COM2): the device list with its
// editors, the phone dialog, the received-text box of a dial, and the statistics read by modem.
// Usage: teplix-modem-shots OUT_FOLDER WIDTH HEIGHT MODEM_PTY
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <memory>

#include "platform/save_file.h"
#include "teplix/link/termios_line.h"
#include "teplix/shell/command_table.h"
#include "teplix/shell/ui/all_settings_frame.h"
#include "teplix/shell/ui/main_frame.h"
#include "teplix/shell/ui/phone_dialog.h"

namespace {

using namespace teplix;

bool ok = true;

void Fail(const QString& why) {
    std::fprintf(stderr, "teplix-modem-shots: %s\n", qPrintable(why));
    ok = false;
}

void Save(QWidget& widget, const QString& folder, const QString& name) {
    QApplication::processEvents();
    const QString path = QDir(folder).filePath(name + ".png");
    if (!widget.grab().save(path)) Fail("cannot write " + path);
}

// Pictures every modal widget that shows, named in turn ("modal-N" past the names), and
// accepts it, until `done` says the road is over.
void SaveModals(const QString& folder, const QStringList& names, std::function<bool()> done) {
    auto left = std::make_shared<QStringList>(names);
    auto count = std::make_shared<int>(0);
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [folder, left, count, done, poll] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            ++*count;
            Save(*modal, folder,
                 left->isEmpty() ? "modal-" + QString::number(*count) : left->takeFirst());
            if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->accept();
        }
        if (!done()) QTimer::singleShot(50, *poll);
    };
    QTimer::singleShot(100, *poll);
}

const char kDevices[] =
    "[N_TS]\r\n1=102345\r\n2=102346\r\n3=200017\r\n"
    "[N_AB]\r\n1=57\r\n2=58\r\n3=1204\r\n"
    "[DEVICE_ADDR]\r\n1=\xF3\xEB. \xCB\xE5\xED\xE8\xED\xE0, 5\r\n2=\xEF\xF0. \xCC\xE8\xF0\xE0, "
    "12\r\n"
    "3=\xEA\xEE\xF2\xE5\xEB\xFC\xED\xE0\xFF \xB9"
    "3\r\n"
    "[FIO]\r\n1=\xC8\xE2\xE0\xED\xEE\xE2 \xC8.\xC8.\r\n2=\xCF\xE5\xF2\xF0\xEE\xE2 \xCF.\xCF.\r\n"
    "[PORT]\r\n1=COM2\r\n2=COM2\r\n3=COM4\r\n"
    "[SPEED]\r\n1=9600\r\n2=19200\r\n3=57600\r\n"
    "[N_ADDR]\r\n1=0\r\n2=12\r\n3=300\r\n"
    "[ADDR_WAY]\r\n1=PC\r\n2=PC\r\n3=Palm\r\n"
    "[PHONE]\r\n1=2345\r\n2=8,0172,223344\r\n3=\r\n"
    "[DIALING]\r\n1=\xC8\xEC\xEF\xF3\xEB\xFC\xF1\xED\xFB\xE9\r\n2=\xD2\xEE\xED\xEE\xE2\xFB\xE9\r\n"
    "3=\xD2\xEE\xED\xEE\xE2\xFB\xE9\r\n";

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 5) {
        std::fprintf(stderr, "usage: teplix-modem-shots OUT_FOLDER WIDTH HEIGHT MODEM_PTY\n");
        return 2;
    }
    const QString out = argv[1];
    const QRect screen(0, 0, QString(argv[2]).toInt(), QString(argv[3]).toInt());

    // A program folder of its own with a device list, the templates beside the program's.
    QTemporaryDir home;
    for (const char* folder : {"reports", "reports1", "help"})
        QFile::link(QApplication::applicationDirPath() + "/" + folder, home.filePath(folder));
    QString error;
    if (!platform::SaveWholeFile(home.filePath("devices.ini"), QByteArray(kDevices), &error))
        Fail("devices.ini: " + error);
    const QString ini = home.filePath("teplix.ini");
    QSettings(ini, QSettings::IniFormat).setValue("Ports/COM2", QString(argv[4]));
    const auto openSettings = [ini] {
        return std::make_unique<QSettings>(ini, QSettings::IniFormat);
    };
    SystemClock clock;
    TermiosLineOpener opener(ReadPortMapping(*openSettings()), clock);
    SettingsStore settings;
    settings.programFolder = (home.path() + "/").toStdString();
    CMainFrame frame(settings, {&opener, &clock, openSettings});
    frame.Core().Chains().SetOutputDir(home.path().toStdString());
    frame.PlaceWindow(screen);
    frame.show();

    frame.Action(cmd_id::kDeviceList)->trigger();
    auto* list = qobject_cast<CAllSettingsFrame*>(frame.Area()->currentSubWindow());
    if (!list) {
        Fail("no device list window");
        return 1;
    }
    Save(frame, out, "devices-main");
    list->resize(900, 260);
    Save(frame, out, "devices-wide");
    CAllSettingsForm* form = list->Form();
    form->Table()->selectRow(1);
    form->OpenEditor(1, device_col::kSpeed);
    Save(frame, out, "devices-speed-list");
    form->OpenEditor(2, device_col::kPort);
    Save(*list, out, "devices-port-editor");
    form->OpenEditor(0, device_col::kPerson);
    if (auto* edit = qobject_cast<QLineEdit*>(form->Editor())) edit->setText("Сидоров С.С.");
    Save(*list, out, "devices-text-editor");
    form->Table()->setFocus();

    // The first row chosen: COM2 (the modem), pulse dialling of 2345.
    form->Table()->selectRow(0);
    form->ChooseButton()->click();
    Save(frame, out, "devices-chosen");

    CPhoneDialog phone(frame.Core().Dial(), &frame);
    phone.show();
    Save(phone, out, "dialog153-phone");
    phone.close();

    // Statistics by modem: the received-text box of the dial, then the range dialog.
    list->close();
    ExchangeChains& chains = frame.Core().Chains();
    bool over = false;
    SaveModals(out, {"modem-connect-box", "modem-range"}, [&over] { return over; });
    frame.Action(cmd_id::kModemStatistics)->trigger();
    QElapsedTimer timer;
    timer.start();
    while ((chains.Busy() || chains.WorkerRunning()) && timer.elapsed() < 120000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    over = true;
    if (frame.ActiveKind() != ChildKind::Statistics) Fail("no statistics window after the dial");
    Save(frame, out, "modem-statistics");
    return ok ? 0 : 1;
}
