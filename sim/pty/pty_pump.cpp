#include "sim/pty/pty_pump.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace sim {
namespace {

void MakeRaw(int fd) {
    termios tio{};
    if (tcgetattr(fd, &tio) != 0) return;
    cfmakeraw(&tio);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    tcsetattr(fd, TCSANOW, &tio);
}

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n > 0) {
            data += n;
            size -= static_cast<std::size_t>(n);
        } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
            return false;
        } else {
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, 10);
        }
    }
    return true;
}

std::atomic<bool> g_stopServing{false};

extern "C" void OnStopSignal(int) {
    g_stopServing = true;
}

}  // namespace

PtyPair::PtyPair() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
        throw std::runtime_error("cannot create a pseudo-terminal");
    char name[256] = {};
    if (::ptsname_r(master_, name, sizeof name) != 0)
        throw std::runtime_error("cannot name the pseudo-terminal");
    slavePath_ = name;
    slave_ = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (slave_ < 0) throw std::runtime_error("cannot open the pseudo-terminal slave");
    MakeRaw(slave_);
    MakeRaw(master_);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtyPair::~PtyPair() {
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
}

std::int64_t RealTimeUs() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

PtyPump::PtyPump(LineDevice& device) : device_(device) {}

PtyPump::~PtyPump() {
    Stop();
}

void PtyPump::Start() {
    if (thread_.joinable()) return;
    stop_ = false;
    thread_ = std::thread([this] { Run(); });
}

void PtyPump::Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
}

void PtyPump::Run() {
    std::vector<std::uint8_t> in(4096);
    std::vector<std::uint8_t> out;
    while (!stop_) {
        int waitMs = 5;
        {
            std::lock_guard lock(mutex_);
            if (const auto next = device_.NextEventTime()) {
                const std::int64_t delta = *next - RealTimeUs();
                waitMs = static_cast<int>(std::clamp<std::int64_t>((delta + 999) / 1000, 0, 5));
            }
        }
        pollfd p{pty_.MasterFd(), POLLIN, 0};
        ::poll(&p, 1, waitMs);
        std::lock_guard lock(mutex_);
        const ssize_t n = ::read(pty_.MasterFd(), in.data(), in.size());
        if (n > 0) device_.Receive(in.data(), static_cast<std::size_t>(n), RealTimeUs());
        out.clear();
        device_.TakeOutput(RealTimeUs(), out);
        if (!out.empty()) WriteAll(pty_.MasterFd(), out.data(), out.size());
    }
}

int ServeOnPty(LineDevice& device) {
    try {
        PtyPump pump(device);
        std::signal(SIGINT, OnStopSignal);
        std::signal(SIGTERM, OnStopSignal);
        std::printf("%s\n", pump.SlavePath().c_str());
        std::fflush(stdout);
        pump.Start();
        while (!g_stopServing) ::usleep(50000);
        pump.Stop();
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}

}  // namespace sim
