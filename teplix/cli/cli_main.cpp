#include <sys/stat.h>
#include <unistd.h>

#include <QGuiApplication>
#include <cerrno>
#include <iostream>
#include <string>

#include "cli_command.h"
#include "teplix/shell/program_files.h"
#include "teplix/stats/stat_record.h"

namespace teplix::cli {

platform::cli::CommandTable& Commands() {
    static platform::cli::CommandTable commands(
        "teplix-cli", "",
        "обмен данными с теплосчётчиком ЛУЧ-27Б и ведомости, без окна программы Teplix");
    return commands;
}

MsgAnswer StderrMessages::ShowMessageBox(const std::string& text, const std::string&, MsgIcon icon,
                                         MsgButtons buttons) {
    if (icon != MsgIcon::Question) {
        err_ << "teplix-cli: " << text << "\n";
        ++errors;
    }
    return platform::FirstButton(buttons);
}

std::string EscapeLineFeeds(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\n\r") == std::string::npos) return text;
    std::string out = "\"";
    for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

std::string ProgramFolder() {
    return TeplixPaths().shareFolder.toStdString() + "/";
}

namespace {

constexpr const char* kPathsHelp =
    "Где программа берёт шаблоны и справку и куда пишет свои файлы.\n"
    "Установленная программа читает шаблоны из папки share, а пишет в папку данных\n"
    "пользователя; запущенная из папки сборки или своей папки — всё рядом с собой.\n";

int RunPaths(const std::vector<std::string>& args, Io& io) {
    if (!args.empty()) return UsageError(io, "--paths", "лишний аргумент «" + args[0] + "»");
    io.out << DescribeTeplixFiles(TeplixPaths());
    return io.out.good() ? kExitOk : kExitFailed;
}

const platform::cli::CommandRegistration pathsRegistration(Commands(), "--paths", "--paths",
                                                           kPathsHelp, RunPaths);

}  // namespace

std::unique_ptr<QGuiApplication> MakeGuiApplication(GuiApplicationMaker make) {
    if (QGuiApplication::instance()) return nullptr;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Outside a desktop session there is no runtime folder; give Qt a private one, as it would
    // choose itself, so that it does not warn on every run.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const std::string dir = "/tmp/runtime-" + std::to_string(getuid());
        if (mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST)
            qputenv("XDG_RUNTIME_DIR", dir.c_str());
    }
    static int argc = 1;
    static char name[] = "teplix-cli";
    static char* argv[] = {name, nullptr};
    return make ? make(argc, argv) : std::make_unique<QGuiApplication>(argc, argv);
}

}  // namespace teplix::cli

int main(int argc, char** argv) {
    teplix::cli::Io io{std::cout, std::cerr};
    return teplix::cli::Commands().Run(std::vector<std::string>(argv + 1, argv + argc), io);
}
