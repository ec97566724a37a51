// The scaffolding of a command-line companion: commands register themselves by their first
// word ("sta", "devices", ...) in the program's table, which prints the usage and runs them.
#pragma once

#include <iosfwd>
#include <map>
#include <string>
#include <vector>

namespace platform::cli {

struct Io {
    std::ostream& out;
    std::ostream& err;
    std::string iniPath = {};  // the settings file of a program that takes one (--ini FILE)
};

// Receives the arguments after the command word; returns the process exit code.
using CommandFn = int (*)(const std::vector<std::string>& args, Io& io);

class CommandTable {
  public:
    // program: the name that messages begin with ("teplix-cli"); options: what the usage lines
    // show between the name and the command ("[--ini FILE]").
    explicit CommandTable(std::string program, std::string options = {});

    void Add(const std::string& name, const std::string& usage, CommandFn run);
    // Runs the command that args[0] names with the rest of args. Without arguments, for an
    // unknown command and for --help or -h it prints the usage instead (exit code 2, or 0 for
    // the help that was asked for).
    int Run(const std::vector<std::string>& args, Io& io) const;
    // Usage line printed by a command that got bad arguments; returns exit code 2.
    int UsageError(Io& io, const std::string& usage, const std::string& problem) const;

  private:
    struct Entry {
        std::string usage;
        CommandFn run;
    };
    void PrintUsage(std::ostream& os) const;

    std::string program_;
    std::string prefix_;  // "teplix-cli " or "gathor-cli [--ini FILE] "
    std::map<std::string, Entry> commands_;
};

struct CommandRegistration {
    CommandRegistration(CommandTable& table, const char* name, const char* usage, CommandFn run) {
        table.Add(name, usage, run);
    }
};

}  // namespace platform::cli
