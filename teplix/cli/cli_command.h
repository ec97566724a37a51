// teplix-cli commands register themselves by their first word ("sta", "render", ...).
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace teplix::cli {

struct Io {
    std::ostream& out;
    std::ostream& err;
};

// Receives the arguments after the command word; returns the process exit code.
using CommandFn = int (*)(const std::vector<std::string>& args, Io& io);

struct CommandRegistration {
    CommandRegistration(const char* name, const char* usage, CommandFn run);
};

// Usage line printed by a command that got bad arguments; returns exit code 2.
int UsageError(Io& io, const std::string& usage, const std::string& problem);

}  // namespace teplix::cli

// In one cli_*.cpp: TEPLIX_CLI_COMMAND(sta, "sta show FILE.sta", RunSta);
#define TEPLIX_CLI_COMMAND(word, usage, fn) \
    static const ::teplix::cli::CommandRegistration teplix_cli_reg_##word(#word, usage, fn)
