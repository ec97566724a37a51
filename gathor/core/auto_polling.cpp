#include "gathor/core/auto_polling.h"

#include <system_error>

#include "gathor/core/station.h"

namespace gathor {

AutoPolling::AutoPolling(const ComPortEnvironment& threadPort, UiDispatcher& dispatcher,
                         Settings& settings, OperatingState& state, SessionHost& host,
                         DeviceDatabase& db, std::vector<std::uint8_t>& sharedBuffer)
    : threadPort_(threadPort),
      dispatcher_(dispatcher),
      settings_(settings),
      state_(state),
      host_(host),
      db_(db),
      sharedBuffer_(sharedBuffer) {}

AutoPolling::~AutoPolling() {
    EndThreads();
}

std::vector<TLuchThread*> AutoPolling::Threads() {
    std::vector<TLuchThread*> threads;
    for (const auto& thread : threads_) threads.push_back(thread.get());
    return threads;
}

int AutoPolling::BuildStationTasks() {
    const StationPorts station =
        StationPortsOf(settings_, threadPort_.resolver, !db_.Config().IsSqlite());
    for (const QString& item : station.refused)
        Log("!!!ОШИБКА: [Station] Ports: \"" + item.toStdString() + "\" - не номер порта");
    if (station.ports)
        Log("Станция " + StationNameOf(settings_).toStdString() + ": приборы на портах " +
            station.Describe().toStdString());
    return BuildTaskList(StationRows(db_.Devices(), station), threadPort_.clock.LocalNow(), table_);
}

void AutoPolling::MakeThreads() {
    const ProcessFlags& flags = state_.Flags();
    if (!settings_.portWorkers) {
        threads_.push_back(std::make_unique<TLuchThread>(threadPort_, dispatcher_, table_,
                                                         settings_, flags, host_, sharedBuffer_));
        return;
    }
    const std::vector<TaskShare> shares = SharesByPort(table_);
    workerHosts_.clear();
    board_ = std::make_unique<WorkerBoard>(host_, shares.size());
    gate_ = std::make_unique<HandOverGate>(dispatcher_);
    for (const TaskShare& share : shares) {
        workerHosts_.push_back(
            std::make_unique<WorkerHost>(*board_, workerHosts_.size(), share.port));
        threads_.push_back(std::make_unique<TLuchThread>(threadPort_, *gate_, table_, settings_,
                                                         flags, *workerHosts_.back(), sharedBuffer_,
                                                         share));
        // The picture cycles with the first worker's waits alone.
        threads_.back()->SetWaitAnimation(threads_.size() == 1);
    }
    Log("Потоков опроса по портам: " + std::to_string(threads_.size()));
}

void AutoPolling::Start() {
    if (state_.SessionOrAutoRunning()) {
        host_.PutToggleDown(AutoToggle::Stop);
        return;
    }
    Log(" ");
    Log("Запуск автоматического опроса");
    Log(" ");
    state_.SetAutoRunningState();
    Log("Построение списка задач...");
    const int count = BuildStationTasks();
    auto stopped = [&](const char* text) {
        Log(text);
        state_.SetAutoStoppedState();
        host_.PutToggleDown(AutoToggle::Stop);
    };
    if (count == 0) {
        stopped("!!!ОШИБКА:Список задач пуст - автоматический опрос остановлен!");
        return;
    }
    Log(std::to_string(count) + " приборов в списке.");
    try {
        MakeThreads();
        if (!startSuspended_)
            for (const auto& thread : threads_) thread->Start();
    } catch (const std::system_error&) {
        EndThreads();
        stopped("!!!Ошибка при создании фонового потока опроса приборов");
    } catch (const std::bad_alloc&) {
        EndThreads();
        stopped("!!!Ошибка при создании фонового потока опроса приборов");
    }
}

void AutoPolling::EndThreads() {
    // All are asked first, so that they wind down side by side.
    for (const auto& thread : threads_) thread->Terminate();
    for (const auto& thread : threads_) thread->WaitFor();
    threads_.clear();
}

void AutoPolling::Stop() {
    if (state_.Flags().manualRunning || !state_.Flags().autoRunning) return;
    Log("Останов фонового потока опроса приборов...");
    EndThreads();
    Log(" ");
    Log("Автоматический опрос остановлен");
    Log(" ");
    state_.SetAutoStoppedState();
}

void AutoPolling::StopForClose() {
    if (!Running()) return;
    Log("Останов автоматического опроса...");
    EndThreads();
}

void AutoPolling::CheckStartStopTimes() {
    const DateTime now = threadPort_.clock.LocalNow();
    ProcessFlags& flags = state_.Flags();
    // Hour and minute are each compared on their own, as the program always has.
    auto reached = [&](int hour, int minute) { return now.hour >= hour && now.minute >= minute; };
    if (settings_.queryStart) {
        if (flags.startDoneToday) {
            if (now.day != flags.startDay) {
                flags.startDoneToday = false;
                flags.startDay = now.day;
            }
        } else if (reached(settings_.startHour, settings_.startMinute) &&
                   !state_.SessionOrAutoRunning()) {
            Log("Попытка запустить автоматический опрос...");
            host_.PutToggleDown(AutoToggle::Start);
            Start();
            flags.startDoneToday = true;
        }
    }
    if (settings_.queryStop) {
        if (flags.stopDoneToday) {
            if (now.day != flags.stopDay) {
                flags.stopDoneToday = false;
                flags.stopDay = now.day;
            }
        } else if (reached(settings_.stopHour, settings_.stopMinute) && flags.autoRunning) {
            Log("Попытка остановить автоматический опрос...");
            host_.PutToggleDown(AutoToggle::Stop);
            Stop();
            flags.stopDoneToday = true;
        }
    }
}

}  // namespace gathor
