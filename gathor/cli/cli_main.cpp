#include <QCoreApplication>
#include <QDir>
#include <iostream>
#include <map>
#include <string>

#include "cli_command.h"

namespace gathor::cli {
namespace {

struct Entry {
    std::string usage;
    CommandFn run;
};

std::map<std::string, Entry>& Commands() {
    static std::map<std::string, Entry> commands;
    return commands;
}

void PrintUsage(std::ostream& os) {
    os << "usage: gathor-cli [--ini FILE] COMMAND ...\n";
    for (const auto& [name, entry] : Commands())
        os << "  gathor-cli [--ini FILE] " << entry.usage << "\n";
}

}  // namespace

CommandRegistration::CommandRegistration(const char* name, const char* usage, CommandFn run) {
    Commands()[name] = {usage, run};
}

int UsageError(Io& io, const std::string& usage, const std::string& problem) {
    io.err << "gathor-cli: " << problem << "\nusage: gathor-cli [--ini FILE] " << usage << "\n";
    return 2;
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
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        PrintUsage(args.empty() ? std::cerr : std::cout);
        return args.empty() ? 2 : 0;
    }
    const auto it = Commands().find(args[0]);
    if (it == Commands().end()) {
        std::cerr << "gathor-cli: unknown command '" << args[0] << "'\n";
        PrintUsage(std::cerr);
        return 2;
    }
    return it->second.run(std::vector<std::string>(args.begin() + 1, args.end()), io);
}
