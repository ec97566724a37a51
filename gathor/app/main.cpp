// gathor: the desktop program. Settings in gathor.ini beside the program (in the user's data
// folder when installed), or --ini FILE; the settings file's folder holds the working
// database, "logs" and "Backup".
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <iostream>

#include "gathor/base/platform_names.h"
#include "gathor/core/program_files.h"
#include "gathor/core/settings.h"
#include "gathor/core/ui/about_box.h"
#include "gathor/core/ui/modem_main.h"
#include "gathor/link/termios_line.h"
#include "platform/program_options.h"

int main(int argc, char* argv[]) {
    const platform::ProgramPaths paths = gathor::GathorPaths();
    const platform::ProgramInfo info{
        "gathor", "[--ini FILE]",
        "Сбор данных с теплосчётчиков ЛУЧ-27Б через контроллеры I-7188 в базу данных и\n"
        "передача архива прибора в программу Teplix.\n"
        "  --ini FILE  файл настроек; в его папке база данных, протоколы и резервные копии\n",
        [&] { return gathor::DescribeGathorFiles(paths, gathor::DefaultSettingsPath(paths)); }};
    if (const auto answered = platform::AnswerInfoOption(
            std::vector<std::string>(argv + 1, argv + argc), info, std::cout))
        return *answered;

    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Zel"));
    QApplication::setApplicationName(QStringLiteral("Gathor"));
    QApplication::setApplicationDisplayName(QString::fromUtf8(gathor::kApplicationTitle));

    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(gathor::kApplicationTitle));
    parser.addHelpOption();
    const QCommandLineOption ini(
        QStringLiteral("ini"),
        QStringLiteral("Файл настроек (по умолчанию gathor.ini в папке данных)."),
        QStringLiteral("FILE"));
    parser.addOption(ini);
    parser.process(app);

    const QString iniPath = parser.isSet(ini) ? QFileInfo(parser.value(ini)).absoluteFilePath()
                                              : gathor::DefaultSettingsPath(paths);
    if (QString error; !parser.isSet(ini) && !platform::EnsureDataFolder(paths, &error)) {
        std::cerr << "gathor: папка данных " << paths.dataFolder.toStdString() << ": "
                  << error.toStdString() << "\n";
        return 1;
    }
    gathor::SystemClock clock;
    gathor::TermiosLineOpener opener;
    const gathor::ModemMainServices services{
        .iniPath = iniPath, .programFolder = paths.shareFolder, .clock = clock, .opener = opener};
    gathor::TModemMain window(services);
    if (!window.Start()) return 1;
    window.show();
    return app.exec();
}
