#include <QCoreApplication>
#include <QDir>
#include <iostream>
#include <string>

#include "cli_command.h"
#include "gathor/core/settings_check.h"

namespace gathor::cli {

platform::cli::CommandTable& Commands() {
    static platform::cli::CommandTable commands("gathor-cli", "[--ini FILE]");
    return commands;
}

}  // namespace gathor::cli

int main(int argc, char** argv) {
    using namespace gathor::cli;
    QCoreApplication app(argc, argv);
    std::vector<std::string> args(argv + 1, argv + argc);
    Io io{std::cout, std::cerr,
          QDir(QCoreApplication::applicationDirPath()).filePath("gathor.ini").toStdString()};
    const bool iniGiven = !args.empty() && args[0] == "--ini";
    if (iniGiven && args.size() >= 2) {
        io.iniPath = args[1];
        args.erase(args.begin(), args.begin() + 2);
    } else if (iniGiven) {
        std::cerr << "gathor-cli: --ini needs a file name\n";
        return 2;
    }
    // Checked before a command makes a database or a "logs" folder beside the file. Without
    // --ini a missing gathor.ini is a first start: the defaults apply.
    const bool help = args.empty() || args[0] == "--help" || args[0] == "-h";
    if (const QString problem =
            gathor::SettingsFileProblem(QString::fromStdString(io.iniPath), iniGiven);
        !help && !problem.isEmpty()) {
        std::cerr << "gathor-cli: " << problem.toStdString() << "\n";
        return 1;
    }
    return Commands().Run(args, io);
}
