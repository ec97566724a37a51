#include <QCoreApplication>
#include <QDir>
#include <iostream>
#include <string>

#include "cli_command.h"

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
    if (args.size() >= 2 && args[0] == "--ini") {
        io.iniPath = args[1];
        args.erase(args.begin(), args.begin() + 2);
    } else if (!args.empty() && args[0] == "--ini") {
        std::cerr << "gathor-cli: --ini needs a file name\n";
        return 2;
    }
    return Commands().Run(args, io);
}
