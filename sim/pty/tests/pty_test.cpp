#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <string>

#include "sim/pty/pty_pump.h"

namespace sim {
namespace {

// Answers every byte with the byte plus one, after a delay of 2 ms.
class Incrementer final : public LineDevice {
  public:
    void Receive(const std::uint8_t* data, std::size_t size, std::int64_t nowUs) override {
        for (std::size_t i = 0; i < size; ++i) {
            const std::uint8_t b = static_cast<std::uint8_t>(data[i] + 1);
            outbox_.Push(&b, 1, nowUs + 2000);
        }
    }
    void TakeOutput(std::int64_t nowUs, std::vector<std::uint8_t>& out) override {
        outbox_.Take(nowUs, out);
    }
    std::optional<std::int64_t> NextEventTime() const override { return outbox_.NextDue(); }

  private:
    Outbox outbox_;
};

TEST(SimOutbox, BytesComeDueInOrderAtTheirTimes) {
    Outbox box;
    const std::uint8_t a[] = {1, 2, 3};
    box.Push(a, 3, 100, 10);  // due 100, 110, 120
    box.Push(a, 1, 50);       // never before what is already queued: 120
    std::vector<std::uint8_t> out;
    box.Take(99, out);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(box.NextDue(), 100);
    box.Take(110, out);
    EXPECT_EQ(out, (std::vector<std::uint8_t>{1, 2}));
    box.Take(120, out);
    EXPECT_EQ(out, (std::vector<std::uint8_t>{1, 2, 3, 1}));
    EXPECT_FALSE(box.NextDue().has_value());
}

TEST(SimPty, PumpsBytesBothWaysAndSurvivesReopening) {
    Incrementer device;
    PtyPump pump(device);
    pump.Start();
    for (int round = 0; round < 2; ++round) {
        const int fd = ::open(pump.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "abc", 3), 3);
        std::string got;
        for (int i = 0; i < 200 && got.size() < 3; ++i) {
            pollfd p{fd, POLLIN, 0};
            ::poll(&p, 1, 10);
            char buf[16];
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n > 0) got.append(buf, static_cast<std::size_t>(n));
        }
        EXPECT_EQ(got, "bcd");
        ::close(fd);
    }
    pump.Stop();
}

}  // namespace
}  // namespace sim
