// gathor-cli import FILE.bin: stores a meter memory dump into the database.
#include "cli_environment.h"
#include "gathor/core/program_starter.h"
#include "gathor/core/teplix_export.h"

namespace gathor::cli {
namespace {

constexpr const char* kUsage = "import FILE.bin";
constexpr const char* kHelp =
    "Дамп памяти прибора (526336 байт) в базу данных: прибор находится по номеру в дампе,\n"
    "добавляются только записи, которых в базе ещё нет.\n";

int RunImport(const std::vector<std::string>& args, Io& io) {
    if (args.size() != 1) return UsageError(io, kUsage, "ожидается один файл дампа");
    CliEnvironment env(io);
    if (!env.OpenDatabase()) return 1;
    DetachedProcessStarter starter;
    TeplixExport transfer(*env.db, *env.log, *env.messages, starter);
    std::vector<std::uint8_t> buffer;
    return transfer.Import(QString::fromStdString(args[0]), buffer, env.settings) ? 0 : 1;
}

}  // namespace

GATHOR_CLI_COMMAND(import, kUsage, kHelp, RunImport);

}  // namespace gathor::cli
