// Switching automatic polling on and off: the task table built from "Devices", the polling
// thread started and stopped with their log lines and operating states, and the start and stop
// times of day that the main window's one-minute timer checks.
#pragma once

#include <memory>
#include <vector>

#include "gathor/core/device_database.h"
#include "gathor/core/luch_thread.h"
#include "gathor/core/operating_state.h"
#include "gathor/core/poll_task.h"
#include "gathor/core/session_host.h"
#include "gathor/core/settings.h"

namespace gathor {

class AutoPolling {
  public:
    // `threadPort` is the environment of the thread's own port (never the manual-poll one);
    // `dispatcher` runs the thread's hand-overs on the user-interface thread.
    AutoPolling(const ComPortEnvironment& threadPort, UiDispatcher& dispatcher, Settings& settings,
                OperatingState& state, SessionHost& host, DeviceDatabase& db,
                std::vector<std::uint8_t>& sharedBuffer);
    ~AutoPolling();  // ends a running thread
    AutoPolling(const AutoPolling&) = delete;
    AutoPolling& operator=(const AutoPolling&) = delete;

    // The start toggle, the Auto setting at program start and the start time.
    void Start();
    // The stop toggle and the stop time; ignored while a manual session runs or when automatic
    // polling does not run.
    void Stop();
    // The main window closes: the thread is ended whatever the state.
    void StopForClose();
    // The second step of the one-minute timer: the start and stop times with their done-today
    // flags.
    void CheckStartStopTimes();

    bool Running() const { return thread_ != nullptr; }
    const PollTaskTable& Table() const { return table_; }
    // The running thread (tests drive its cycles); null while stopped.
    TLuchThread* Thread() { return thread_.get(); }
    // Starting makes the thread but leaves it suspended (tests drive Cycle themselves).
    void SetStartSuspended(bool suspended) { startSuspended_ = suspended; }

  private:
    void EndThread();
    void Log(const std::string& text) { host_.LogLine(text); }

    ComPortEnvironment threadPort_;
    UiDispatcher& dispatcher_;
    Settings& settings_;
    OperatingState& state_;
    SessionHost& host_;
    DeviceDatabase& db_;
    std::vector<std::uint8_t>& sharedBuffer_;
    PollTaskTable table_;
    std::unique_ptr<TLuchThread> thread_;
    bool startSuspended_ = false;
};

}  // namespace gathor
