// gathor-cli export: one meter's archive over a date range as a Teplix dump, then Teplix.
#include "cli_environment.h"
#include "gathor/core/program_starter.h"
#include "gathor/core/teplix_export.h"

namespace gathor::cli {
namespace {

constexpr const char* kUsage =
    "export --device ID --from DD.MM.YYYY --to DD.MM.YYYY [-o FILE.bin] [--no-start]";

int RunExport(const std::vector<std::string>& args, Io& io) {
    std::optional<std::string> device, from, to, output;
    bool start = true;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::optional<std::string>& into) {
            if (i + 1 >= args.size()) return false;
            into = args[++i];
            return true;
        };
        bool ok = true;
        if (a == "--device") {
            ok = value(device);
        } else if (a == "--from") {
            ok = value(from);
        } else if (a == "--to") {
            ok = value(to);
        } else if (a == "-o") {
            ok = value(output);
        } else if (a == "--no-start") {
            start = false;
        } else {
            return UsageError(io, kUsage, "unknown argument '" + a + "'");
        }
        if (!ok) return UsageError(io, kUsage, a + " needs a value");
    }
    if (!device || !from || !to)
        return UsageError(io, kUsage, "--device, --from and --to are required");
    const auto fromDay = ParseDate(*from);
    const auto toDay = ParseDate(*to);
    if (!fromDay || !toDay) return UsageError(io, kUsage, "dates are written DD.MM.YYYY");

    CliEnvironment env(io);
    if (!env.OpenDatabase()) return 1;
    const auto row = env.db->FindDevice(QString::fromStdString(*device));
    if (!row) {
        env.messages->Show("Прибор №" + *device + " не найден в базе данных", "Ошибка",
                           MsgIcon::Error);
        return 1;
    }
    DetachedProcessStarter starter;
    TeplixExport transfer(*env.db, *env.log, *env.messages, starter);
    const auto out =
        output ? std::optional<QString>(QString::fromStdString(*output)) : std::nullopt;
    const ExportResult result = transfer.Export(*row, *fromDay, *toDay, env.settings, out, start);
    if (result.written) io.out << result.file.toStdString() << "\n";
    return result.written ? 0 : 1;
}

}  // namespace

GATHOR_CLI_COMMAND(export, kUsage, RunExport);

}  // namespace gathor::cli
