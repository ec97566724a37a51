#include <sys/stat.h>
#include <unistd.h>

#include <QGuiApplication>
#include <cerrno>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "cli_command.h"
#include "teplix/stats/stat_record.h"

namespace teplix::cli {

platform::cli::CommandTable& Commands() {
    static platform::cli::CommandTable commands("teplix-cli");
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

std::string ProgramFolder() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "./";
    return exe.parent_path().string() + "/";
}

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

std::optional<DateTime> ParseDate(const std::string& text) {
    if (text.size() != 8 || text[2] != '.' || text[5] != '.') return std::nullopt;
    int parts[3];
    for (int k = 0; k < 3; ++k) {
        const char a = text[3 * k], b = text[3 * k + 1];
        if (a < '0' || a > '9' || b < '0' || b > '9') return std::nullopt;
        parts[k] = (a - '0') * 10 + (b - '0');
    }
    const DateTime d{FullYear(parts[2]), parts[1], parts[0], 0, 0, 0};
    if (!d.IsValid()) return std::nullopt;
    return d;
}

}  // namespace teplix::cli

int main(int argc, char** argv) {
    teplix::cli::Io io{std::cout, std::cerr};
    return teplix::cli::Commands().Run(std::vector<std::string>(argv + 1, argv + argc), io);
}
