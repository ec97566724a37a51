// The controller's replies inside a real polling session: a manual poll or an interval read
// runs against a scripted line that answers each command line with the input's next reply.
// A reply is a byte h, a byte l and (h & 0x7F) * 256 + l bytes (cut to the input left); when h
// has its top bit set a good CRC-32 follows them, so blocks can pass their checks. When the
// script is used up, the line stays silent.
#include <algorithm>

#include "fuzz/fuzz_support.h"
#include "gathor/base/platform_names.h"
#include "gathor/core/operating_state.h"
#include "gathor/core/poll_session.h"
#include "gathor/core/session_host.h"
#include "gathor/link/block_crc.h"
#include "gathor/link/kvx_com_port.h"
#include "gathor/link/kvx_i7188.h"
#include "gathor/link/pipe_line.h"
#include "gathor/link/ui_dispatcher.h"

namespace {

class ScriptedController final : public gathor::LinePeer {
  public:
    explicit ScriptedController(fuzz::Input& script) : script_(script) {}

    void Receive(const std::uint8_t* data, std::size_t size, std::int64_t nowUs) override {
        for (std::size_t i = 0; i < size; ++i)
            if (data[i] == '\r') Answer(nowUs);
    }
    void TakeOutput(std::int64_t nowUs, std::vector<std::uint8_t>& out) override {
        if (pending_.empty() || nowUs < due_) return;
        out.insert(out.end(), pending_.begin(), pending_.end());
        pending_.clear();
    }
    std::optional<std::int64_t> NextEventTime() const override {
        if (pending_.empty()) return std::nullopt;
        return due_;
    }

  private:
    void Answer(std::int64_t nowUs) {
        if (script_.Empty()) return;
        const std::uint8_t h = script_.Byte();
        const std::size_t length = std::size_t{h & 0x7Fu} * 256 + script_.Byte();
        const auto reply = script_.Take(length);
        pending_.assign(reply.begin(), reply.end());
        if (h & 0x80) {
            const std::uint32_t crc = gathor::BlockCrc(reply);
            for (int i = 0; i < 4; ++i)
                pending_.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
        }
        due_ = nowUs + 1000;
    }

    fuzz::Input& script_;
    std::vector<std::uint8_t> pending_;
    std::int64_t due_ = 0;
};

class QuietHost final : public gathor::SessionHost {
  public:
    explicit QuietHost(std::string folder) : folder_(std::move(folder)) {}
    void LogLine(const std::string&) override {}
    void ShowMessage(const std::string&, const std::string&, gathor::MsgIcon) override {}
    void ProgressStart(int) override {}
    void ProgressPosition(int) override {}
    void ProgressEnd() override {}
    void ProcessMessages() override {}
    void StoreImage(gathor::ImageBuffer, gathor::ImageForm) override {}
    std::optional<gathor::DateInterval> ChooseInterval(const gathor::DateTime&) override {
        return gathor::DateInterval{{2024, 10, 1, 0, 0, 0}, {2024, 11, 5, 0, 0, 0}};
    }
    std::string ProgramFolder() const override { return folder_; }

  private:
    std::string folder_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::EnsureCoreApplication();
    fuzz::Input script(data, size);
    const std::uint8_t mode = script.Byte();

    gathor::VirtualClock clock{{2024, 11, 5, 13, 20, 30}};
    ScriptedController controller(script);
    gathor::PipeLineOpener opener(clock);
    opener.Attach("sim:com1", controller);
    gathor::ComPortResolver resolver;
    resolver.Map(1, "sim:com1");
    gathor::DirectDispatcher dispatcher;
    gathor::TkvxComPort port({opener, resolver, clock, dispatcher});
    gathor::TkvxI7188 i7188;

    gathor::Settings settings;
    settings.serialTimeout = 100;
    settings.debug = (mode & 2) != 0;
    settings.qCount = mode >> 4 & 3;
    gathor::OperatingState state{settings};
    QuietHost host(fuzz::ScratchFolder());
    std::vector<std::uint8_t> buffer(gathor::kImageBufferSize, 0);
    gathor::PollSession session(port, i7188, settings, state, host, clock, buffer);
    if (mode & 1)
        session.IntervalRead();
    else
        session.ManualPoll();
    return 0;
}
