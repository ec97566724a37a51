#include "platform/cli_command.h"

#include <new>
#include <ostream>
#include <stdexcept>

namespace platform::cli {

CommandTable::CommandTable(std::string program, std::string options)
    : program_(std::move(program)),
      prefix_(program_ + " " + (options.empty() ? "" : options + " ")) {}

void CommandTable::Add(const std::string& name, const std::string& usage, CommandFn run) {
    commands_[name] = {usage, run};
}

void CommandTable::PrintUsage(std::ostream& os) const {
    os << "usage: " << prefix_ << "COMMAND ...\n";
    for (const auto& [name, entry] : commands_) os << "  " << prefix_ << entry.usage << "\n";
}

int CommandTable::Run(const std::vector<std::string>& args, Io& io) const {
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        PrintUsage(args.empty() ? io.err : io.out);
        return args.empty() ? 2 : 0;
    }
    const auto it = commands_.find(args[0]);
    if (it == commands_.end()) {
        io.err << program_ << ": unknown command '" << args[0] << "'\n";
        PrintUsage(io.err);
        return 2;
    }
    // Hostile input that still asks for more memory than there is ends with a message, never
    // with an abort; whatever the command writes is written whole or not at all.
    try {
        return it->second.run(std::vector<std::string>(args.begin() + 1, args.end()), io);
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    io.err << program_ << ": недостаточно памяти: входные данные слишком велики или повреждены\n";
    return 1;
}

int CommandTable::UsageError(Io& io, const std::string& usage, const std::string& problem) const {
    io.err << program_ << ": " << problem << "\nusage: " << prefix_ << usage << "\n";
    return 2;
}

}  // namespace platform::cli
