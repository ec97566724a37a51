// gathor-cli restore FILE: "Восстановление базы данных..." without a window: the chosen copy
// is checked, a safety copy of the working database is made, and the copy takes its place.
#include "cli_environment.h"
#include "gathor/core/database_maintenance.h"

namespace gathor::cli {
namespace {

constexpr const char* kUsage = "restore FILE";
constexpr const char* kHelp =
    "Восстановление базы данных из резервной копии FILE (например, Backup/backup-...db).\n"
    "Копия сначала проверяется; перед заменой рабочая база сохраняется в папку Backup, и\n"
    "если заменить не удалось, она остаётся на месте.\n";

int RunRestore(const std::vector<std::string>& args, Io& io) {
    if (args.size() != 1) return UsageError(io, kUsage, "ожидается один файл резервной копии");
    CliEnvironment env(io);
    if (!env.OpenDatabase()) return kExitFailed;
    DatabaseMaintenance maintenance(*env.db, env.clock, *env.log);
    const RestoreOutcome outcome = maintenance.Restore(QString::fromStdString(args[0]));
    ShowNotices(*env.messages, outcome.notices);
    return outcome.result == RestoreResult::Restored ? kExitOk : kExitFailed;
}

}  // namespace

GATHOR_CLI_COMMAND(restore, kUsage, kHelp, RunRestore);

}  // namespace gathor::cli
