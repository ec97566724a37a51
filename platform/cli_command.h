// The scaffolding of a command-line companion: commands register themselves by their first
// word ("sta", "devices", ...) in the program's table, which prints the help and runs them.
// Each command's help text is the one source of its --help, of the man page and of the bash
// completion, so the three never disagree.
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

// Exit codes every command keeps to.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;   // the work failed; the message says what and why
inline constexpr int kExitUsage = 2;    // bad arguments; nothing was done
inline constexpr int kExitStopped = 3;  // stopped by SIGINT or SIGTERM before the end

// The release of both programs, as the build sets it.
const char* Version();

class CommandTable {
  public:
    // program: the name that messages begin with ("teplix-cli"); options: what the usage lines
    // show between the name and the command ("[--ini FILE]"); about: one line saying what the
    // program is, for the help and the man page.
    explicit CommandTable(std::string program, std::string options = {}, std::string about = {});

    // usage: the command's synopsis without the program name, one or more lines; help: its
    // first line says what the command does, the rest explains options and arguments.
    void Add(const std::string& name, const std::string& usage, const std::string& help,
             CommandFn run);

    // Runs the command that args[0] names with the rest of args. Besides the commands:
    // --help/-h/help (the overview), help COMMAND, help --all (every command, for the man
    // page), --version and --bash-completion (the completion script). "--help" or "-h"
    // anywhere after a command word prints that command's help instead of running it.
    // Standard output that cannot be written fails the run.
    int Run(const std::vector<std::string>& args, Io& io) const;
    // Prints the problem and the command's usage on standard error; returns kExitUsage.
    int UsageError(Io& io, const std::string& usage, const std::string& problem) const;

    const std::string& Program() const { return program_; }

  private:
    struct Entry {
        std::string usage;
        std::string help;
        CommandFn run;
    };
    int Dispatch(const std::vector<std::string>& args, Io& io) const;
    void PrintOverview(std::ostream& os) const;
    void PrintCommandHelp(std::ostream& os, const Entry& entry) const;
    void PrintUsageLines(std::ostream& os, const std::string& usage) const;
    void PrintBashCompletion(std::ostream& os) const;

    std::string program_;
    std::string prefix_;  // "teplix-cli " or "gathor-cli [--ini FILE] "
    std::string about_;
    std::map<std::string, Entry> commands_;
};

struct CommandRegistration {
    CommandRegistration(CommandTable& table, const char* name, const char* usage, const char* help,
                        CommandFn run) {
        table.Add(name, usage, help, run);
    }
};

// The words of a help text that a completion offers: every "--option" in the text, and the
// alternatives "a|b|c" that follow the command word on the first usage line.
std::vector<std::string> CompletionWords(const std::string& name, const std::string& usage,
                                         const std::string& help);

}  // namespace platform::cli
