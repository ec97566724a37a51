// teplix: reads one heat meter, keeps its data as documents and makes statements from them.
#include <QApplication>
#include <QScreen>
#include <QSettings>

#include "teplix/base/platform_names.h"
#include "teplix/link/termios_line.h"
#include "teplix/shell/settings_store.h"
#include "teplix/shell/ui/main_frame.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(teplix::kApplicationTitle);
    QApplication::setOrganizationName(teplix::kSettingsOrganization);

    teplix::SettingsStore& settings = teplix::TeplixSettings();
    teplix::SystemClock clock;
    // COMn reaches the device the [Ports] section names, as for teplix-cli.
    teplix::TermiosLineOpener opener(teplix::ReadPortMapping(*teplix::OpenTeplixSettings()), clock);

    teplix::CMainFrame frame(settings, {&opener, &clock, &teplix::OpenTeplixSettings});
    frame.PlaceWindow(QGuiApplication::primaryScreen()->availableGeometry());
    const QStringList arguments = QApplication::arguments();
    if (!frame.ProcessCommandLine(arguments.size() > 1 ? arguments.at(1) : QString())) return 1;
    frame.ShowAsStored();
    return QApplication::exec();
}
