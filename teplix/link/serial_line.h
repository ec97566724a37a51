// The serial line under the meter channel, as a small interface: the termios port on Linux,
// a simulator's line in tests. Reads and writes complete by count or by their time-out budget.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace teplix {

enum class Parity { None, Odd, Even, Mark, Space };

// The line settings that the channel controls (the rest of a port's settings stay as they are).
struct LineSettings {
    std::uint32_t baud = 9600;
    int dataBits = 8;
    Parity parity = Parity::Space;
    bool parityCheck = true;  // generation on; received bytes are still delivered unchanged
    int stopBits = 1;
    bool rtsOn = false;
    bool dtrOn = false;

    friend bool operator==(const LineSettings&, const LineSettings&) = default;
};

// Time-out budgets in milliseconds with the classic serial-driver meaning: a read of n bytes
// ends after readTotalConstant + n * readTotalMultiplier, or earlier when readInterval passes
// between two bytes; a write of n bytes after writeTotalConstant + n * writeTotalMultiplier.
// Zero turns a budget off.
struct LineTimeouts {
    std::uint32_t readInterval = 0;
    std::uint32_t readTotalMultiplier = 0;
    std::uint32_t readTotalConstant = 0;
    std::uint32_t writeTotalMultiplier = 0;
    std::uint32_t writeTotalConstant = 0;

    friend bool operator==(const LineTimeouts&, const LineTimeouts&) = default;
};

class SerialLine {
  public:
    virtual ~SerialLine() = default;

    // Applied after bytes already written have left, so they keep the parity they were sent with.
    virtual bool ApplySettings(const LineSettings& settings) = 0;
    virtual bool ApplyTimeouts(const LineTimeouts& timeouts) = 0;
    virtual bool SetQueueSizes(std::size_t input, std::size_t output) = 0;
    // Return the number of bytes transferred within the budgets.
    virtual std::size_t Read(std::uint8_t* buffer, std::size_t count) = 0;
    virtual std::size_t Write(const std::uint8_t* data, std::size_t count) = 0;
    // Discards both queues.
    virtual bool Purge() = 0;
    virtual bool ClearErrors() = 0;
};

// Opens port number n (COMn); nullptr when there is no such port or it cannot be opened.
class SerialLineOpener {
  public:
    virtual ~SerialLineOpener() = default;
    virtual std::unique_ptr<SerialLine> Open(int portNumber) = 0;
};

}  // namespace teplix
