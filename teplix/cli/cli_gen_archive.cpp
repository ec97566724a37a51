// teplix-cli gen-archive: writes generated test archives (.sta, .fls, .tmr, dump).
#include <ostream>

#include "cli_command.h"
#include "sim/archive/gen_archive_command.h"

namespace teplix::cli {
namespace {

int RunGenArchive(const std::vector<std::string>& args, Io& io) {
    sim::GenArchiveCommand command;
    if (const std::string problem = sim::ParseGenArchiveArgs(args, command); !problem.empty())
        return UsageError(io, sim::kGenArchiveUsage, problem);
    const sim::GenArchiveOutcome outcome = sim::RunGenArchive(command);
    if (outcome.exitCode == 2) return UsageError(io, sim::kGenArchiveUsage, outcome.message);
    if (outcome.exitCode != 0) {
        io.err << "teplix-cli: " << outcome.message << "\n";
        return outcome.exitCode;
    }
    io.out << outcome.message;
    return 0;
}

// The command word has a hyphen, so it registers without the macro.
constexpr const char* kHelp =
    "Тестовый архив прибора для любой схемы (файлы .sta, .fls, .tmr и дамп .bin).\n"
    "Архив строится по простой физической модели: расходы, температуры, интеграторы,\n"
    "неисправности, пропуски и стёртые записи; --seed делает его воспроизводимым.\n";

const platform::cli::CommandRegistration registration(Commands(), "gen-archive",
                                                      sim::kGenArchiveUsage, kHelp, RunGenArchive);

}  // namespace
}  // namespace teplix::cli
