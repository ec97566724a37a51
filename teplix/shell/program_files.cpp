#include "teplix/shell/program_files.h"

#include <QSettings>

#include "teplix/shell/settings_store.h"

namespace teplix {

platform::ProgramPaths TeplixPaths() {
    return platform::LocateProgramPaths(QStringLiteral("teplix"));
}

std::string DescribeTeplixFiles(const platform::ProgramPaths& paths) {
    std::string text = paths.installed ? "Установленная программа\n" : "Программа в своей папке\n";
    auto line = [&](const char* what, const QString& where) {
        text += std::string(what) + where.toStdString() + "\n";
    };
    line("программа:          ", paths.programFolder);
    line("шаблоны ведомостей: ", paths.ShareFile("reports") + ", " + paths.ShareFile("reports1"));
    line("справка:            ", paths.ShareFile("help"));
    line("данные:             ", paths.dataFolder);
    line("список приборов:    ", paths.DataFile("devices.ini"));
    line("временные файлы:    ", paths.DataFile("temp"));
    line("statout.bin, memout.bin: ", paths.installed ? paths.dataFolder : "текущая папка");
    line("настройки:          ", OpenTeplixSettings()->fileName());
    return text;
}

}  // namespace teplix
