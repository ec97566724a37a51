#include "gathor/core/worker_host.h"

#include <algorithm>

#include "gathor/core/luch_thread.h"

namespace gathor {
namespace {

// Higher is busier; the waiting frames 0..3 all count alike.
int Busyness(int frame) {
    switch (frame) {
        case kFrameStoring:
            return 3;
        case kFramePolling:
            return 2;
        case kFrameFailed:
            return 1;
        default:
            return 0;
    }
}

}  // namespace

WorkerBoard::WorkerBoard(SessionHost& host, std::size_t workers)
    : host_(host), frames_(workers, kFrameWaitFirst) {}

void WorkerBoard::ShowFrame(std::size_t worker, int frame) {
    frames_.at(worker) = frame;
    int shown = frames_.front();
    for (int f : frames_)
        if (Busyness(f) > Busyness(shown)) shown = f;
    if (shown == shown_) return;
    shown_ = shown;
    host_.ShowFrame(shown);
}

void WorkerBoard::ProgressStart(std::size_t worker, int maximum) {
    if (progressOwner_ && *progressOwner_ != worker) return;
    progressOwner_ = worker;
    host_.ProgressStart(maximum);
}

void WorkerBoard::ProgressPosition(std::size_t worker, int position) {
    if (progressOwner_ == worker) host_.ProgressPosition(position);
}

void WorkerBoard::ProgressEnd(std::size_t worker) {
    if (progressOwner_ != worker) return;
    progressOwner_.reset();
    host_.ProgressEnd();
}

WorkerHost::WorkerHost(WorkerBoard& board, std::size_t worker, int port)
    : board_(board), worker_(worker), prefix_("[COM" + std::to_string(port) + "] ") {}

void WorkerHost::LogLine(const std::string& text) {
    // The blank lines that set blocks apart stay blank.
    const bool blank = std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
    board_.Host().LogLine(blank ? text : prefix_ + text);
}

void WorkerHost::ShowMessage(const std::string& text, const std::string& caption, MsgIcon icon) {
    board_.Host().ShowMessage(text, caption, icon);
}

void WorkerHost::StoreImage(ImageBuffer image, ImageForm form) {
    SessionHost& host = board_.Host();
    host.SetLinePrefix(prefix_);
    try {
        host.StoreImage(image, form);
    } catch (...) {
        host.SetLinePrefix({});
        throw;
    }
    host.SetLinePrefix({});
}

std::optional<DateInterval> WorkerHost::ChooseInterval(const DateTime& now) {
    return board_.Host().ChooseInterval(now);
}

}  // namespace gathor
