// What the line settings leave on the device, read back through the pseudo-terminal's master
// (whose mode requests reach the slave side). Kept apart from <termios.h>: the kernel's
// structures and the C library's share names.
#include <asm/ioctls.h>
#include <asm/termbits.h>
#include <gtest/gtest.h>

#include "platform/termios_line.h"
#include "sim/pty/pty_pump.h"

extern "C" int ioctl(int fd, unsigned long request, ...);

namespace platform {
namespace {

termios2 DeviceSettings(int masterFd) {
    termios2 tio{};
    EXPECT_EQ(ioctl(masterFd, TCGETS2, &tio), 0);
    return tio;
}

TEST(TermiosLineSettings, ReachTheDeviceWithMarkAndSpaceParityAndAnySpeed) {
    struct Case {
        const char* name;
        LineSettings settings;
        tcflag_t set;      // c_cflag bits that must be on
        tcflag_t cleared;  // and off
    };
    // A pseudo-terminal forces CS8 and clears PARENB; the bits below it keeps.
    const Case cases[] = {
        {"mark 9600", {9600, 8, Parity::Mark}, CMSPAR | PARODD, CSTOPB | CRTSCTS},
        {"space 19200", {19200, 8, Parity::Space}, CMSPAR, PARODD | CSTOPB | CRTSCTS},
        {"odd, two stop bits, 28800",
         {28800, 8, Parity::Odd, true, 2},
         PARODD | CSTOPB,
         CMSPAR | CRTSCTS},
        {"even 57600", {57600, 8, Parity::Even}, 0, PARODD | CMSPAR | CRTSCTS},
        {"none 115200, handshake kept",
         {115200, 8, Parity::None, true, 1, false, false, true},
         CRTSCTS,
         PARODD | CMSPAR | CSTOPB},
        {"none 9600, handshake on (a modem being dialled)",
         {.baud = 9600,
          .dataBits = 8,
          .parity = Parity::None,
          .parityCheck = false,
          .handshake = true},
         CRTSCTS,
         PARODD | CMSPAR | CSTOPB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::PtyPair pty;
        // The device starts as a terminal does: software flow control on, and here hardware
        // flow control too (off where the settings must turn it on).
        termios2 before = DeviceSettings(pty.MasterFd());
        before.c_iflag |= IXON | IXOFF;
        if (c.settings.handshake)
            before.c_cflag &= ~CRTSCTS;
        else
            before.c_cflag |= CRTSCTS;
        ASSERT_EQ(ioctl(pty.MasterFd(), TCSETS2, &before), 0);

        SystemClock clock;
        auto line = TermiosLine::Open(pty.SlavePath(), clock);
        ASSERT_NE(line, nullptr);
        ASSERT_TRUE(line->ApplySettings(c.settings));
        const termios2 after = DeviceSettings(pty.MasterFd());
        EXPECT_EQ(after.c_cflag & c.set, c.set);
        EXPECT_EQ(after.c_cflag & c.cleared, 0u);
        EXPECT_EQ(after.c_ospeed, c.settings.baud);
        EXPECT_EQ(after.c_ispeed, c.settings.baud);
        EXPECT_EQ(after.c_iflag & (IXON | IXOFF | INPCK | ISTRIP), 0u);
        EXPECT_EQ(after.c_lflag & (ICANON | ECHO | ISIG), 0u);
        EXPECT_EQ(after.c_cc[VMIN], 0);
        EXPECT_EQ(after.c_cc[VTIME], 0);
    }
}

TEST(TermiosLineSettings, ASpeedOfZeroIsRefused) {
    sim::PtyPair pty;
    SystemClock clock;
    auto line = TermiosLine::Open(pty.SlavePath(), clock);
    ASSERT_NE(line, nullptr);
    LineSettings settings;
    settings.baud = 0;
    EXPECT_FALSE(line->ApplySettings(settings));
}

}  // namespace
}  // namespace platform
