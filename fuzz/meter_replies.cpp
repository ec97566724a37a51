// The meter's replies inside the exchange jobs: a chain of jobs (the statistics chain's type
// detection, current values, headers and selected records; the whole archive; the memory dump;
// speed detection) runs on a scripted line. Each read of the port is answered by the input:
// a byte c, then min(c & 0x7F, asked) bytes, all that was asked when c & 0x7F is 0x7F; with
// c's top bit set the last byte given is made the checksum of the ones before it.
#include <algorithm>

#include "fuzz/fuzz_support.h"
#include "fuzz/meter_job.h"
#include "teplix/base/platform_names.h"
#include "teplix/link/meter_frame.h"
#include "teplix/link/meter_port.h"

namespace {

class ScriptedLine final : public teplix::SerialLine {
  public:
    ScriptedLine(fuzz::Input& script, teplix::VirtualClock& clock)
        : script_(script), clock_(clock) {}
    bool ApplySettings(const teplix::LineSettings&) override { return true; }
    bool ApplyTimeouts(const teplix::LineTimeouts& timeouts) override {
        timeouts_ = timeouts;
        return true;
    }
    bool SetQueueSizes(std::size_t, std::size_t) override { return true; }
    std::size_t Read(std::uint8_t* buffer, std::size_t count) override {
        if (count == 0) return 0;
        const std::uint8_t c = script_.Byte();
        const std::size_t asked =
            (c & 0x7F) == 0x7F ? count : std::min<std::size_t>(c & 0x7F, count);
        const auto given = script_.Take(asked);
        std::copy(given.begin(), given.end(), buffer);
        if ((c & 0x80) && given.size() > 1)
            buffer[given.size() - 1] = teplix::Checksum(buffer, given.size() - 1);
        // A read that falls short has waited out its budget.
        if (given.size() < count)
            clock_.Advance(teplix::Clock::Millis(timeouts_.readTotalConstant));
        return given.size();
    }
    std::size_t Write(const std::uint8_t*, std::size_t count) override { return count; }
    bool Purge() override { return true; }
    bool ClearErrors() override { return true; }

  private:
    fuzz::Input& script_;
    teplix::VirtualClock& clock_;
    teplix::LineTimeouts timeouts_;
};

class ScriptedOpener final : public teplix::SerialLineOpener {
  public:
    ScriptedOpener(fuzz::Input& script, teplix::VirtualClock& clock)
        : script_(script), clock_(clock) {}
    std::unique_ptr<teplix::SerialLine> Open(int) override {
        return std::make_unique<ScriptedLine>(script_, clock_);
    }

  private:
    fuzz::Input& script_;
    teplix::VirtualClock& clock_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::EnsureCoreApplication();
    fuzz::Input script(data, size);
    const std::uint8_t mode = script.Byte();
    teplix::VirtualClock clock;
    ScriptedOpener opener(script, clock);
    teplix::CMeterPort port(opener);
    port.SetNetworkAddress(5);
    if (!port.Open(1, 9600, teplix::CMeterPort::kQueueSize)) return 0;
    fuzz::MeterJobRun run(port, clock, fuzz::ScratchFolder());
    fuzz::RunMeterChain(run, mode);
    return 0;
}
