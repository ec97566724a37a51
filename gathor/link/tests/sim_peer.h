// Test glue: a simulator device seen from Gathor's in-process line, and a port environment on
// a virtual clock.
#pragma once

#include <memory>
#include <mutex>

#include "gathor/base/platform_names.h"
#include "gathor/link/kvx_com_port.h"
#include "gathor/link/pipe_line.h"
#include "sim/controller/controller_sim.h"
#include "sim/modem/modem_sim.h"

namespace gathor::testing {

class SimPeer final : public LinePeer {
  public:
    explicit SimPeer(sim::LineDevice& device) : device_(device) {}
    void Receive(const std::uint8_t* data, std::size_t size, std::int64_t nowUs) override {
        device_.Receive(data, size, nowUs);
    }
    void TakeOutput(std::int64_t nowUs, std::vector<std::uint8_t>& out) override {
        device_.TakeOutput(nowUs, out);
    }
    std::optional<std::int64_t> NextEventTime() const override { return device_.NextEventTime(); }

  private:
    sim::LineDevice& device_;
};

// Records what the host writes; answers with bytes a test queues (from any thread).
class ScriptedPeer final : public LinePeer {
  public:
    void Receive(const std::uint8_t* data, std::size_t size, std::int64_t nowUs) override {
        std::lock_guard lock(mutex);
        written.append(reinterpret_cast<const char*>(data), size);
        lastWriteUs = nowUs;
    }
    void TakeOutput(std::int64_t nowUs, std::vector<std::uint8_t>& out) override {
        std::lock_guard lock(mutex);
        box.Take(nowUs, out);
    }
    std::optional<std::int64_t> NextEventTime() const override {
        std::lock_guard lock(mutex);
        return box.NextDue();
    }
    void Answer(const std::string& text, std::int64_t atUs, std::int64_t gapUs = 0) {
        std::lock_guard lock(mutex);
        box.Push(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), atUs, gapUs);
    }

    mutable std::mutex mutex;
    std::string written;
    std::int64_t lastWriteUs = 0;
    sim::Outbox box;
};

// COM1 leads to `peer` through an in-process line on a virtual clock.
struct PipeBench {
    explicit PipeBench(LinePeer& peer, bool paced = false) : opener(clock, paced) {
        resolver.Map(1, "sim:com1");
        opener.Attach("sim:com1", peer);
        port =
            std::make_unique<TkvxComPort>(ComPortEnvironment{opener, resolver, clock, dispatcher});
    }
    std::int64_t NowUs() const { return clock.Now().count(); }

    VirtualClock clock;
    PipeLineOpener opener;
    ComPortResolver resolver;
    DirectDispatcher dispatcher;
    std::unique_ptr<TkvxComPort> port;
};

inline sim::ControllerImage TestImage() {
    return sim::ControllerImage::Synthetic(654321, {24, 11, 5, 13}, 200);
}

}  // namespace gathor::testing
