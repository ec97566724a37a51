// teplix-cli commands register themselves by their first word ("sta", "render", ...).
#pragma once

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/cli_command.h"
#include "teplix/base/platform_names.h"

class QGuiApplication;

namespace teplix::cli {

using platform::cli::Io;
using platform::cli::kExitFailed, platform::cli::kExitOk, platform::cli::kExitStopped,
    platform::cli::kExitUsage;

platform::cli::CommandTable& Commands();

// Usage line printed by a command that got bad arguments; returns exit code 2.
inline int UsageError(Io& io, const std::string& usage, const std::string& problem) {
    return Commands().UsageError(io, usage, problem);
}

// The program's messages on standard error as "teplix-cli: TEXT"; nobody is there to answer,
// so questions take their first button unprinted. Every other message counts as an error.
class StderrMessages final : public Messages {
  public:
    explicit StderrMessages(std::ostream& err) : err_(err) {}
    MsgAnswer ShowMessageBox(const std::string& text, const std::string& caption, MsgIcon icon,
                             MsgButtons buttons) override;
    int errors = 0;

  private:
    std::ostream& err_;
};

// Texts printed one per line write their line feeds as "\n".
std::string EscapeLineFeeds(const std::string& text);

// A field of a CSV table: quoted, its quotes doubled, when it holds a comma, a quote or a line
// break.
std::string CsvField(const std::string& text);

// The folder that holds the report templates in its "reports" and "reports1" folders, with a
// trailing separator: the share folder when installed, else the program's own folder.
std::string ProgramFolder();

// Fonts and painting need a GUI application; without a display it runs offscreen. `make`
// creates another kind of application (one for widgets). Returns nothing when one exists already.
using GuiApplicationMaker = std::unique_ptr<QGuiApplication> (*)(int& argc, char** argv);
std::unique_ptr<QGuiApplication> MakeGuiApplication(GuiApplicationMaker make = nullptr);

}  // namespace teplix::cli

// In one cli_*.cpp: TEPLIX_CLI_COMMAND(sta, "sta show FILE.sta", kHelp, RunSta);
#define TEPLIX_CLI_COMMAND(word, usage, help, fn)                            \
    static const ::platform::cli::CommandRegistration teplix_cli_reg_##word( \
        ::teplix::cli::Commands(), #word, usage, help, fn)
