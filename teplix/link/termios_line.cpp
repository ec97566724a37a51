#include "teplix/link/termios_line.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "teplix/link/termios2_settings.h"

namespace teplix {

std::unique_ptr<TermiosLine> TermiosLine::Open(const std::string& path, Clock& clock) {
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    termios tio{};
    // Exclusive use, as the port is never shared; a device that refuses is still usable.
    if (!::isatty(fd) || ::tcgetattr(fd, &tio) != 0) {
        ::close(fd);
        return nullptr;
    }
    ::ioctl(fd, TIOCEXCL);
    return std::unique_ptr<TermiosLine>(new TermiosLine(fd, clock));
}

TermiosLine::~TermiosLine() {
    ::close(fd_);
}

bool TermiosLine::ApplySettings(const LineSettings& settings) {
    if (!ApplyTermios2Settings(fd_, settings)) return false;
    // Modem lines; a pseudo-terminal has none, which is not an error.
    int rts = TIOCM_RTS, dtr = TIOCM_DTR;
    ::ioctl(fd_, settings.rtsOn ? TIOCMBIS : TIOCMBIC, &rts);
    ::ioctl(fd_, settings.dtrOn ? TIOCMBIS : TIOCMBIC, &dtr);
    return true;
}

bool TermiosLine::ApplyTimeouts(const LineTimeouts& timeouts) {
    timeouts_ = timeouts;
    return true;
}

bool TermiosLine::SetQueueSizes(std::size_t, std::size_t) {
    return true;  // the Linux driver's buffers are larger than any single transfer
}

bool TermiosLine::WaitUntil(short events, Clock::Millis deadline) {
    for (;;) {
        const Clock::Millis left = deadline - clock_.Now();
        if (left.count() <= 0) return false;
        pollfd p{fd_, events, 0};
        const int r = ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 60000)));
        if (r > 0) return (p.revents & events) != 0;  // a hang-up or error ends the wait
        if (r < 0 && errno != EINTR) return false;
    }
}

std::size_t TermiosLine::Read(std::uint8_t* buffer, std::size_t count) {
    const Clock::Millis start = clock_.Now();
    const long long total =
        timeouts_.readTotalConstant + static_cast<long long>(timeouts_.readTotalMultiplier) * count;
    const bool bounded = total > 0 || timeouts_.readInterval > 0;
    Clock::Millis deadline = total > 0 ? start + Clock::Millis(total) : Clock::Millis::max();
    std::size_t got = 0;
    while (got < count) {
        const ssize_t r = ::read(fd_, buffer + got, count - got);
        if (r > 0) {
            got += static_cast<std::size_t>(r);
            if (timeouts_.readInterval > 0 && got < count) {
                const Clock::Millis gap = clock_.Now() + Clock::Millis(timeouts_.readInterval);
                deadline =
                    std::min(total > 0 ? start + Clock::Millis(total) : Clock::Millis::max(), gap);
            }
            continue;
        }
        if (r < 0 && errno == EINTR) continue;
        if (r < 0 && errno != EAGAIN && errno != EWOULDBLOCK) break;
        // Without any budget a read takes what is there, never waits forever.
        if (!bounded || !WaitUntil(POLLIN, deadline)) break;
    }
    return got;
}

std::size_t TermiosLine::Write(const std::uint8_t* data, std::size_t count) {
    const long long total = timeouts_.writeTotalConstant +
                            static_cast<long long>(timeouts_.writeTotalMultiplier) * count;
    const Clock::Millis deadline = clock_.Now() + Clock::Millis(total > 0 ? total : 60000);
    std::size_t sent = 0;
    while (sent < count) {
        const ssize_t r = ::write(fd_, data + sent, count - sent);
        if (r > 0) {
            sent += static_cast<std::size_t>(r);
            continue;
        }
        if (r < 0 && errno == EINTR) continue;
        if (r < 0 && errno != EAGAIN && errno != EWOULDBLOCK) break;
        if (!WaitUntil(POLLOUT, deadline)) break;
    }
    return sent;
}

bool TermiosLine::Purge() {
    return ::tcflush(fd_, TCIOFLUSH) == 0;
}

bool TermiosLine::ClearErrors() {
    return true;  // termios keeps no sticky line-error state to clear
}

std::unique_ptr<SerialLine> TermiosLineOpener::Open(int portNumber) {
    const std::optional<std::string> path = resolver_.Resolve(portNumber);
    if (!path) return nullptr;
    return TermiosLine::Open(*path, clock_);
}

}  // namespace teplix
