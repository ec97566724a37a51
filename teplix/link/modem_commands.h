// Reaching a meter through a Hayes modem on the meter's own port: the AT commands with their
// waits, answers and messages, and the three modem menu commands. Everything runs on the
// user-interface thread and blocks it while it waits; the exchange that follows a dial runs in
// its worker as usual, with the meter's line settings back in place.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "teplix/base/platform_names.h"
#include "teplix/link/exchange_chains.h"
#include "teplix/link/port_commands.h"

namespace teplix {

// The number to dial and how: the stored phone number (empty: unknown) and the dial mode.
struct DialSettings {
    std::string phoneNumber;
    bool pulse = true;
};

// "ATDP " in pulse mode, otherwise "ATDT ", then the number and a carriage return. False when
// the number is empty. Control characters of the number are left out: a carriage return in it
// would end the dial and make the rest a command of its own.
bool BuildDialString(const DialSettings& dial, std::string& command);

// The line for the time of one AT command: 9600 bit/s, no parity bit and no parity check, RTS
// on, the rest as the meter's settings have it.
LineSettings ModemLineSettings(const LineSettings& meter);
// The line of the dial-only command: 9600 bit/s, no parity, DTR and RTS in handshake.
LineSettings HandshakeLineSettings(const LineSettings& meter);

// What a modem said to one command: at most 80 bytes, never more.
class ModemAnswer {
  public:
    static constexpr std::size_t kSize = 80;

    void Clear();
    // Takes what has arrived on the line; what does not fit is read and dropped, so that a
    // modem that goes on talking is still seen to talk. Returns the number of bytes that came.
    std::size_t ReadArrived(CMeterPort& port);
    bool Contains(const std::string& text) const;
    std::size_t Count() const { return count_; }
    // The text up to the first zero byte (the modem's Windows-1251 bytes as UTF-8).
    std::string Text() const;
    // The received-text box: the text, "\nПараметры: ", every buffer byte as ",%2x", then the
    // byte count as ",%4x".
    std::string Listing() const;

  private:
    std::array<std::uint8_t, kSize> bytes_{};
    std::size_t count_ = 0;
};

class ModemCommands {
  public:
    // Waits and pass counts of the answer loops.
    static constexpr int kDialPasses = 75;
    static constexpr int kDialPassMs = 300;
    static constexpr int kDialSettleMs = 7000;
    static constexpr int kCommandPasses = 70;
    static constexpr int kCommandPassMs = 100;
    static constexpr int kIdlePasses = 15;

    ModemCommands(PortCommands& ports, ExchangeChains& chains, Messages& messages, Clock& clock)
        : ports_(ports), chains_(chains), messages_(messages), clock_(clock) {}

    // One AT command with the modem line settings: true when the modem gave the answer the
    // command's third character asks for ('D' "CONNECT", 'H' "NO CARRIER", else "OK").
    bool SendModemCommand(const std::string& command);

    // 32827 and 32829: reset the modem, dial, then the statistics or current-values chain
    // whatever the modem said (a line without a meter then fails in the chain).
    void ReadStatistics(const DialSettings& dial);
    void ReadCurrent(const DialSettings& dial);
    // 32828: "ATZ" and the dial string under handshake, with no answer awaited and no exchange.
    void DialOnly(const DialSettings& dial);

  private:
    void DialThenRun(const DialSettings& dial, void (ExchangeChains::*chain)());
    void WaitForConnect(ModemAnswer& answer);
    void WaitForQuiet(ModemAnswer& answer);
    bool Judge(const std::string& command, const std::string& expected, const ModemAnswer& answer);
    // True when at least one byte left.
    bool WriteText(const std::string& text);

    PortCommands& ports_;
    ExchangeChains& chains_;
    Messages& messages_;
    Clock& clock_;
};

}  // namespace teplix
