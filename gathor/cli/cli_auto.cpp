// gathor-cli auto: automatic polling as a service, until SIGINT or SIGTERM. The polling thread
// hands its log lines and stores over to this program's main thread, as to the window; the
// one-minute timer saves the log and checks the start and stop times.
#include <QCoreApplication>
#include <QTimer>

#include "cli_polling.h"
#include "gathor/core/auto_polling.h"

namespace gathor::cli {
namespace {

constexpr const char* kUsage = "auto";
constexpr const char* kHelp =
    "Автоматический опрос всех приборов по их расписаниям, до сигнала SIGINT или SIGTERM.\n"
    "Протокол идёт на стандартный вывод ошибок и сохраняется в папку logs; время запуска и\n"
    "останова опроса берутся из раздела [Query] настроек.\n";

int RunAuto(const std::vector<std::string>& args, Io& io) {
    if (!args.empty()) return UsageError(io, kUsage, "лишний аргумент «" + args[0] + "»");
    CliEnvironment env(io);
    if (!env.OpenDatabase()) return 1;
    CatchStopSignals();
    CliPolling polling(env, io);
    polling.state.RememberQueryDays(env.clock.LocalNow().day);
    QtUiDispatcher dispatcher;
    AutoPolling automatic({polling.opener, polling.resolver, env.clock, dispatcher}, dispatcher,
                          env.settings, polling.state, polling.host, *env.db, polling.buffer);
    automatic.Start();
    if (!automatic.Running()) return 1;

    QTimer stopCheck;
    QObject::connect(&stopCheck, &QTimer::timeout, [] {
        if (StopSignalled()) QCoreApplication::quit();
    });
    stopCheck.start(100);
    QTimer minute;
    QObject::connect(&minute, &QTimer::timeout, [&] {
        env.log->MinuteTick(env.settings);
        automatic.CheckStartStopTimes();
    });
    minute.start(60000);
    if (!StopSignalled()) QCoreApplication::exec();

    automatic.Stop();
    env.log->LogLine(QStringLiteral("Выход из программы..."));
    return 0;
}

}  // namespace

GATHOR_CLI_COMMAND(auto, kUsage, kHelp, RunAuto);

}  // namespace gathor::cli
