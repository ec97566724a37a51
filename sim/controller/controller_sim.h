// The I-7188 controller's command interpreter as the poller relies on it, over a meter image:
// CR-ended text commands, text answers ended by CR LF, binary answers with a CRC-32 trailer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/controller/controller_image.h"
#include "sim/pty/line_device.h"

namespace sim {

// Faults to inject. Counters: the next n replies of that kind are affected; -1 means all.
struct ControllerFaults {
    bool silent = false;       // answers nothing at all
    char statusDigit = '0';    // last character of the DATASTATUS line
    int busyReplies = 0;       // DREADFLASH answers BUSY
    int badCrcReplies = 0;     // binary replies with a wrong checksum
    int cutReplies = 0;        // binary replies cut after cutAt bytes
    int extraByteReplies = 0;  // binary replies with one byte more after the checksum
    std::size_t cutAt = 259;
    bool lowerCase = false;         // "ok" and "busy" in lower case
    std::int64_t replyDelayUs = 0;  // before the first byte of a reply
    std::int64_t byteGapUs = 0;     // between the bytes of a reply (slow bytes)
};

class ControllerSim final : public LineDevice {
  public:
    static constexpr std::size_t kBlockSize = 256;
    static constexpr std::size_t kFlashBlocks = 2048;

    explicit ControllerSim(ControllerImage image,
                           std::string version = "I-7188 LUCH-27B VERSION 1.05");

    ControllerFaults& Faults() { return faults_; }
    ControllerImage& Image() { return image_; }
    // Every command line received, as it came (tests read them).
    const std::vector<std::string>& Commands() const { return commands_; }

    // Controller buffer block b: 1..8 the timer image, 9..32 the 48 newest records (oldest
    // first, two a block), 0 a small header, anything else zeros.
    std::vector<std::uint8_t> BufferBlock(unsigned block) const;
    // Header block h: the four date bytes of archive records 64h .. 64h+63.
    std::vector<std::uint8_t> HeaderBlock(unsigned block) const;
    // FLASH block n: archive records 2n and 2n+1; numbers past the ring wrap round it.
    std::vector<std::uint8_t> FlashBlock(std::uint32_t block) const;
    const std::vector<std::uint8_t>& AuxBuffer() const { return aux_; }

    void Receive(const std::uint8_t* data, std::size_t size, std::int64_t nowUs) override;
    void TakeOutput(std::int64_t nowUs, std::vector<std::uint8_t>& out) override {
        outbox_.Take(nowUs, out);
    }
    std::optional<std::int64_t> NextEventTime() const override { return outbox_.NextDue(); }

  private:
    void Execute(const std::string& line, std::int64_t nowUs);
    void ReplyText(const std::string& text, std::int64_t nowUs);
    void ReplyBinary(std::vector<std::uint8_t> data, std::int64_t nowUs);
    void ReplyHex(const std::vector<std::uint8_t>& data, std::int64_t nowUs);
    static bool Take(int& counter);

    ControllerImage image_;
    std::string version_;
    ControllerFaults faults_;
    std::vector<std::uint8_t> aux_;
    std::string line_;
    std::vector<std::string> commands_;
    Outbox outbox_;
};

}  // namespace sim
