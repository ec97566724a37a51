// gathor-cli read --device ID --from DD.MM.YYYY --to DD.MM.YYYY: the device list's
// "Читать стат." without a window: current values and the archive of the days given.
#include "cli_polling.h"

namespace gathor::cli {
namespace {

constexpr const char* kUsage = "read --device ID --from DD.MM.YYYY --to DD.MM.YYYY";

int RunRead(const std::vector<std::string>& args, Io& io) {
    std::optional<std::string> device, from, to;
    for (std::size_t i = 0; i < args.size(); i += 2) {
        if (i + 1 >= args.size()) return UsageError(io, kUsage, args[i] + " needs a value");
        if (args[i] == "--device")
            device = args[i + 1];
        else if (args[i] == "--from")
            from = args[i + 1];
        else if (args[i] == "--to")
            to = args[i + 1];
        else
            return UsageError(io, kUsage, "unknown argument '" + args[i] + "'");
    }
    if (!device || !from || !to)
        return UsageError(io, kUsage, "--device, --from and --to are required");
    const auto start = ParseDate(*from);
    const auto end = ParseDate(*to);
    if (!start || !end) return UsageError(io, kUsage, "dates are written DD.MM.YYYY");

    CliEnvironment env(io);
    const DateInterval interval{*start, *end};
    // The rules of the interval dialog: no end before the start, no day after today.
    if (!IntervalAccepted(interval, env.clock.LocalNow()))
        return UsageError(io, kUsage, "the end may not be before the start nor after today");
    if (!env.OpenDatabase()) return 1;
    const auto row = FindPolledDevice(env, *device);
    if (!row) return 1;
    CatchStopSignals();
    CliPolling polling(env, io);
    polling.host.SetIntervalChooser([&](const DateTime&) { return interval; });
    return RunSession(polling, [&](PollSession& session) { session.ReadSelectedDevice(*row); });
}

}  // namespace

GATHOR_CLI_COMMAND(read, kUsage, RunRead);

}  // namespace gathor::cli
