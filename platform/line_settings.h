// What a program sets on a serial line: the settings of a Windows DCB and COMMTIMEOUTS that
// the programs use, in their terms.
#pragma once

#include <cstdint>

namespace platform {

enum class Parity { None, Odd, Even, Mark, Space };

// The line settings a program controls (the rest of a port's settings stay as they are).
struct LineSettings {
    std::uint32_t baud = 9600;
    int dataBits = 8;
    Parity parity = Parity::Space;
    bool parityCheck = true;  // generation on; received bytes are still delivered unchanged
    int stopBits = 1;
    bool rtsOn = false;
    bool dtrOn = false;
    // Hardware flow control and the RTS and DTR lines as the port had them, instead of off and
    // rtsOn/dtrOn.
    bool keepHandshake = false;
    // Closing the port drops DTR, so that a modem still on line hangs up.
    bool hangUpOnClose = false;
    // Hardware handshake: RTS/CTS flow control, DTR held on (Linux has no DTR/DSR flow
    // control). What a modem expects while it is being dialled.
    bool handshake = false;

    friend bool operator==(const LineSettings&, const LineSettings&) = default;
};

// Time-out budgets in milliseconds with the classic serial-driver meaning: a read of n bytes
// ends after readTotalConstant + n * readTotalMultiplier, or earlier when readInterval passes
// between two bytes; a write of n bytes after writeTotalConstant + n * writeTotalMultiplier.
// Zero turns a budget off; a read without any budget takes what has arrived and never waits.
struct LineTimeouts {
    std::uint32_t readInterval = 0;
    std::uint32_t readTotalMultiplier = 0;
    std::uint32_t readTotalConstant = 0;
    std::uint32_t writeTotalMultiplier = 0;
    std::uint32_t writeTotalConstant = 0;

    friend bool operator==(const LineTimeouts&, const LineTimeouts&) = default;
};

}  // namespace platform
