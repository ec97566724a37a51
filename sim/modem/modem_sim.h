// A Hayes modem: AT commands with echo in command mode, dialling with a chosen outcome per
// number, and once connected a transparent line to an attached device (controller or meter),
// left again with the guarded "+++" escape.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sim/pty/line_device.h"

namespace sim {

enum class DialOutcome { Connect, Busy, NoCarrier, NoDialtone, Silence };

struct ModemSettings {
    bool silent = false;  // says nothing at all, not even the echo
    DialOutcome outcome = DialOutcome::Connect;
    std::map<std::string, DialOutcome> outcomeByNumber;
    std::string connectText = "CONNECT 9600";
    std::int64_t dialDelayUs = 3'000'000;  // from the dial command to its answer
    std::int64_t answerDelayUs = 20'000;   // from a command to its OK
    std::int64_t guardUs = 400'000;        // silence around "+++"
    int csq = 17;                          // the AT+CSQ value (99: unknown)
    std::int64_t babbleEveryUs = 0;        // > 0: sends noise at this interval, for ever
    std::int64_t dropAfterBytes = -1;      // >= 0: the carrier is lost after this many bytes
                                           // of a connection have come from the device
};

class ModemSim final : public LineDevice {
  public:
    enum class State { Command, Dialing, Online };

    explicit ModemSim(ModemSettings settings = {}) : settings_(std::move(settings)) {}

    ModemSettings& Settings() { return settings_; }
    void Attach(LineDevice* device) { device_ = device; }
    State CurrentState() const { return state_; }
    // Every command line received in command mode (tests read them), and the numbers dialled.
    const std::vector<std::string>& Commands() const { return commands_; }
    const std::vector<std::string>& Dialled() const { return dialled_; }

    void Receive(const std::uint8_t* data, std::size_t size, std::int64_t nowUs) override;
    void TakeOutput(std::int64_t nowUs, std::vector<std::uint8_t>& out) override;
    std::optional<std::int64_t> NextEventTime() const override;

  private:
    void RunTimers(std::int64_t nowUs);
    void CommandByte(std::uint8_t byte, std::int64_t nowUs);
    void OnlineByte(std::uint8_t byte, std::int64_t nowUs);
    void Execute(const std::string& line, std::int64_t nowUs);
    void Answer(const std::string& text, std::int64_t atUs);
    void Dial(const std::string& dialString, std::int64_t nowUs);
    std::string DialAnswer() const;  // the result line of the dial in progress; none for silence
    void ForwardToDevice(const std::string& bytes, std::int64_t nowUs);

    ModemSettings settings_;
    LineDevice* device_ = nullptr;
    State state_ = State::Command;
    bool echo_ = true;
    std::string line_;
    Outbox outbox_;
    std::int64_t dialDoneUs_ = 0;
    DialOutcome dialOutcome_ = DialOutcome::Connect;
    std::int64_t lastHostByteUs_ = -1'000'000'000;
    std::string heldPluses_;  // possible escape, not yet passed to the device
    std::optional<std::int64_t> escapeUs_;
    std::int64_t nextBabbleUs_ = 0;
    std::vector<std::string> commands_;
    std::vector<std::string> dialled_;
    std::int64_t passedBytes_ = 0;  // from the device in this connection
};

}  // namespace sim
