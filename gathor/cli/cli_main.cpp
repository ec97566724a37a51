#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <iostream>
#include <string>

#include "cli_command.h"
#include "gathor/core/database_config.h"
#include "platform/program_paths.h"

namespace gathor::cli {

platform::cli::CommandTable& Commands() {
    static platform::cli::CommandTable commands(
        "gathor-cli", "[--ini FILE]",
        "сбор данных с теплосчётчиков ЛУЧ-27Б через контроллеры, без окна программы Gathor");
    return commands;
}

namespace {

constexpr const char* kPathsHelp =
    "Где программа берёт образец базы и справку и куда пишет свои файлы.\n"
    "Установленная программа читает их из папки share, а настройки, базу данных,\n"
    "протоколы и резервные копии держит в папке данных пользователя; запущенная из папки\n"
    "сборки или своей папки — всё рядом с собой. --ini FILE переносит настройки, базу,\n"
    "протоколы и резервные копии в папку файла FILE.\n";

int RunPaths(const std::vector<std::string>& args, Io& io) {
    if (!args.empty()) return UsageError(io, "--paths", "лишний аргумент «" + args[0] + "»");
    const platform::ProgramPaths paths = platform::LocateProgramPaths(QStringLiteral("gathor"));
    const QString ini = QFileInfo(QString::fromStdString(io.iniPath)).absoluteFilePath();
    const QDir home = QFileInfo(ini).dir();
    auto line = [&](const char* what, const QString& where) {
        io.out << what << where.toStdString() << "\n";
    };
    io.out << (paths.installed ? "Установленная программа\n" : "Программа в своей папке\n");
    line("программа:        ", paths.programFolder);
    line("образец базы:     ", paths.ShareFile(kPatternDatabaseName));
    line("справка:          ", paths.ShareFile("help"));
    line("настройки:        ", ini);
    line("база данных:      ",
         home.filePath(kWorkingDatabaseName) + " (или сервер из раздела [Database] настроек)");
    line("протоколы:        ", home.filePath("logs"));
    line("резервные копии:  ", home.filePath("Backup"));
    return io.out.good() ? kExitOk : kExitFailed;
}

const platform::cli::CommandRegistration pathsRegistration(Commands(), "--paths", "--paths",
                                                           kPathsHelp, RunPaths);

}  // namespace

}  // namespace gathor::cli

int main(int argc, char** argv) {
    using namespace gathor::cli;
    QCoreApplication app(argc, argv);
    std::vector<std::string> args(argv + 1, argv + argc);
    // The settings file, and with it the database, logs and backups: beside the program, or in
    // the user's data folder when installed.
    const platform::ProgramPaths paths = platform::LocateProgramPaths(QStringLiteral("gathor"));
    Io io{std::cout, std::cerr, paths.DataFile(QStringLiteral("gathor.ini")).toStdString()};
    const bool iniGiven = !args.empty() && args[0] == "--ini";
    if (iniGiven && args.size() < 2) {
        std::cerr << "gathor-cli: после --ini нужно имя файла\n";
        return kExitUsage;
    }
    if (iniGiven) {
        io.iniPath = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    // Only a command that works on the files makes the data folder; help and --paths do not.
    const bool worksOnFiles = !iniGiven && !args.empty() && args[0][0] != '-' && args[0] != "help";
    if (QString error; worksOnFiles && !platform::EnsureDataFolder(paths, &error)) {
        std::cerr << "gathor-cli: папка данных " << paths.dataFolder.toStdString() << ": "
                  << error.toStdString() << "\n";
        return kExitFailed;
    }
    return Commands().Run(args, io);
}
