#include "gathor/link/termios_line.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace gathor {
namespace {

speed_t SpeedConstant(std::uint32_t baud) {
    switch (baud) {
        case 1200:
            return B1200;
        case 2400:
            return B2400;
        case 4800:
            return B4800;
        case 9600:
            return B9600;
        case 19200:
            return B19200;
        case 38400:
            return B38400;
        case 57600:
            return B57600;
        case 115200:
            return B115200;
        case 230400:
            return B230400;
        default:
            return 0;
    }
}

class TermiosLine final : public SerialLine {
  public:
    TermiosLine(int fd, std::uint32_t baud) : fd_(fd), baud_(baud) {}
    ~TermiosLine() override {
        ::ioctl(fd_, TIOCNXCL);  // the tty may outlive us (a pseudo-terminal held by a simulator)
        ::close(fd_);
    }

    std::size_t Read(std::uint8_t* dest, std::size_t max) override {
        const ssize_t n = ::read(fd_, dest, max);
        return n > 0 ? static_cast<std::size_t>(n) : 0;
    }

    bool Write(const std::uint8_t* data, std::size_t size) override {
        // The port keeps no write time-out of its own; a line that takes nothing for the time the
        // bytes need on the wire plus two seconds counts as a failed write.
        using namespace std::chrono;
        const auto budget =
            milliseconds(2000 + static_cast<long long>(size) * 10'000 / (baud_ ? baud_ : 9600));
        const auto deadline = steady_clock::now() + budget;
        while (size > 0) {
            const ssize_t n = ::write(fd_, data, size);
            if (n > 0) {
                data += n;
                size -= static_cast<std::size_t>(n);
                continue;
            }
            if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
            const auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
            if (left <= 0) return false;
            pollfd p{fd_, POLLOUT, 0};
            ::poll(&p, 1, static_cast<int>(left));
        }
        return true;
    }

    void Purge() override { ::tcflush(fd_, TCIOFLUSH); }

    void WaitReadable(Clock::Duration limit) override {
        // A real device runs in real time: poll() waits for the first byte or the limit.
        pollfd p{fd_, POLLIN, 0};
        const auto ms = (limit.count() + 999) / 1000;
        if (ms > 0) ::poll(&p, 1, static_cast<int>(ms));
    }

  private:
    int fd_;
    std::uint32_t baud_;
};

}  // namespace

std::unique_ptr<SerialLine> TermiosLineOpener::Open(const std::string& devicePath,
                                                    std::uint32_t baudRate) {
    const int fd = ::open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    // A COM port serves one program at a time, as on Windows.
    if (!::isatty(fd) || ::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::ioctl(fd, TIOCEXCL) != 0) {
        ::close(fd);
        return nullptr;
    }
    ::tcflush(fd, TCIOFLUSH);
    termios tio{};
    if (::tcgetattr(fd, &tio) == 0) {
        // 8 data bits, no parity, one stop bit, raw bytes; hardware flow control stays as the
        // port had it. Software flow control does not: a Linux tty starts with it on, and it
        // would swallow the bytes 0x11 and 0x13 of every binary block.
        const tcflag_t flowControl = tio.c_cflag & CRTSCTS;
        cfmakeraw(&tio);
        tio.c_iflag &= ~(IXON | IXOFF | IXANY);
        tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
        tio.c_cflag |= CS8 | CREAD | CLOCAL | flowControl;
        tio.c_cc[VMIN] = 0;
        tio.c_cc[VTIME] = 0;
        const speed_t speed = SpeedConstant(baudRate);
        if (speed != 0) {
            cfsetispeed(&tio, speed);
            cfsetospeed(&tio, speed);
        }
        // Driver errors while configuring are ignored: the port is used with what took.
        ::tcsetattr(fd, TCSANOW, &tio);
        if (speed == 0) SetArbitrarySpeed(fd, baudRate);
    }
    return std::make_unique<TermiosLine>(fd, baudRate);
}

}  // namespace gathor
