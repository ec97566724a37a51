// gathor-cli commands register themselves by their first word ("devices", "import", ...).
#pragma once

#include <string>
#include <vector>

#include "platform/cli_command.h"

namespace gathor::cli {

// Io::iniPath is the settings file: --ini FILE, else gathor.ini beside the program.
using platform::cli::Io;

platform::cli::CommandTable& Commands();

// Usage line printed by a command that got bad arguments; returns exit code 2.
inline int UsageError(Io& io, const std::string& usage, const std::string& problem) {
    return Commands().UsageError(io, usage, problem);
}

}  // namespace gathor::cli

// In one cli_*.cpp: GATHOR_CLI_COMMAND(devices, "devices", RunDevices);
#define GATHOR_CLI_COMMAND(word, usage, fn)                                  \
    static const ::platform::cli::CommandRegistration gathor_cli_reg_##word( \
        ::gathor::cli::Commands(), #word, usage, fn)
