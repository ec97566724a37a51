// gathor-cli auto [--for SECONDS]: automatic polling as a service, until SIGINT or SIGTERM or
// for the seconds given. The polling threads hand their log lines and stores over to this
// program's main thread, as to the window; the one-minute timer saves the log and checks the
// start and stop times.
#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <optional>

#include "cli_polling.h"
#include "gathor/core/auto_polling.h"

namespace gathor::cli {
namespace {

constexpr const char* kUsage = "auto [--for SECONDS]";
constexpr const char* kHelp =
    "Автоматический опрос всех приборов по их расписаниям, до сигнала SIGINT или SIGTERM\n"
    "(или в течение --for SECONDS секунд). Протокол идёт на стандартный вывод ошибок и\n"
    "сохраняется в папку logs; время запуска и останова опроса берутся из раздела [Query].\n";

int RunAuto(const std::vector<std::string>& args, Io& io) {
    std::optional<int> seconds;
    if (!args.empty()) {
        bool ok = false;
        const int value =
            args.size() == 2 && args[0] == "--for" ? QString::fromStdString(args[1]).toInt(&ok) : 0;
        if (!ok || value <= 0)
            return UsageError(io, kUsage, "ожидается --for и число секунд больше 0");
        seconds = value;
    }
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
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [] { QCoreApplication::quit(); });
    if (seconds) deadline.start(std::chrono::seconds(*seconds));
    if (!StopSignalled()) QCoreApplication::exec();

    automatic.Stop();
    env.log->LogLine(QStringLiteral("Выход из программы..."));
    return 0;
}

}  // namespace

GATHOR_CLI_COMMAND(auto, kUsage, kHelp, RunAuto);

}  // namespace gathor::cli
