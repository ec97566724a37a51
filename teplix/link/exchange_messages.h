// What a worker tells the frame: posted messages in a thread-safe queue that the
// user-interface side drains (the program from its event loop, tests and the CLI directly).
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace teplix {

inline constexpr int WM_EXCHANGE_DONE = 1124;      // wParam operation code, lParam 1 ok / 0 failed
inline constexpr int WM_EXCHANGE_PROGRESS = 1125;  // wParam one of ProgressOp, lParam its value
inline constexpr int WM_EXCHANGE_CANCEL = 1044;    // the progress window was closed

namespace progress {
inline constexpr int kShow = 1, kHide = 2, kStep = 3, kPosition = 4, kRange = 5, kText = 6;
}

// Operation codes of WM_EXCHANGE_DONE.
namespace exchange_op {
inline constexpr int kCurrent = 1, kRecords = 2, kHeaders = 3, kDeviceType = 4, kDump = 5,
                     kSpeed = 6, kSpeedWrite = 7;
}

// The message box text of a failed operation.
const char* ExchangeFailureText(int operation);

struct ExchangeMessage {
    int id = 0;
    int wParam = 0;
    long long lParam = 0;
    std::string text;  // the progress text travels with its message: the receiver owns a copy
};

class MessageQueue {
  public:
    void Post(ExchangeMessage message);
    std::optional<ExchangeMessage> TryTake();
    // Waits up to the given real time for a message.
    std::optional<ExchangeMessage> WaitTake(std::chrono::milliseconds timeout);
    void Clear();
    // Called on the posting thread after every post, so the user-interface side can drain the
    // queue from its event loop instead of polling it. It must be safe to call from any thread.
    void SetWakeUp(std::function<void()> wakeUp);

  private:
    std::mutex mutex_;
    std::function<void()> wakeUp_;
    std::condition_variable ready_;
    std::deque<ExchangeMessage> queue_;
};

}  // namespace teplix
