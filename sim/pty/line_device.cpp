#include "sim/pty/line_device.h"

#include <algorithm>

namespace sim {

void Outbox::Push(const std::uint8_t* data, std::size_t size, std::int64_t startUs,
                  std::int64_t gapUs) {
    std::int64_t due = queue_.empty() ? startUs : std::max(startUs, queue_.back().dueUs);
    for (std::size_t i = 0; i < size; ++i) {
        if (i > 0) due += gapUs;
        queue_.push_back({due, data[i]});
    }
}

void Outbox::Take(std::int64_t nowUs, std::vector<std::uint8_t>& out) {
    while (!queue_.empty() && queue_.front().dueUs <= nowUs) {
        out.push_back(queue_.front().byte);
        queue_.pop_front();
    }
}

std::optional<std::int64_t> Outbox::NextDue() const {
    if (queue_.empty()) return std::nullopt;
    return queue_.front().dueUs;
}

}  // namespace sim
