#include "teplix/link/modem_commands.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace teplix {
namespace {

constexpr const char* kNoPort = "Порт недоступен";
constexpr const char* kNotWritten = "Нет записи в порт!";
constexpr const char* kNoNumber = "Неизвестен номер телефона!";
constexpr std::uint32_t kModemBaud = 9600;

Clock::Millis Ms(int ms) {
    return Clock::Millis(ms);
}

std::string ExpectedAnswer(const std::string& command) {
    const char third = command.size() > 2 ? command[2] : '\0';
    if (third == 'D') return "CONNECT";
    if (third == 'H') return "NO CARRIER";
    return "OK";
}

// The meter's line settings and time-outs, put back when the modem command ends.
class SavedLine {
  public:
    explicit SavedLine(CMeterPort& port)
        : port_(port), settings_(port.Settings()), timeouts_(port.Timeouts()) {}
    ~SavedLine() {
        port_.ApplySettings(settings_);
        port_.ApplyTimeouts(timeouts_);
    }
    SavedLine(const SavedLine&) = delete;
    SavedLine& operator=(const SavedLine&) = delete;
    const LineSettings& Settings() const { return settings_; }

  private:
    CMeterPort& port_;
    LineSettings settings_;
    LineTimeouts timeouts_;
};

}  // namespace

bool BuildDialString(const DialSettings& dial, std::string& command) {
    command = dial.pulse ? "ATDP " : "ATDT ";
    for (const char c : dial.phoneNumber)
        if (static_cast<unsigned char>(c) >= 0x20 && c != '\x7f') command += c;
    command += '\r';
    return !dial.phoneNumber.empty();
}

LineSettings ModemLineSettings(const LineSettings& meter) {
    LineSettings modem = meter;
    modem.baud = kModemBaud;
    modem.parity = Parity::None;
    modem.parityCheck = false;
    modem.rtsOn = true;
    return modem;
}

LineSettings HandshakeLineSettings(const LineSettings& meter) {
    LineSettings modem = ModemLineSettings(meter);
    modem.keepHandshake = false;
    modem.handshake = true;
    return modem;
}

void ModemAnswer::Clear() {
    bytes_.fill(0);
    count_ = 0;
}

std::size_t ModemAnswer::ReadArrived(CMeterPort& port) {
    std::array<std::uint8_t, kSize> arrived{};
    std::size_t got = 0;
    port.Read(arrived.data(), arrived.size(), &got);
    const std::size_t kept = std::min(got, kSize - count_);
    std::copy_n(arrived.begin(), kept, bytes_.begin() + static_cast<std::ptrdiff_t>(count_));
    count_ += kept;
    return got;
}

bool ModemAnswer::Contains(const std::string& text) const {
    const auto end = bytes_.begin() + static_cast<std::ptrdiff_t>(count_);
    return std::search(bytes_.begin(), end, text.begin(), text.end()) != end;
}

std::string ModemAnswer::Text() const {
    const auto end = std::find(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(count_),
                               std::uint8_t{0});
    return Cp1251ToUtf8(std::string(bytes_.begin(), end));
}

std::string ModemAnswer::Listing() const {
    std::string listing = Text() + "\nПараметры: ";
    char hex[16];
    for (const std::uint8_t b : bytes_) {
        std::snprintf(hex, sizeof hex, ",%2x", b);
        listing += hex;
    }
    std::snprintf(hex, sizeof hex, ",%4zx", count_);
    return listing + hex;
}

bool ModemCommands::WriteText(const std::string& text) {
    std::size_t written = 0;
    ports_.Port().Write(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), &written);
    return written > 0;
}

bool ModemCommands::SendModemCommand(const std::string& command) {
    if (!ports_.PortOpen()) {
        messages_.Show(kNoPort, MsgIcon::None);
        return false;
    }
    CMeterPort& port = ports_.Port();
    const SavedLine saved(port);
    port.ApplySettings(ModemLineSettings(saved.Settings()));
    // Reads take what has arrived; the waits between them are the loops' own.
    port.ApplyTimeouts({});
    clock_.Sleep(Ms(200));
    ModemAnswer answer;
    answer.ReadArrived(port);  // whatever the modem still had to say goes
    port.Purge();

    if (!WriteText(command)) {
        messages_.Show(kNotWritten, MsgIcon::Error);
        return false;
    }
    const std::string expected = ExpectedAnswer(command);
    answer.Clear();
    if (expected == "CONNECT") {
        WaitForConnect(answer);
        messages_.Show(answer.Listing(), MsgIcon::None);
    } else {
        WaitForQuiet(answer);
    }
    return Judge(command, expected, answer);
}

void ModemCommands::WaitForConnect(ModemAnswer& answer) {
    CMeterPort& port = ports_.Port();
    for (int pass = 0; pass < kDialPasses && !answer.Contains("CONNECT"); ++pass) {
        clock_.Sleep(Ms(kDialPassMs));
        answer.ReadArrived(port);
    }
    // What the modem said meanwhile stays: BUSY or NO CARRIER is its answer, and the user sees
    // it in the box.
    port.ClearErrors();
    clock_.Sleep(Ms(kDialSettleMs));
    answer.ReadArrived(port);
}

void ModemCommands::WaitForQuiet(ModemAnswer& answer) {
    CMeterPort& port = ports_.Port();
    int idle = 0;
    for (int pass = 0; pass < kCommandPasses; ++pass) {
        clock_.Sleep(Ms(kCommandPassMs));
        idle = answer.ReadArrived(port) > 0 ? 0 : idle + 1;
        if (idle == kIdlePasses) return;
    }
    // A modem that never falls quiet gave no answer, whatever its noise held.
    answer.Clear();
}

bool ModemCommands::Judge(const std::string& command, const std::string& expected,
                          const ModemAnswer& answer) {
    if (answer.Count() == 0) {
        messages_.Show("Нет ответа модема!", MsgIcon::Error);
        return false;
    }
    if (!answer.Contains(expected)) {
        messages_.Show("Нет эха команды модема! " + command, MsgIcon::Error);
        messages_.Show(answer.Listing(), MsgIcon::None);
        return false;
    }
    return true;
}

void ModemCommands::ReadStatistics(const DialSettings& dial) {
    DialThenRun(dial, &ExchangeChains::ReadStatistics);
}

void ModemCommands::ReadCurrent(const DialSettings& dial) {
    DialThenRun(dial, &ExchangeChains::ReadCurrent);
}

void ModemCommands::DialThenRun(const DialSettings& dial, void (ExchangeChains::*chain)()) {
    if (chains_.Busy()) return;  // the port belongs to the exchange
    chains_.SetModemConnection(!dial.phoneNumber.empty());
    SendModemCommand("ATZ\r");
    clock_.Sleep(Ms(500));
    std::string dialString;
    if (!BuildDialString(dial, dialString)) {
        messages_.Show(kNoNumber, MsgIcon::Error);
        return;
    }
    SendModemCommand(dialString);
    (chains_.*chain)();
}

void ModemCommands::DialOnly(const DialSettings& dial) {
    if (chains_.Busy()) return;
    if (!ports_.PortOpen()) {
        messages_.Show(kNoPort, MsgIcon::None);
        return;
    }
    CMeterPort& port = ports_.Port();
    const SavedLine saved(port);
    port.ApplySettings(HandshakeLineSettings(saved.Settings()));
    clock_.Sleep(Ms(200));
    port.Purge();
    if (!WriteText("ATZ")) messages_.Show(kNotWritten, MsgIcon::Error);
    clock_.Sleep(Ms(500));
    std::string dialString;
    if (!BuildDialString(dial, dialString)) {
        messages_.Show(kNoNumber, MsgIcon::Error);
        return;
    }
    chains_.SetModemConnection(true);
    if (!WriteText(dialString)) messages_.Show(kNotWritten, MsgIcon::Error);
}

}  // namespace teplix
