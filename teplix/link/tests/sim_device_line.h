// Adapts any simulated device of sim/ (a modem with a meter behind it, say) to the program's
// serial-line interface, on the virtual clock: a read waits for the device's next byte within
// its budgets in virtual time, a read without budgets takes what has arrived. Every applied
// setting and every byte written are kept for the tests.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "sim/pty/line_device.h"
#include "teplix/base/platform_names.h"
#include "teplix/link/serial_line.h"

namespace teplix::testing {

class SimDeviceLine final : public SerialLine {
  public:
    SimDeviceLine(sim::LineDevice& device, VirtualClock& clock) : device_(device), clock_(clock) {}

    bool ApplySettings(const LineSettings& settings) override {
        settings_ = settings;
        settingsApplied.push_back(settings);
        return true;
    }
    bool ApplyTimeouts(const LineTimeouts& timeouts) override {
        timeouts_ = timeouts;
        return true;
    }
    bool SetQueueSizes(std::size_t, std::size_t) override { return true; }

    std::size_t Read(std::uint8_t* buffer, std::size_t count) override {
        std::int64_t now = clock_.Now().count();
        const std::int64_t total =
            1000 * (static_cast<std::int64_t>(timeouts_.readTotalConstant) +
                    static_cast<std::int64_t>(timeouts_.readTotalMultiplier) *
                        static_cast<std::int64_t>(count));
        const std::int64_t interval = 1000 * static_cast<std::int64_t>(timeouts_.readInterval);
        const bool bounded = total > 0 || interval > 0;
        const std::int64_t start = now;
        std::int64_t last = now;
        std::size_t got = 0;
        for (;;) {
            Collect(now);
            while (got < count && !arrived_.empty()) {
                buffer[got++] = arrived_.front();
                arrived_.pop_front();
                last = now;
            }
            if (got == count || !bounded) break;
            std::int64_t limit = total > 0 ? start + total : INT64_MAX;
            if (got > 0 && interval > 0) limit = std::min(limit, last + interval);
            const std::optional<std::int64_t> next = device_.NextEventTime();
            if (!next || *next > limit) {
                if (limit != INT64_MAX) now = limit;  // no budget left: it ends at once
                break;
            }
            now = std::max(now, *next);
        }
        Advance(now);
        return got;
    }

    std::size_t Write(const std::uint8_t* data, std::size_t count) override {
        if (refuseWrites) return 0;
        device_.Receive(data, count, clock_.Now().count());
        sent.append(reinterpret_cast<const char*>(data), count);
        return count;
    }

    bool Purge() override {
        Collect(clock_.Now().count());
        arrived_.clear();
        ++purges;
        return true;
    }
    bool ClearErrors() override {
        ++errorClears;
        return true;
    }

    const LineSettings& Settings() const { return settings_; }
    const LineTimeouts& Timeouts() const { return timeouts_; }

    std::vector<LineSettings> settingsApplied;
    std::string sent;
    bool refuseWrites = false;
    int purges = 0;
    int errorClears = 0;

  private:
    void Collect(std::int64_t now) {
        std::vector<std::uint8_t> out;
        device_.TakeOutput(now, out);
        arrived_.insert(arrived_.end(), out.begin(), out.end());
    }
    void Advance(std::int64_t now) {
        const Clock::Duration to(now);
        if (to > clock_.Now()) clock_.Advance(to - clock_.Now());
    }

    sim::LineDevice& device_;
    VirtualClock& clock_;
    LineSettings settings_;
    LineTimeouts timeouts_;
    std::deque<std::uint8_t> arrived_;
};

// Opens the device's line as every port number but `missingPort`.
class SimDeviceOpener final : public SerialLineOpener {
  public:
    SimDeviceOpener(sim::LineDevice& device, VirtualClock& clock)
        : device_(device), clock_(clock) {}
    std::unique_ptr<SerialLine> Open(int portNumber) override {
        if (portNumber == missingPort) return nullptr;
        auto line = std::make_unique<SimDeviceLine>(device_, clock_);
        last = line.get();
        return line;
    }

    int missingPort = -1;
    SimDeviceLine* last = nullptr;

  private:
    sim::LineDevice& device_;
    VirtualClock& clock_;
};

}  // namespace teplix::testing
