#include "gathor/core/auto_polling.h"

#include <system_error>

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
    EndThread();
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
    const int count = BuildTaskList(db_.Devices(), threadPort_.clock.LocalNow(), table_);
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
        thread_ = std::make_unique<TLuchThread>(threadPort_, dispatcher_, table_, settings_,
                                                state_.Flags(), host_, sharedBuffer_);
        if (!startSuspended_) thread_->Start();
    } catch (const std::system_error&) {
        thread_.reset();
        stopped("!!!Ошибка при создании фонового потока опроса приборов");
    } catch (const std::bad_alloc&) {
        thread_.reset();
        stopped("!!!Ошибка при создании фонового потока опроса приборов");
    }
}

void AutoPolling::EndThread() {
    if (!thread_) return;
    thread_->Terminate();
    thread_->WaitFor();
    thread_.reset();
}

void AutoPolling::Stop() {
    if (state_.Flags().manualRunning || !state_.Flags().autoRunning) return;
    Log("Останов фонового потока опроса приборов...");
    EndThread();
    Log(" ");
    Log("Автоматический опрос остановлен");
    Log(" ");
    state_.SetAutoStoppedState();
}

void AutoPolling::StopForClose() {
    if (!thread_) return;
    Log("Останов автоматического опроса...");
    EndThread();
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
