// gathor-cli compact: compacts the working database in place.
#include "cli_environment.h"
#include "gathor/core/database_maintenance.h"

namespace gathor::cli {
namespace {

int RunCompact(const std::vector<std::string>& args, Io& io) {
    if (!args.empty()) return UsageError(io, "compact", "лишний аргумент «" + args[0] + "»");
    CliEnvironment env(io);
    if (!env.OpenDatabase()) return 1;
    DatabaseMaintenance maintenance(*env.db, env.clock, *env.log);
    const DbOutcome outcome = maintenance.Compact();
    ShowNotices(*env.messages, outcome.notices);
    return outcome.ok ? 0 : 1;
}

}  // namespace

GATHOR_CLI_COMMAND(compact, "compact", "Сжатие базы данных на месте.\n", RunCompact);

}  // namespace gathor::cli
