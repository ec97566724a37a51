// gathor-cli export: one meter's archive over a date range as a Teplix dump, then Teplix.
#include "cli_environment.h"
#include "gathor/core/program_starter.h"
#include "gathor/core/teplix_export.h"

namespace gathor::cli {
namespace {

constexpr const char* kUsage =
    "export --device ID --from DATE --to DATE [-o FILE.bin] [--no-start]";
constexpr const char* kHelp =
    "Экспорт в программу Teplix: архив прибора за дни с --from по --to включительно и его\n"
    "новейшие текущие показания записываются дампом .bin, затем запускается Teplix с этим\n"
    "файлом. Последний день берётся целиком, вместе с записью 00:00 следующего дня.\n"
    "  --device ID             номер прибора в списке\n"
    "  --from DATE, --to DATE  DD.MM.YY или DD.MM.YYYY\n"
    "  -o FILE.bin             куда записать дамп (по умолчанию рядом с программой Teplix\n"
    "                          из настроек или в папке данных Gathor)\n"
    "  --no-start              только записать дамп, Teplix не запускать\n";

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
            return UsageError(io, kUsage, "неизвестный параметр «" + a + "»");
        }
        if (!ok) return UsageError(io, kUsage, "после " + a + " нужно значение");
    }
    if (!device || !from || !to) return UsageError(io, kUsage, "нужны --device, --from и --to");
    const auto fromDay = platform::cli::ParseDate(*from);
    if (!fromDay) return UsageError(io, kUsage, BadDate("--from", *from));
    const auto toDay = platform::cli::ParseDate(*to);
    if (!toDay) return UsageError(io, kUsage, BadDate("--to", *to));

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

GATHOR_CLI_COMMAND(export, kUsage, kHelp, RunExport);

}  // namespace gathor::cli
