#include "platform/program_options.h"

#include "platform/cli_command.h"

namespace platform {

std::optional<int> AnswerInfoOption(const std::vector<std::string>& args, const ProgramInfo& info,
                                    std::ostream& out) {
    if (args.size() != 1) return std::nullopt;
    const std::string& a = args[0];
    if (a == "--help" || a == "-h") {
        out << "использование: " << info.program << " " << info.usage << "\n\n"
            << info.description
            << "  --paths    где программа берёт свои данные и куда пишет файлы\n"
               "  --version  версия программы\n"
               "  --help     эта справка\n";
    } else if (a == "--version") {
        out << info.program << " " << cli::Version() << "\n";
    } else if (a == "--paths") {
        out << info.describeFiles();
    } else {
        return std::nullopt;
    }
    return out.good() ? 0 : 1;
}

}  // namespace platform
