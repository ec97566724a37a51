// The operating system's side of a COM port, behind a small interface: a termios device on
// Linux, an in-process pipe to the simulators in tests and benchmarks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "gathor/base/platform_names.h"

namespace gathor {

class SerialLine {
  public:
    virtual ~SerialLine() = default;
    // Takes at most max bytes that have arrived; never waits. 0 when none (or on an error).
    virtual std::size_t Read(std::uint8_t* dest, std::size_t max) = 0;
    // Writes every byte; false when the line took fewer.
    virtual bool Write(const std::uint8_t* data, std::size_t size) = 0;
    // Discards what was received and not yet read, and what waits to be sent.
    virtual void Purge() = 0;
    // Waits until a byte can be read or `limit` has passed, whichever comes first.
    virtual void WaitReadable(Clock::Duration limit) = 0;
};

class SerialLineOpener {
  public:
    virtual ~SerialLineOpener() = default;
    // Opens and configures the device: the speed, 8 data bits, no parity, one stop bit; reads
    // that return at once. Nothing when the device does not exist or is in use.
    virtual std::unique_ptr<SerialLine> Open(const std::string& devicePath,
                                             std::uint32_t baudRate) = 0;
};

}  // namespace gathor
