// The user-interface side of automatic polling with one worker per port: each worker talks to
// a host of its own whose log lines say the worker's port, and all of them share the one busy
// picture and the one progress bar of the window. Every call arrives through a worker's
// synchronous hand-over, so on the user-interface thread and one at a time: nothing here
// needs a lock.
#pragma once

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "gathor/core/session_host.h"
#include "gathor/link/ui_dispatcher.h"

namespace gathor {

// Lets the workers' hand-overs reach the user-interface thread one at a time: a worker waits
// here, on its own thread, while another's runs. So a store that lets the window handle its
// events never finds a second store, or a second worker's lines, run inside it.
class HandOverGate final : public UiDispatcher {
  public:
    explicit HandOverGate(UiDispatcher& inner) : inner_(inner) {}
    bool RunSync(const std::function<void()>& fn, const std::atomic<bool>& cancel) override {
        std::lock_guard lock(mutex_);
        return inner_.RunSync(fn, cancel);
    }

  private:
    UiDispatcher& inner_;
    std::mutex mutex_;
};

class WorkerBoard {
  public:
    WorkerBoard(SessionHost& host, std::size_t workers);

    // The picture shows the busiest worker: one storing, else one polling, else one that has
    // just failed; while all of them wait it cycles with the first.
    void ShowFrame(std::size_t worker, int frame);
    // The bar follows the worker that took it first until that worker ends it.
    void ProgressStart(std::size_t worker, int maximum);
    void ProgressPosition(std::size_t worker, int position);
    void ProgressEnd(std::size_t worker);

    SessionHost& Host() { return host_; }

  private:
    SessionHost& host_;
    std::vector<int> frames_;
    int shown_ = -1;
    std::optional<std::size_t> progressOwner_;
};

class WorkerHost final : public SessionHost {
  public:
    WorkerHost(WorkerBoard& board, std::size_t worker, int port);

    void LogLine(const std::string& text) override;
    void ShowMessage(const std::string& text, const std::string& caption, MsgIcon icon) override;
    void ProgressStart(int maximum) override { board_.ProgressStart(worker_, maximum); }
    void ProgressPosition(int position) override { board_.ProgressPosition(worker_, position); }
    void ProgressEnd() override { board_.ProgressEnd(worker_); }
    void ProcessMessages() override { board_.Host().ProcessMessages(); }
    // The store's own log lines carry the port too.
    void StoreImage(ImageBuffer image, ImageForm form) override;
    std::optional<DateInterval> ChooseInterval(const DateTime& now) override;
    void ShowFrame(int frame) override { board_.ShowFrame(worker_, frame); }
    void PutToggleDown(AutoToggle toggle) override { board_.Host().PutToggleDown(toggle); }
    std::string ProgramFolder() const override { return board_.Host().ProgramFolder(); }

  private:
    WorkerBoard& board_;
    std::size_t worker_;
    std::string prefix_;  // "[COM3] "
};

}  // namespace gathor
