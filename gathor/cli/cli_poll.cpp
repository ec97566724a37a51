// gathor-cli poll --device ID: the device list's "Опросить" without a window: the meter's
// controller polled over the row's link and its data stored.
#include "cli_polling.h"

namespace gathor::cli {
namespace {

constexpr const char* kUsage = "poll --device ID [--progress=json]";
constexpr const char* kHelp =
    "Опрос прибора, как кнопка «Опросить»: текущие показания и новейшие записи архива\n"
    "читаются с контроллера по линии прибора (порт, скорость, модем из списка приборов)\n"
    "и сохраняются в базу данных.\n"
    "  --device ID      номер прибора в списке (gathor-cli devices)\n"
    "  --progress=json  ход опроса строками JSON на стандартный вывод ошибок (в терминале\n"
    "                   по умолчанию показывается полоса хода)\n";

int RunPoll(const std::vector<std::string>& given, Io& io) {
    std::vector<std::string> args = given;
    const bool json = platform::cli::TakeProgressJson(args);
    if (args.size() != 2 || args[0] != "--device")
        return UsageError(io, kUsage, "ожидается --device ID");
    CliEnvironment env(io);
    if (!env.OpenDatabase()) return 1;
    const auto row = FindPolledDevice(env, args[1]);
    if (!row) return 1;
    CatchStopSignals();
    CliPolling polling(env, io, json);
    return RunSession(polling, [&](PollSession& session) { session.PollSelectedDevice(*row); });
}

}  // namespace

GATHOR_CLI_COMMAND(poll, kUsage, kHelp, RunPoll);

}  // namespace gathor::cli
