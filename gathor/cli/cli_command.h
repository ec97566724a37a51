// gathor-cli commands register themselves by their first word ("devices", "import", ...).
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace gathor::cli {

struct Io {
    std::ostream& out;
    std::ostream& err;
    std::string iniPath;  // the settings file (--ini FILE, else gathor.ini beside the program)
};

// Receives the arguments after the command word; returns the process exit code.
using CommandFn = int (*)(const std::vector<std::string>& args, Io& io);

struct CommandRegistration {
    CommandRegistration(const char* name, const char* usage, CommandFn run);
};

// Usage line printed by a command that got bad arguments; returns exit code 2.
int UsageError(Io& io, const std::string& usage, const std::string& problem);

}  // namespace gathor::cli

// In one cli_*.cpp: GATHOR_CLI_COMMAND(devices, "devices", RunDevices);
#define GATHOR_CLI_COMMAND(word, usage, fn) \
    static const ::gathor::cli::CommandRegistration gathor_cli_reg_##word(#word, usage, fn)
