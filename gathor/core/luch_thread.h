// The automatic polling thread: every ThreadInterval seconds it picks at most one due meter of
// the task table, polls it like the manual poll on a port and command component of its own,
// hands the image to the user-interface thread for storing and schedules the meter's next slot.
// It reaches the log, the busy picture, the progress bar and the database only through
// synchronous hand-overs to the user-interface thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "gathor/core/controller_dialogue.h"
#include "gathor/core/operating_state.h"
#include "gathor/core/poll_task.h"
#include "gathor/core/session_host.h"
#include "gathor/core/settings.h"
#include "gathor/link/kvx_com_port.h"
#include "gathor/link/kvx_i7188.h"

namespace gathor {

// Frames of the busy picture.
inline constexpr int kFrameWaitFirst = 0;  // 0..3 cycled while waiting
inline constexpr int kFramePolling = 4;
inline constexpr int kFrameStoring = 5;
inline constexpr int kFrameFailed = 6;

inline constexpr std::size_t kThreadImageSize = 32768;

class TLuchThread {
  public:
    // `settings` is copied: the thread works with the values of its start. `table`, `flags`
    // (the process-wide flags, read on the user-interface thread only) and `sharedBuffer` (the
    // session buffer, kImageBufferSize bytes) belong to the caller and outlive the thread. The
    // thread polls the entries of `share` (the whole table when none is given) and no others,
    // so that threads with shares of their own can run side by side. It is created suspended.
    TLuchThread(const ComPortEnvironment& port, UiDispatcher& dispatcher, PollTaskTable& table,
                const Settings& settings, const ProcessFlags& flags, SessionHost& host,
                std::vector<std::uint8_t>& sharedBuffer,
                std::optional<TaskShare> share = std::nullopt);
    ~TLuchThread();  // requests termination, waits, closes the port if still open
    TLuchThread(const TLuchThread&) = delete;
    TLuchThread& operator=(const TLuchThread&) = delete;

    // Starts Execute on a thread of its own; throws std::system_error when none can be made.
    void Start();
    void Terminate() { terminated_ = true; }
    bool Terminated() const { return terminated_; }
    // Waits until Execute has ended (nothing when never started).
    void WaitFor();
    bool Finished() const { return finished_; }

    // One cycle of Execute: the wait, the choice and at most one poll. False when the thread
    // ends (termination). Tests drive cycles on their own thread with a direct dispatcher.
    bool Cycle();
    void Execute();

    TkvxComPort& Port() { return port_; }
    // Off: the waits hand no frames over (a worker beside the first, whose waiting frames the
    // window never shows); the frames of a poll still go.
    void SetWaitAnimation(bool on) { waitAnimation_ = on; }

  private:
    class Side;

    Outcome Poll(PollTask& task);
    Outcome ReadBlocks();
    Outcome Store(PollTask& task);
    void LogTask(const PollTask& task);
    bool Wait();
    void FailurePause();
    void Fail(PollTask& task);
    bool Sleep100(int sleeps);
    bool AbortRequested();

    // Hand-overs to the user-interface thread; false when termination cut them short.
    bool LogLine(const std::string& text);
    void Frame(int frame);
    void ProgressStart(int maximum);
    void ProgressPosition(int position);
    void ProgressEnd();

    Clock& clock_;
    UiDispatcher& dispatcher_;
    PollTaskTable& table_;
    TaskShare share_;
    const Settings settings_;
    const ProcessFlags& flags_;
    SessionHost& host_;
    std::vector<std::uint8_t>& sharedBuffer_;
    TkvxComPort port_;
    TkvxI7188 i7188_;
    std::vector<std::uint8_t> image_;
    std::unique_ptr<Side> side_;
    ControllerDialogue dialogue_;
    std::atomic<bool> terminated_{false};
    std::atomic<bool> finished_{false};
    int waitFrame_ = kFrameWaitFirst;
    bool waitAnimation_ = true;
    std::thread thread_;
};

}  // namespace gathor
