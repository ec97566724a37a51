// gathor-cli read --device ID --from DD.MM.YYYY --to DD.MM.YYYY: the device list's
// "Читать стат." without a window: current values and the archive of the days given.
#include "cli_polling.h"

namespace gathor::cli {
namespace {

constexpr const char* kUsage = "read --device ID --from DATE --to DATE [--progress=json]";
constexpr const char* kHelp =
    "Чтение статистики за интервал, как кнопка «Читать стат.»: текущие показания и архив\n"
    "прибора за указанные дни читаются с контроллера и сохраняются в базу данных.\n"
    "  --device ID             номер прибора в списке\n"
    "  --from DATE, --to DATE  первый и последний день, DD.MM.YY или DD.MM.YYYY; конец не\n"
    "                          раньше начала и не позже сегодняшнего дня\n"
    "  --progress=json         ход чтения строками JSON на стандартный вывод ошибок (в\n"
    "                          терминале по умолчанию показывается полоса хода)\n";

int RunRead(const std::vector<std::string>& given, Io& io) {
    std::vector<std::string> args = given;
    const bool json = platform::cli::TakeProgressJson(args);
    std::optional<std::string> device, from, to;
    for (std::size_t i = 0; i < args.size(); i += 2) {
        if (i + 1 >= args.size())
            return UsageError(io, kUsage, "после " + args[i] + " нужно значение");
        if (args[i] == "--device")
            device = args[i + 1];
        else if (args[i] == "--from")
            from = args[i + 1];
        else if (args[i] == "--to")
            to = args[i + 1];
        else
            return UsageError(io, kUsage, "неизвестный параметр «" + args[i] + "»");
    }
    if (!device || !from || !to) return UsageError(io, kUsage, "нужны --device, --from и --to");
    const auto start = platform::cli::ParseDate(*from);
    if (!start) return UsageError(io, kUsage, BadDate("--from", *from));
    const auto end = platform::cli::ParseDate(*to);
    if (!end) return UsageError(io, kUsage, BadDate("--to", *to));

    CliEnvironment env(io);
    const DateInterval interval{*start, *end};
    // The rules of the interval dialog: no end before the start, no day after today.
    if (!IntervalAccepted(interval, env.clock.LocalNow()))
        return UsageError(io, kUsage,
                          "конец интервала не может быть раньше начала или позже сегодняшнего дня");
    if (!env.OpenDatabase()) return 1;
    const auto row = FindPolledDevice(env, *device);
    if (!row) return 1;
    CatchStopSignals();
    CliPolling polling(env, io, json);
    polling.host.SetIntervalChooser([&](const DateTime&) { return interval; });
    return RunSession(polling, [&](PollSession& session) { session.ReadSelectedDevice(*row); });
}

}  // namespace

GATHOR_CLI_COMMAND(read, kUsage, kHelp, RunRead);

}  // namespace gathor::cli
