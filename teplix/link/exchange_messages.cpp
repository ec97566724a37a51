#include "teplix/link/exchange_messages.h"

namespace teplix {

const char* ExchangeFailureText(int operation) {
    switch (operation) {
        case exchange_op::kCurrent:
            return "Ошибка чтения текущих данных!";
        case exchange_op::kRecords:
            return "Ошибка чтения статистики!";
        case exchange_op::kHeaders:
            return "Ошибка чтения заголовков статистики!";
        case exchange_op::kDeviceType:
            return "Ошибка определения типа устройства!";
        case exchange_op::kDump:
            return "Ошибка чтения данных!";
        case exchange_op::kSpeed:
            return "Ошибка определения скорости обмена!";
        case exchange_op::kSpeedWrite:
            return "Ошибка установки скорости обмена!";
        default:
            return "";
    }
}

void MessageQueue::Post(ExchangeMessage message) {
    std::function<void()> wakeUp;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(message));
        wakeUp = wakeUp_;
    }
    ready_.notify_one();
    if (wakeUp) wakeUp();
}

void MessageQueue::SetWakeUp(std::function<void()> wakeUp) {
    std::lock_guard lock(mutex_);
    wakeUp_ = std::move(wakeUp);
}

std::optional<ExchangeMessage> MessageQueue::TryTake() {
    std::lock_guard lock(mutex_);
    if (queue_.empty()) return std::nullopt;
    ExchangeMessage m = std::move(queue_.front());
    queue_.pop_front();
    return m;
}

std::optional<ExchangeMessage> MessageQueue::WaitTake(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    if (!ready_.wait_for(lock, timeout, [this] { return !queue_.empty(); })) return std::nullopt;
    ExchangeMessage m = std::move(queue_.front());
    queue_.pop_front();
    return m;
}

void MessageQueue::Clear() {
    std::lock_guard lock(mutex_);
    queue_.clear();
}

}  // namespace teplix
