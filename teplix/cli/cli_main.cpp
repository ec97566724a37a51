#include <sys/stat.h>
#include <unistd.h>

#include <QGuiApplication>
#include <cerrno>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <system_error>

#include "cli_command.h"

namespace teplix::cli {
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
    os << "usage: teplix-cli COMMAND ...\n";
    for (const auto& [name, entry] : Commands()) os << "  teplix-cli " << entry.usage << "\n";
}

}  // namespace

CommandRegistration::CommandRegistration(const char* name, const char* usage, CommandFn run) {
    Commands()[name] = {usage, run};
}

int UsageError(Io& io, const std::string& usage, const std::string& problem) {
    io.err << "teplix-cli: " << problem << "\nusage: teplix-cli " << usage << "\n";
    return 2;
}

MsgAnswer StderrMessages::Show(const std::string& text, MsgIcon icon, MsgButtons buttons) {
    if (icon != MsgIcon::Question) {
        err_ << "teplix-cli: " << text << "\n";
        ++errors;
    }
    switch (buttons) {
        case MsgButtons::YesNo:
        case MsgButtons::YesNoCancel:
            return MsgAnswer::Yes;
        case MsgButtons::RetryCancel:
            return MsgAnswer::Retry;
        default:
            return MsgAnswer::Ok;
    }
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

std::string ProgramFolder() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "./";
    return exe.parent_path().string() + "/";
}

std::unique_ptr<QGuiApplication> MakeGuiApplication() {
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
    return std::make_unique<QGuiApplication>(argc, argv);
}

}  // namespace teplix::cli

int main(int argc, char** argv) {
    using namespace teplix::cli;
    Io io{std::cout, std::cerr};
    if (argc < 2 || std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h") {
        PrintUsage(argc < 2 ? std::cerr : std::cout);
        return argc < 2 ? 2 : 0;
    }
    const auto it = Commands().find(argv[1]);
    if (it == Commands().end()) {
        std::cerr << "teplix-cli: unknown command '" << argv[1] << "'\n";
        PrintUsage(std::cerr);
        return 2;
    }
    return it->second.run(std::vector<std::string>(argv + 2, argv + argc), io);
}
