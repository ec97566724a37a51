// The serial line on Linux: termios with CMSPAR for mark and space parity, non-blocking I/O and
// poll() against the total and inter-byte deadlines of the read and write budgets.
#pragma once

#include <memory>
#include <string>

#include "teplix/base/clock.h"
#include "teplix/link/com_port_resolver.h"
#include "teplix/link/serial_line.h"

namespace teplix {

class TermiosLine final : public SerialLine {
  public:
    // Opens a terminal device for exclusive use; nullptr when it does not exist or is no terminal.
    static std::unique_ptr<TermiosLine> Open(const std::string& path, Clock& clock);
    ~TermiosLine() override;
    TermiosLine(const TermiosLine&) = delete;
    TermiosLine& operator=(const TermiosLine&) = delete;

    bool ApplySettings(const LineSettings& settings) override;
    bool ApplyTimeouts(const LineTimeouts& timeouts) override;
    bool SetQueueSizes(std::size_t input, std::size_t output) override;
    std::size_t Read(std::uint8_t* buffer, std::size_t count) override;
    std::size_t Write(const std::uint8_t* data, std::size_t count) override;
    bool Purge() override;
    bool ClearErrors() override;

  private:
    TermiosLine(int fd, Clock& clock) : fd_(fd), clock_(clock) {}
    // Waits until the descriptor is ready for events or the deadline passes.
    bool WaitUntil(short events, Clock::Millis deadline);

    int fd_;
    Clock& clock_;
    LineTimeouts timeouts_;
};

// Opens COMn through the resolver's path.
class TermiosLineOpener final : public SerialLineOpener {
  public:
    TermiosLineOpener(ComPortResolver resolver, Clock& clock)
        : resolver_(std::move(resolver)), clock_(clock) {}
    std::unique_ptr<SerialLine> Open(int portNumber) override;

  private:
    ComPortResolver resolver_;
    Clock& clock_;
};

}  // namespace teplix
