// gathor-cli commands register themselves by their first word ("devices", "import", ...).
#pragma once

#include <string>
#include <vector>

#include "platform/cli_command.h"

namespace gathor::cli {

// Io::iniPath is the settings file: --ini FILE, else gathor.ini beside the program.
using platform::cli::Io;
using platform::cli::kExitFailed, platform::cli::kExitOk, platform::cli::kExitStopped,
    platform::cli::kExitUsage;

platform::cli::CommandTable& Commands();

// Usage line printed by a command that got bad arguments; returns exit code 2.
inline int UsageError(Io& io, const std::string& usage, const std::string& problem) {
    return Commands().UsageError(io, usage, problem);
}

}  // namespace gathor::cli

// In one cli_*.cpp: GATHOR_CLI_COMMAND(devices, "devices", kHelp, RunDevices);
#define GATHOR_CLI_COMMAND(word, usage, help, fn)                            \
    static const ::platform::cli::CommandRegistration gathor_cli_reg_##word( \
        ::gathor::cli::Commands(), #word, usage, help, fn)
