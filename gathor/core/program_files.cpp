#include "gathor/core/program_files.h"

#include <QDir>
#include <QFileInfo>

#include "gathor/core/database_config.h"

namespace gathor {

platform::ProgramPaths GathorPaths() {
    return platform::LocateProgramPaths(QStringLiteral("gathor"));
}

QString DefaultSettingsPath(const platform::ProgramPaths& paths) {
    return paths.DataFile(QStringLiteral("gathor.ini"));
}

std::string DescribeGathorFiles(const platform::ProgramPaths& paths, const QString& iniPath) {
    const QString ini = QFileInfo(iniPath).absoluteFilePath();
    const QDir home = QFileInfo(ini).dir();
    std::string text = paths.installed ? "Установленная программа\n" : "Программа в своей папке\n";
    auto line = [&](const char* what, const QString& where) {
        text += std::string(what) + where.toStdString() + "\n";
    };
    line("программа:        ", paths.programFolder);
    line("образец базы:     ", paths.ShareFile(kPatternDatabaseName));
    line("справка:          ", paths.ShareFile("help"));
    line("настройки:        ", ini);
    line("база данных:      ",
         home.filePath(kWorkingDatabaseName) + " (или сервер из раздела [Database] настроек)");
    line("протоколы:        ", home.filePath("logs"));
    line("резервные копии:  ", home.filePath("Backup"));
    return text;
}

}  // namespace gathor
