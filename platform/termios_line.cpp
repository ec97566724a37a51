#include "platform/termios_line.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/termios2_settings.h"

namespace platform {
namespace {

using Millis = Clock::Millis;

// poll()'s time-out for what is left until a deadline, rounded up to whole milliseconds.
int PollTimeout(Clock::Duration left) {
    const auto ms = std::chrono::ceil<Millis>(left).count();
    return static_cast<int>(std::clamp<long long>(ms, 0, 60000));
}

}  // namespace

std::unique_ptr<TermiosLine> TermiosLine::Open(const std::string& path, Clock& clock) {
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    termios tio{};
    // A COM port serves one program at a time, as on Windows: the lock refuses a second open,
    // even by root; exclusive mode keeps others out as well where the device allows it.
    if (!::isatty(fd) || ::tcgetattr(fd, &tio) != 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return nullptr;
    }
    ::ioctl(fd, TIOCEXCL);
    return std::unique_ptr<TermiosLine>(new TermiosLine(fd, clock));
}

TermiosLine::~TermiosLine() {
    ::ioctl(fd_, TIOCNXCL);  // the tty may outlive us (a pseudo-terminal held by a simulator)
    ::close(fd_);
}

bool TermiosLine::ApplySettings(const LineSettings& settings) {
    if (!ApplyTermios2Settings(fd_, settings)) return false;
    if (settings.keepHandshake) return true;
    // Modem lines; a pseudo-terminal has none, which is not an error. Under handshake the
    // driver drives RTS itself.
    int rts = TIOCM_RTS, dtr = TIOCM_DTR;
    if (!settings.handshake) ::ioctl(fd_, settings.rtsOn ? TIOCMBIS : TIOCMBIC, &rts);
    ::ioctl(fd_, settings.dtrOn || settings.handshake ? TIOCMBIS : TIOCMBIC, &dtr);
    return true;
}

bool TermiosLine::ApplyTimeouts(const LineTimeouts& timeouts) {
    timeouts_ = timeouts;
    return true;
}

bool TermiosLine::SetQueueSizes(std::size_t, std::size_t) {
    return true;  // the Linux driver's buffers are larger than any single transfer
}

bool TermiosLine::WaitUntil(short events, Clock::Duration deadline) {
    for (;;) {
        const Clock::Duration left = deadline - clock_.Now();
        if (left.count() <= 0) return false;
        pollfd p{fd_, events, 0};
        const int r = ::poll(&p, 1, PollTimeout(left));
        if (r > 0) return (p.revents & events) != 0;  // a hang-up or error ends the wait
        if (r < 0 && errno != EINTR) return false;
    }
}

std::size_t TermiosLine::Read(std::uint8_t* buffer, std::size_t count) {
    const Clock::Duration start = clock_.Now();
    const long long total =
        timeouts_.readTotalConstant + static_cast<long long>(timeouts_.readTotalMultiplier) * count;
    const bool bounded = total > 0 || timeouts_.readInterval > 0;
    const Clock::Duration totalDeadline =
        total > 0 ? start + Millis(total) : Clock::Duration::max();
    Clock::Duration deadline = totalDeadline;
    std::size_t got = 0;
    while (got < count) {
        const ssize_t r = ::read(fd_, buffer + got, count - got);
        if (r > 0) {
            got += static_cast<std::size_t>(r);
            if (timeouts_.readInterval > 0 && got < count)
                deadline = std::min(totalDeadline, clock_.Now() + Millis(timeouts_.readInterval));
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
    const Clock::Duration deadline = clock_.Now() + Millis(total > 0 ? total : 60000);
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

bool TermiosLine::WaitReadable(Clock::Duration limit) {
    return WaitUntil(POLLIN, clock_.Now() + limit);
}

bool TermiosLine::Purge() {
    return ::tcflush(fd_, TCIOFLUSH) == 0;
}

bool TermiosLine::ClearErrors() {
    return true;  // termios keeps no sticky line-error state to clear
}

}  // namespace platform
