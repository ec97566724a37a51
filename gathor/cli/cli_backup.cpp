// gathor-cli backup: a consistent copy of the working database into "Backup".
#include "cli_environment.h"
#include "gathor/core/database_maintenance.h"

namespace gathor::cli {
namespace {

int RunBackup(const std::vector<std::string>& args, Io& io) {
    if (!args.empty()) return UsageError(io, "backup", "лишний аргумент «" + args[0] + "»");
    CliEnvironment env(io);
    if (!env.OpenDatabase()) return 1;
    DatabaseMaintenance maintenance(*env.db, env.clock, *env.log);
    const DbOutcome outcome = maintenance.Backup();
    ShowNotices(*env.messages, outcome.notices);
    return outcome.ok ? 0 : 1;
}

}  // namespace

GATHOR_CLI_COMMAND(backup, "backup",
                   "Резервная копия базы данных в папку Backup (согласованная копия работающей "
                   "базы).\n",
                   RunBackup);

}  // namespace gathor::cli
