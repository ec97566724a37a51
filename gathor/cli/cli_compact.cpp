// gathor-cli compact: compacts the working database in place.
#include "cli_environment.h"

namespace gathor::cli {
namespace {

int RunCompact(const std::vector<std::string>& args, Io& io) {
    if (!args.empty()) return UsageError(io, "compact", "лишний аргумент «" + args[0] + "»");
    CliEnvironment env(io);
    if (!env.OpenDatabase()) return 1;
    return env.db->Compact() ? 0 : 1;
}

}  // namespace

GATHOR_CLI_COMMAND(compact, "compact", "Сжатие базы данных на месте.\n", RunCompact);

}  // namespace gathor::cli
