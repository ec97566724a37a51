// Adapts the in-process meter line of the simulator to the program's serial-line interface.
// The line's microsecond timeline follows the virtual clock: a read that finds no byte waits
// out its budget in virtual time, so time-outs cost nothing real.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "sim/meter/meter_line.h"
#include "teplix/base/platform_names.h"
#include "teplix/link/serial_line.h"

namespace teplix::testing {

class SimMeterLine final : public SerialLine {
  public:
    SimMeterLine(sim::MeterLine& line, VirtualClock& clock) : line_(line), clock_(clock) {}

    bool ApplySettings(const LineSettings& settings) override {
        settings_ = settings;
        line_.SetHostBaud(settings.baud);
        ++settingsApplied;
        return acceptSettings;
    }
    bool ApplyTimeouts(const LineTimeouts& timeouts) override {
        timeouts_ = timeouts;
        return true;
    }
    bool SetQueueSizes(std::size_t, std::size_t) override { return true; }

    std::size_t Read(std::uint8_t* buffer, std::size_t count) override {
        Sync();
        const std::int64_t start = nowUs_;
        const std::int64_t total =
            1000 * (static_cast<std::int64_t>(timeouts_.readTotalConstant) +
                    static_cast<std::int64_t>(timeouts_.readTotalMultiplier) *
                        static_cast<std::int64_t>(count));
        const std::int64_t interval = 1000 * static_cast<std::int64_t>(timeouts_.readInterval);
        std::size_t got = 0;
        std::int64_t last = start;
        while (got < count) {
            std::int64_t limit = start + total;
            if (got > 0 && interval > 0) limit = std::min(limit, last + interval);
            const sim::MeterLine::Timed* next = line_.Peek();
            if (next == nullptr || next->atUs > limit) {
                nowUs_ = std::max(nowUs_, limit);
                break;
            }
            nowUs_ = std::max(nowUs_, next->atUs);
            last = nowUs_;
            buffer[got++] = next->value;
            line_.Pop();
        }
        Publish();
        return got;
    }

    std::size_t Write(const std::uint8_t* data, std::size_t count) override {
        Sync();
        const bool ninth = settings_.parity == Parity::Mark;
        if (settings_.parity == Parity::Mark || settings_.parity == Parity::Space) {
            nowUs_ = line_.Send(data, count, ninth, nowUs_);
        }
        written += count;
        if (recordWrites) writes.push_back({settings_.parity, {data, data + count}});
        Publish();
        if (onWrite) onWrite(written);
        return count;
    }

    bool Purge() override {
        line_.Purge();
        ++purges;
        return true;
    }
    bool ClearErrors() override { return true; }

    const LineSettings& Settings() const { return settings_; }
    const LineTimeouts& Timeouts() const { return timeouts_; }
    std::int64_t NowUs() const { return nowUs_; }

    struct Written {
        Parity parity;
        std::vector<std::uint8_t> bytes;
    };
    bool recordWrites = true;
    std::function<void(std::size_t written)> onWrite;  // runs on the writing (worker) thread
    std::vector<Written> writes;
    bool acceptSettings = true;
    int settingsApplied = 0;
    int purges = 0;
    std::size_t written = 0;

  private:
    // The clock may have moved on (a worker's waits): the line's time follows it.
    void Sync() { nowUs_ = std::max<std::int64_t>(nowUs_, clock_.Now().count()); }
    // In whole milliseconds, as the budgets of the channel count.
    void Publish() {
        const auto line = std::chrono::floor<Clock::Millis>(Clock::Duration(nowUs_));
        if (line > clock_.Now()) clock_.Advance(line - clock_.Now());
    }

    sim::MeterLine& line_;
    VirtualClock& clock_;
    LineSettings settings_;
    LineTimeouts timeouts_;
    std::int64_t nowUs_ = 0;
};

// Opens the simulated line as any port number except those listed as missing.
class SimLineOpener final : public SerialLineOpener {
  public:
    SimLineOpener(sim::MeterLine& line, VirtualClock& clock) : line_(line), clock_(clock) {}
    std::unique_ptr<SerialLine> Open(int portNumber) override {
        ++opens;
        if (portNumber == missingPort) return nullptr;
        auto line = std::make_unique<SimMeterLine>(line_, clock_);
        line->acceptSettings = acceptSettings;
        last = line.get();
        return line;
    }

    int missingPort = -1;
    bool acceptSettings = true;
    int opens = 0;
    SimMeterLine* last = nullptr;

  private:
    sim::MeterLine& line_;
    VirtualClock& clock_;
};

}  // namespace teplix::testing
