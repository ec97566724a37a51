#include <QCoreApplication>
#include <iostream>
#include <string>

#include "cli_command.h"
#include "gathor/core/program_files.h"
#include "gathor/core/settings_check.h"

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
    io.out << DescribeGathorFiles(GathorPaths(), QString::fromStdString(io.iniPath));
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
    const platform::ProgramPaths paths = gathor::GathorPaths();
    Io io{std::cout, std::cerr, gathor::DefaultSettingsPath(paths).toStdString()};
    const bool iniGiven = !args.empty() && args[0] == "--ini";
    if (iniGiven && args.size() < 2) {
        std::cerr << "gathor-cli: после --ini нужно имя файла\n";
        return kExitUsage;
    }
    if (iniGiven) {
        io.iniPath = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    // Help, --version and --paths touch no file; every command works on the files.
    const bool worksOnFiles = !args.empty() && args[0][0] != '-' && args[0] != "help";
    if (QString error; worksOnFiles && !iniGiven && !platform::EnsureDataFolder(paths, &error)) {
        std::cerr << "gathor-cli: папка данных " << paths.dataFolder.toStdString() << ": "
                  << error.toStdString() << "\n";
        return kExitFailed;
    }
    // Checked before a command makes a database or a "logs" folder beside the file. Without
    // --ini a missing gathor.ini is a first start: the defaults apply; "settings" makes the
    // file it is told to write.
    const bool mustExist = iniGiven && !(worksOnFiles && args[0] == "settings");
    if (const QString problem =
            gathor::SettingsFileProblem(QString::fromStdString(io.iniPath), mustExist);
        worksOnFiles && !problem.isEmpty()) {
        std::cerr << "gathor-cli: " << problem.toStdString() << "\n";
        return kExitFailed;
    }
    return Commands().Run(args, io);
}
