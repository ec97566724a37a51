// teplix: reads one heat meter, keeps its data as documents and makes statements from them.
#include <QApplication>
#include <QScreen>
#include <QSettings>
#include <iostream>

#include "platform/program_options.h"
#include "teplix/base/platform_names.h"
#include "teplix/link/termios_line.h"
#include "teplix/shell/program_files.h"
#include "teplix/shell/settings_store.h"
#include "teplix/shell/ui/main_frame.h"

int main(int argc, char** argv) {
    const platform::ProgramInfo info{
        "teplix", "[FILE.bin]",
        "Обмен данными с теплосчётчиком ЛУЧ-27Б: чтение прибора, статистика, текущие\n"
        "показания, техническая информация и ведомости.\n"
        "  FILE.bin   дамп памяти прибора или выгрузка Gathor: импортируется при запуске\n",
        [] { return teplix::DescribeTeplixFiles(teplix::TeplixPaths()); }};
    if (const auto answered = platform::AnswerInfoOption(
            std::vector<std::string>(argv + 1, argv + argc), info, std::cout))
        return *answered;

    QApplication app(argc, argv);
    QApplication::setApplicationName(teplix::kApplicationTitle);
    QApplication::setOrganizationName(teplix::kSettingsOrganization);

    teplix::SettingsStore& settings = teplix::TeplixSettings();
    teplix::SystemClock clock;
    // COMn reaches the device the [Ports] section names, as for teplix-cli; the port choosers
    // show the same numbers.
    const teplix::ComPortResolver ports = teplix::ReadPortMapping(*teplix::OpenTeplixSettings());
    teplix::TermiosLineOpener opener(ports, clock);

    teplix::CMainFrame frame(
        settings, {&opener, &clock, &teplix::OpenTeplixSettings, nullptr, nullptr, ports});
    // Installed, statout.bin and memout.bin go to the user's data folder, not wherever the
    // program was started from.
    if (const platform::ProgramPaths paths = teplix::TeplixPaths(); paths.installed) {
        QString error;
        if (platform::EnsureDataFolder(paths, &error))
            frame.Core().Chains().SetOutputDir(paths.dataFolder.toStdString());
        else
            std::cerr << "teplix: папка данных " << paths.dataFolder.toStdString() << ": "
                      << error.toStdString() << "\n";
    }
    frame.PlaceWindow(QGuiApplication::primaryScreen()->availableGeometry());
    const QStringList arguments = QApplication::arguments();
    if (!frame.ProcessCommandLine(arguments.size() > 1 ? arguments.at(1) : QString())) return 1;
    frame.ShowAsStored();
    return QApplication::exec();
}
