// Switching automatic polling on and off: the task table built from the meters of this
// station, the polling thread (or, with [Timings] PortWorkers, one worker per port) started
// and stopped with their log lines and operating states, and the start and stop times of day
// that the main window's one-minute timer checks.
#pragma once

#include <memory>
#include <vector>

#include "gathor/core/device_database.h"
#include "gathor/core/luch_thread.h"
#include "gathor/core/operating_state.h"
#include "gathor/core/poll_task.h"
#include "gathor/core/session_host.h"
#include "gathor/core/settings.h"
#include "gathor/core/worker_host.h"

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
    // The main window closes: the threads are ended whatever the state.
    void StopForClose();
    // The second step of the one-minute timer: the start and stop times with their done-today
    // flags.
    void CheckStartStopTimes();

    bool Running() const { return !threads_.empty(); }
    const PollTaskTable& Table() const { return table_; }
    // The running thread, the first worker's with PortWorkers (tests drive its cycles); null
    // while stopped.
    TLuchThread* Thread() { return threads_.empty() ? nullptr : threads_.front().get(); }
    // Every running thread: the one thread, or one worker per port in port order.
    std::vector<TLuchThread*> Threads();
    // Starting makes the threads but leaves them suspended (tests drive Cycle themselves).
    void SetStartSuspended(bool suspended) { startSuspended_ = suspended; }

  private:
    // The task table of this station's meters; its number of active entries.
    int BuildStationTasks();
    void MakeThreads();
    void EndThreads();
    void Log(const std::string& text) { host_.LogLine(text); }

    ComPortEnvironment threadPort_;
    UiDispatcher& dispatcher_;
    Settings& settings_;
    OperatingState& state_;
    SessionHost& host_;
    DeviceDatabase& db_;
    std::vector<std::uint8_t>& sharedBuffer_;
    PollTaskTable table_;
    // The workers' side; kept until the next start, as a store that was running when they
    // stopped may still be finishing on the user-interface thread.
    std::unique_ptr<WorkerBoard> board_;
    std::vector<std::unique_ptr<WorkerHost>> workerHosts_;
    std::unique_ptr<HandOverGate> gate_;
    std::vector<std::unique_ptr<TLuchThread>> threads_;
    bool startSuspended_ = false;
};

}  // namespace gathor
