// Runs a LineDevice on a pseudo-terminal: the program under test opens the slave side like a
// serial port, the pump moves bytes between the master side and the device in real time.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "sim/pty/line_device.h"

namespace sim {

// A master/slave pair in raw mode. The pair keeps a slave descriptor of its own open, so that
// clients may close and reopen the slave without the master seeing a hang-up.
class PtyPair {
  public:
    PtyPair();  // throws std::runtime_error when no pseudo-terminal can be made
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    int MasterFd() const { return master_; }
    const std::string& SlavePath() const { return slavePath_; }

  private:
    int master_ = -1;
    int slave_ = -1;
    std::string slavePath_;
};

// Microseconds of the steady clock: the timeline a pumped device sees.
std::int64_t RealTimeUs();

class PtyPump {
  public:
    // The device is used by the pump's thread only while the pump runs; WithDevice gives other
    // threads safe access (to change a fault setting, say).
    explicit PtyPump(LineDevice& device);
    ~PtyPump();  // stops the pump

    const std::string& SlavePath() const { return pty_.SlavePath(); }
    void Start();
    void Stop();

    template <class Fn>
    void WithDevice(Fn&& fn) {
        std::lock_guard lock(mutex_);
        fn(device_);
    }

  private:
    void Run();

    LineDevice& device_;
    PtyPair pty_;
    std::mutex mutex_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// For the simulator programs: puts the device on a new pseudo-terminal, prints the slave path
// as one line on standard output, and pumps until SIGINT or SIGTERM. Returns the exit code.
int ServeOnPty(LineDevice& device);

}  // namespace sim
