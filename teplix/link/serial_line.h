// The serial line under the meter channel, as a small interface: the termios port on Linux,
// a simulator's line in tests. Reads and writes complete by count or by their time-out budget.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "teplix/base/platform_names.h"

namespace teplix {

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
