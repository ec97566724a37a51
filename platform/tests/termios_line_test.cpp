// The termios line on real pseudo-terminals.
#include "platform/termios_line.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <vector>

#include "sim/pty/pty_pump.h"

namespace platform {
namespace {

long long ElapsedMs(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 since)
        .count();
}

// A loaded machine only adds time to a wait, never takes any away: the least of a few runs
// shows the budget itself.
template <class Run>
long long LeastElapsedMs(Run run) {
    long long least = -1;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const auto start = std::chrono::steady_clock::now();
        run();
        const long long ms = ElapsedMs(start);
        if (least < 0 || ms < least) least = ms;
    }
    return least;
}

TEST(TermiosLinePty, ReadBudgetsOfBothAddressingModes) {
    sim::PtyPair pty;
    SystemClock clock;
    auto line = TermiosLine::Open(pty.SlavePath(), clock);
    ASSERT_NE(line, nullptr);
    LineSettings settings;
    settings.parity = Parity::Mark;  // a pseudo-terminal drops PARENB; that must not be refused
    ASSERT_TRUE(line->ApplySettings(settings));
    settings.parity = Parity::Space;
    ASSERT_TRUE(line->ApplySettings(settings));

    struct Case {
        std::uint32_t base;
        std::size_t count;
    };
    for (const Case c : {Case{50, 1}, Case{50, 20}, Case{50, 100}, Case{1350, 1}}) {
        SCOPED_TRACE(c.count);
        ASSERT_TRUE(line->ApplyTimeouts({c.base, 5, c.base, 5, c.base}));
        std::vector<std::uint8_t> buffer(c.count);
        const long long ms =
            LeastElapsedMs([&] { EXPECT_EQ(line->Read(buffer.data(), c.count), 0u); });
        EXPECT_NEAR(static_cast<double>(ms), c.base + 5.0 * c.count, 20.0);
    }

    // Two bytes and then silence: the 50 ms gap ends the read long before its total budget.
    ASSERT_TRUE(line->ApplyTimeouts({50, 5, 50, 5, 50}));
    const std::uint8_t two[] = {0x70, 0x71};
    std::uint8_t buffer[100] = {};
    const long long ms = LeastElapsedMs([&] {
        ASSERT_EQ(::write(pty.MasterFd(), two, 2), 2);
        EXPECT_EQ(line->Read(buffer, 100), 2u);
    });
    EXPECT_NEAR(static_cast<double>(ms), 50.0, 20.0);
    EXPECT_EQ(buffer[1], 0x71);
}

TEST(TermiosLinePty, ReadsWithoutBudgetsTakeWhatHasArrivedAndWaitReadableWaitsForIt) {
    sim::PtyPair pty;
    SystemClock clock;
    auto line = TermiosLine::Open(pty.SlavePath(), clock);
    ASSERT_NE(line, nullptr);
    LineSettings settings;
    settings.parity = Parity::None;
    settings.keepHandshake = true;
    ASSERT_TRUE(line->ApplySettings(settings));
    std::uint8_t buffer[8] = {};
    EXPECT_LT(LeastElapsedMs([&] { EXPECT_EQ(line->Read(buffer, 8), 0u); }), 10);
    const long long waited =
        LeastElapsedMs([&] { EXPECT_FALSE(line->WaitReadable(std::chrono::milliseconds(30))); });
    EXPECT_NEAR(static_cast<double>(waited), 30.0, 20.0);

    const std::uint8_t three[] = {0x11, 0x13, 0x41};  // flow-control bytes arrive as data
    ASSERT_EQ(::write(pty.MasterFd(), three, 3), 3);
    EXPECT_TRUE(line->WaitReadable(std::chrono::seconds(5)));
    ASSERT_TRUE(line->ApplyTimeouts({0, 0, 1000, 0, 0}));
    ASSERT_EQ(line->Read(buffer, 3), 3u);
    EXPECT_EQ(std::vector<std::uint8_t>(buffer, buffer + 3),
              std::vector<std::uint8_t>(three, three + 3));

    // Purge drops what has arrived and not been read.
    ASSERT_EQ(::write(pty.MasterFd(), three, 2), 2);
    ASSERT_TRUE(line->WaitReadable(std::chrono::seconds(5)));
    EXPECT_TRUE(line->Purge());
    ASSERT_TRUE(line->ApplyTimeouts({}));
    EXPECT_EQ(line->Read(buffer, 8), 0u);
}

TEST(TermiosLinePty, ADeviceServesOneLineAtATimeAndIsFreeAgainAfterClose) {
    sim::PtyPair pty;
    SystemClock clock;
    auto first = TermiosLine::Open(pty.SlavePath(), clock);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(TermiosLine::Open(pty.SlavePath(), clock), nullptr);  // in use, even for root
    first.reset();
    EXPECT_NE(TermiosLine::Open(pty.SlavePath(), clock), nullptr);
}

TEST(TermiosLinePty, MissingDeviceAndNonTerminalAreRefused) {
    SystemClock clock;
    EXPECT_EQ(TermiosLine::Open("/nonexistent/ttyS99", clock), nullptr);
    QTemporaryDir dir;
    QFile plain(dir.filePath("file"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    EXPECT_EQ(TermiosLine::Open(plain.fileName().toStdString(), clock), nullptr);
}

}  // namespace
}  // namespace platform
