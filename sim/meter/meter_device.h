// A model of the heat meter on its multi-drop line: memory areas of device types 1 to 4, the
// address phase with the ninth bit, checksummed request frames, the 'p' acknowledge, every
// command with its reply, identity words, the line-speed byte and injectable faults.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace sim {

// Misbehaviour to inject. "Every n-th" counters count from 1; 0 switches a fault off.
struct MeterFaults {
    bool silent = false;           // never sends anything
    int wrongAddressAckEvery = 0;  // the address frame is answered with wrongAck
    int wrongRequestAckEvery = 0;  // a request frame is answered with wrongAck
    std::uint8_t wrongAck = 'q';
    int badChecksumEvery = 0;                   // the checksum of every n-th data reply is wrong
    int dropReplyByteEvery = 0;                 // every n-th byte the meter sends is lost
    bool answerAnyAddress = false;              // responds to frames addressed to other meters too
    std::optional<std::uint32_t> identityWord;  // answers the identity request with this word
    int silentAfterRequests = -1;  // falls silent once this many requests were answered
    int extraByteEvery = 0;        // every n-th data reply carries one byte after its checksum
    std::int64_t replyGapUs = 0;   // a pause half-way through the data of every data reply
};

// What the meter saw, for tests that count the traffic.
struct MeterCounters {
    int addressFrames = 0;   // address frames addressed to this meter
    int requests = 0;        // valid request frames accepted
    int rejectedFrames = 0;  // request frames refused (bad length, complement or checksum)
    int commands[256] = {};
};

class MeterDevice {
  public:
    static constexpr std::uint8_t kAck = 'p';
    static constexpr std::size_t kTimerSize = 2048;
    static constexpr std::uint16_t kSpeedAddress = 226;

    // Device types 1 to 4; memory starts erased (0xFF) apart from the speed byte of type 1.
    explicit MeterDevice(int type, std::uint16_t address = 0, std::uint32_t baud = 9600);

    int Type() const { return type_; }
    std::uint16_t Address() const { return address_; }
    void SetAddress(std::uint16_t address) { address_ = address; }
    std::uint32_t Baud() const { return baud_; }
    void SetBaud(std::uint32_t baud);

    // On a pseudo-terminal there is no ninth bit: frames are then recognised by state alone.
    void SetNinthBitAware(bool aware) { ninthBitAware_ = aware; }
    // Characters further apart than this end a partial frame, as the meter's receive timer does.
    void SetFrameGapUs(std::int64_t gap) { frameGapUs_ = gap; }

    std::vector<std::uint8_t>& Area1() { return area1_; }
    std::vector<std::uint8_t>& Area2() { return area2_; }
    std::vector<std::uint8_t>& Timer() { return timer_; }
    std::vector<std::uint8_t>& Flash() { return flash_; }
    MeterFaults& Faults() { return faults_; }
    const MeterCounters& Counters() const { return counters_; }

    // One character from the line at the given time; returns what the meter sends back.
    std::vector<std::uint8_t> Receive(std::uint8_t byte, bool ninthBit, std::int64_t timeUs);

  private:
    enum class State { Idle, Selected };

    std::vector<std::uint8_t> OnAddressFrame();
    std::vector<std::uint8_t> OnRequestFrame();
    std::optional<std::vector<std::uint8_t>> Execute(const std::uint8_t* frame, std::size_t size);
    bool ReadMemory(std::uint8_t command, std::uint32_t address, std::size_t count,
                    std::vector<std::uint8_t>& out) const;
    bool WriteMemory(std::uint8_t command, std::uint32_t address, const std::uint8_t* data,
                     std::size_t count);
    std::vector<std::uint8_t> Send(std::vector<std::uint8_t> bytes);
    void ApplySpeedCode(std::uint8_t code);
    bool Every(int n, int& counter);

    int type_;
    std::uint16_t address_;
    std::uint32_t baud_;
    bool ninthBitAware_ = true;
    std::int64_t frameGapUs_ = 40000;
    std::vector<std::uint8_t> area1_, area2_, timer_, flash_;
    MeterFaults faults_;
    MeterCounters counters_;

    State state_ = State::Idle;
    std::vector<std::uint8_t> frame_;
    std::int64_t lastByteUs_ = 0;
    int addressAcks_ = 0, requestAcks_ = 0, dataReplies_ = 0, extraReplies_ = 0, sentBytes_ = 0;
};

// 8-bit two's complement of the byte sum: covered bytes plus checksum add up to 0.
std::uint8_t MeterChecksum(const std::uint8_t* data, std::size_t size);

}  // namespace sim
