// The options a desktop program answers on standard output before it opens any window:
// --help, --version and --paths. Their texts are also its man page and completion.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace platform {

struct ProgramInfo {
    std::string program;      // "teplix"
    std::string usage;        // "[FILE.bin]"
    std::string description;  // what it does and its own arguments, lines ending in "\n"
    std::function<std::string()> describeFiles;  // the --paths text
};

// The exit code when args (without the program name) ask for one of the three options,
// nothing when the program is to start.
std::optional<int> AnswerInfoOption(const std::vector<std::string>& args, const ProgramInfo& info,
                                    std::ostream& out);

}  // namespace platform
