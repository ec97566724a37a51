#include "gathor/link/termios_line.h"

#include "platform/termios_line.h"

namespace gathor {
namespace {

// A COM port set up as the component opens it: 8 data bits, no parity, one stop bit, raw
// bytes; hardware flow control and the modem lines stay as the port had them, and closing the
// port drops DTR. Driver errors
// while configuring are ignored: the port is used with what took.
class TermiosPortLine final : public SerialLine {
  public:
    TermiosPortLine(std::unique_ptr<platform::TermiosLine> line, std::uint32_t baudRate)
        : line_(std::move(line)) {
        platform::LineSettings settings;
        settings.baud = baudRate;
        settings.parity = platform::Parity::None;
        settings.keepHandshake = true;
        // A modem left on line by a session that died hangs up when the port closes.
        settings.hangUpOnClose = true;
        line_->ApplySettings(settings);
        // Reads return at once with what has arrived (no read budget). The port keeps no write
        // time-out of its own: a line that takes nothing for the time the bytes need on the
        // wire (10 bits a byte, rounded up to whole milliseconds a byte) plus two seconds fails
        // a write.
        const std::uint32_t baud = baudRate ? baudRate : 9600;
        platform::LineTimeouts timeouts;
        timeouts.writeTotalConstant = 2000;
        timeouts.writeTotalMultiplier = (10'000 + baud - 1) / baud;
        line_->ApplyTimeouts(timeouts);
    }

    std::size_t Read(std::uint8_t* dest, std::size_t max) override {
        return line_->Read(dest, max);
    }
    bool Write(const std::uint8_t* data, std::size_t size) override {
        return line_->Write(data, size) == size;
    }
    void Purge() override { line_->Purge(); }
    void WaitReadable(Clock::Duration limit) override { line_->WaitReadable(limit); }

  private:
    std::unique_ptr<platform::TermiosLine> line_;
};

}  // namespace

std::unique_ptr<SerialLine> TermiosLineOpener::Open(const std::string& devicePath,
                                                    std::uint32_t baudRate) {
    auto line = platform::TermiosLine::Open(devicePath, clock_);
    if (!line) return nullptr;
    return std::make_unique<TermiosPortLine>(std::move(line), baudRate);
}

}  // namespace gathor
