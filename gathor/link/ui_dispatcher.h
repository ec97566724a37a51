// Runs a piece of work on the user-interface thread and waits for it: the synchronous
// hand-over that worker threads use for events, log lines and progress.
#pragma once

#include <atomic>
#include <functional>

namespace gathor {

class UiDispatcher {
  public:
    virtual ~UiDispatcher() = default;
    // Runs fn on the user-interface thread and returns when it has run. Returns false without
    // running it (or without waiting for it) once cancel becomes true, so that a thread being
    // stopped by the user-interface thread never waits for that thread.
    virtual bool RunSync(const std::function<void()>& fn, const std::atomic<bool>& cancel) = 0;
};

// Runs the work on the calling thread: for tests and command-line programs without a window.
class DirectDispatcher final : public UiDispatcher {
  public:
    bool RunSync(const std::function<void()>& fn, const std::atomic<bool>& cancel) override {
        if (cancel) return false;
        fn();
        return true;
    }
};

// Posts the work to the thread of the Qt application object and waits.
class QtUiDispatcher final : public UiDispatcher {
  public:
    bool RunSync(const std::function<void()>& fn, const std::atomic<bool>& cancel) override;
};

}  // namespace gathor
