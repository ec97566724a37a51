// gathor: the desktop program. Settings in gathor.ini beside the program, or --ini FILE; the
// settings file's folder holds the working database, "logs" and "Backup".
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

#include "gathor/base/platform_names.h"
#include "gathor/core/settings.h"
#include "gathor/core/ui/about_box.h"
#include "gathor/core/ui/modem_main.h"
#include "gathor/link/termios_line.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Zel"));
    QApplication::setApplicationName(QStringLiteral("Gathor"));
    QApplication::setApplicationDisplayName(QString::fromUtf8(gathor::kApplicationTitle));

    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(gathor::kApplicationTitle));
    parser.addHelpOption();
    const QCommandLineOption ini(
        QStringLiteral("ini"),
        QStringLiteral("Файл настроек (по умолчанию gathor.ini рядом с программой)."),
        QStringLiteral("FILE"));
    parser.addOption(ini);
    parser.process(app);

    const QString program = QCoreApplication::applicationFilePath();
    const QString iniPath = parser.isSet(ini) ? QFileInfo(parser.value(ini)).absoluteFilePath()
                                              : gathor::SettingsPathFor(program);
    gathor::SystemClock clock;
    gathor::TermiosLineOpener opener;
    const gathor::ModemMainServices services{
        .iniPath = iniPath,
        .programFolder = QCoreApplication::applicationDirPath(),
        .clock = clock,
        .opener = opener};
    gathor::TModemMain window(services);
    if (!window.Start()) return 1;
    window.show();
    return app.exec();
}
