// gathor-cli import FILE.bin: stores a meter memory dump into the database.
#include "cli_environment.h"
#include "gathor/core/program_starter.h"
#include "gathor/core/teplix_export.h"

namespace gathor::cli {
namespace {

constexpr const char* kUsage = "import FILE.bin";

int RunImport(const std::vector<std::string>& args, Io& io) {
    if (args.size() != 1) return UsageError(io, kUsage, "one dump file expected");
    CliEnvironment env(io);
    if (!env.OpenDatabase()) return 1;
    DetachedProcessStarter starter;
    TeplixExport transfer(*env.db, *env.log, *env.messages, starter);
    std::vector<std::uint8_t> buffer;
    return transfer.Import(QString::fromStdString(args[0]), buffer, env.settings) ? 0 : 1;
}

}  // namespace

GATHOR_CLI_COMMAND(import, kUsage, RunImport);

}  // namespace gathor::cli
