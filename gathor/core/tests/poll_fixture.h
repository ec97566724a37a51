// Shared glue of the polling tests: simulated controllers (one behind a simulated modem) on
// in-process lines in virtual time, and a host that records what a session shows and stores.
#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gathor/core/message_log.h"
#include "gathor/core/operating_state.h"
#include "gathor/core/poll_session.h"
#include "gathor/core/session_host.h"
#include "gathor/link/block_crc.h"
#include "gathor/link/kvx_i7188.h"
#include "gathor/link/pipe_line.h"
#include "gathor/link/tests/sim_peer.h"
#include "sim/controller/controller_sim.h"
#include "sim/modem/modem_sim.h"

namespace gathor::test {

struct RecordingHost : SessionHost {
    struct Stored {
        ImageForm form;
        std::vector<std::uint8_t> image;
    };

    void LogLine(const std::string& text) override {
        lines.push_back(text);
        if (onLine) onLine(text);
    }
    void ShowMessage(const std::string& text, const std::string& caption, MsgIcon icon) override {
        shown.push_back({text, caption, icon});
    }
    void ProgressStart(int maximum) override {
        progress.push_back("start " + std::to_string(maximum));
    }
    void ProgressPosition(int position) override {
        progress.push_back("pos " + std::to_string(position));
    }
    void ProgressEnd() override { progress.push_back("end"); }
    void ProcessMessages() override {
        ++events;
        if (onEvents) onEvents();
    }
    void StoreImage(ImageBuffer buffer, ImageForm form) override {
        stored.push_back({form, std::vector<std::uint8_t>(buffer.begin(), buffer.end())});
    }
    std::optional<DateInterval> ChooseInterval(const DateTime& now) override {
        ++intervalAsked;
        askedAt = now;
        return interval;
    }
    void ShowFrame(int frame) override { frames.push_back(frame); }
    void PutToggleDown(AutoToggle toggle) override { toggles.push_back(toggle); }
    std::string ProgramFolder() const override { return folder; }

    bool Logged(const std::string& text) const {
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    }
    int Count(const std::string& text) const {
        return static_cast<int>(std::count(lines.begin(), lines.end(), text));
    }

    std::vector<std::string> lines;
    std::vector<RecordingMessages::Shown> shown;
    std::vector<std::string> progress;
    std::vector<Stored> stored;
    std::vector<int> frames;
    std::vector<AutoToggle> toggles;
    std::optional<DateInterval> interval;
    std::optional<DateTime> askedAt;
    int intervalAsked = 0;
    int events = 0;
    // Debug dumps go beside the program: here a folder of the test's own.
    QTemporaryDir scratch;
    std::string folder = scratch.path().toStdString();
    std::function<void()> onEvents;
    std::function<void(const std::string&)> onLine;
};

// Answers chosen command lines itself (a reply of its own, checksum included where asked) and
// passes every other line to the controller behind it.
class OverridePeer final : public LinePeer {
  public:
    explicit OverridePeer(sim::ControllerSim& controller) : controller_(controller) {}

    // Lines starting with `prefix` (upper-cased comparison) get `reply` instead.
    void Override(const std::string& prefix, std::vector<std::uint8_t> reply) {
        replies_[prefix] = std::move(reply);
    }
    void OverrideText(const std::string& prefix, const std::string& text) {
        Override(prefix, std::vector<std::uint8_t>(text.begin(), text.end()));
    }
    // A FINDHEADERS answer with the two record numbers and a good checksum.
    void OverrideInterval(std::uint32_t first, std::uint32_t last) {
        std::vector<std::uint8_t> data;
        for (std::uint32_t v : {first, last})
            for (int i = 0; i < 4; ++i) data.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        const std::uint32_t crc = BlockCrc(data);
        for (int i = 0; i < 4; ++i) data.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
        Override("FINDHEADERS", data);
    }

    // How many lines an override has answered.
    int Hits(const std::string& prefix) const {
        const auto it = hits_.find(prefix);
        return it == hits_.end() ? 0 : it->second;
    }

    void Receive(const std::uint8_t* data, std::size_t size, std::int64_t nowUs) override {
        for (std::size_t i = 0; i < size; ++i) {
            line_ += static_cast<char>(data[i]);
            if (data[i] != '\r') continue;
            const std::string line = line_;
            line_.clear();
            const auto reply = Find(UpperAscii(line));
            if (reply) {
                ++hits_[reply->first];
                box_.Push(reply->second, nowUs + 1000);
                continue;
            }
            controller_.Receive(reinterpret_cast<const std::uint8_t*>(line.data()), line.size(),
                                nowUs);
        }
    }
    void TakeOutput(std::int64_t nowUs, std::vector<std::uint8_t>& out) override {
        box_.Take(nowUs, out);
        controller_.TakeOutput(nowUs, out);
    }
    std::optional<std::int64_t> NextEventTime() const override {
        const auto a = box_.NextDue();
        const auto b = controller_.NextEventTime();
        if (a && b) return std::min(*a, *b);
        return a ? a : b;
    }

  private:
    std::optional<std::pair<std::string, std::vector<std::uint8_t>>> Find(
        const std::string& line) const {
        for (const auto& [prefix, reply] : replies_)
            if (line.rfind(prefix, 0) == 0) return std::pair{prefix, reply};
        return std::nullopt;
    }

    sim::ControllerSim& controller_;
    std::map<std::string, std::vector<std::uint8_t>> replies_;
    std::map<std::string, int> hits_;
    std::string line_;
    sim::Outbox box_;
};

// A fresh SQLite database made from the shipped pattern, with the log beside it, in a folder of
// its own; open when made.
struct TestDatabase {
    explicit TestDatabase(Clock& clock) : log(clock, dir.path()), db(Config(dir), clock, log) {
        EXPECT_TRUE(db.Open().ok);
    }
    static DatabaseConfig Config(const QTemporaryDir& dir) {
        DatabaseConfig config;
        config.file = dir.filePath("data.db");
        config.patternFile = QStringLiteral(GATHOR_PATTERN_DB);
        config.backupFolder = dir.filePath("Backup");
        return config;
    }

    QTemporaryDir dir;
    MessageLog log;
    RecordingMessages messages;  // for the session host
    DeviceDatabase db;
};

inline sim::ControllerImage MeterImage(std::uint32_t number = 654321) {
    return sim::ControllerImage::Synthetic(number, {24, 11, 5, 13}, 200);
}

// COM1: a controller on a direct line (through an OverridePeer); COM3: a modem with a second
// controller behind it. The virtual clock starts on 5 November 2024 at 13:20:30.
struct PollBench {
    PollBench() : opener(clock) {
        resolver.Map(1, "sim:com1");
        resolver.Map(3, "sim:com3");
        opener.Attach("sim:com1", direct);
        opener.Attach("sim:com3", viaModem);
        modem.Settings().dialDelayUs = 2'000'000;
        modem.Attach(&remote);
        settings.port = 1;
        settings.baud = 5;
        settings.phone = QStringLiteral("5551234");
        settings.serialTimeout = 200;
        settings.modemTimeout = 500;
        state.Flags().saved = {};
    }
    ComPortEnvironment Environment() { return {opener, resolver, clock, dispatcher}; }

    VirtualClock clock{{2024, 11, 5, 13, 20, 30}};
    PipeLineOpener opener;
    ComPortResolver resolver;
    DirectDispatcher dispatcher;
    sim::ControllerSim controller{MeterImage()};
    sim::ControllerSim remote{MeterImage(777)};
    sim::ModemSim modem;
    OverridePeer direct{controller};
    testing::SimPeer viaModem{modem};
    Settings settings;
    OperatingState state{settings};
    RecordingHost host;
};

}  // namespace gathor::test
