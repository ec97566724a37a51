#include "platform/serial_ports.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {
namespace {

class PseudoTerminal {
  public:
    PseudoTerminal() {
        char name[128] = {};
        if (::openpty(&master, &slave, name, nullptr, nullptr) == 0) path = name;
    }
    ~PseudoTerminal() {
        if (master >= 0) ::close(master);
        if (slave >= 0) ::close(slave);
    }
    int master = -1, slave = -1;
    std::string path;
};

TEST(SerialPorts, AMappedPortIsListedWithItsComNumberAndSaysWhenAnotherProgramHoldsIt) {
    PseudoTerminal pty;
    ASSERT_FALSE(pty.path.empty());
    ComPortResolver resolver;
    resolver.Map(5, pty.path);

    const auto ports = ListSerialPorts(resolver, "/nonexistent");
    ASSERT_EQ(ports.size(), 1u);
    EXPECT_EQ(ports[0].path, pty.path);
    EXPECT_EQ(ports[0].comPort, 5);
    EXPECT_EQ(ports[0].access, PortAccess::Free);
    EXPECT_EQ(DescribeSerialPort(ports[0]), "COM5   " + pty.path + "  свободен");

    // Held the way the programs hold their port.
    ASSERT_EQ(::flock(pty.slave, LOCK_EX | LOCK_NB), 0);
    const SerialPortInfo held = ProbeSerialPort(pty.path, resolver);
    EXPECT_EQ(held.access, PortAccess::InUse);
    EXPECT_EQ(held.accessText, "занят другой программой");
}

TEST(SerialPorts, DefaultComNumbersAndPortsThatNoNumberReaches) {
    ComPortResolver resolver;
    resolver.Map(3, "/dev/ttyUSB0");
    EXPECT_EQ(resolver.PortNumberOf("/dev/ttyS0"), 1);
    EXPECT_EQ(resolver.PortNumberOf("/dev/ttyUSB0"), 3);
    EXPECT_EQ(resolver.PortNumberOf("/dev/ttyS2"), std::nullopt);  // COM3 is mapped elsewhere
    EXPECT_EQ(resolver.PortNumberOf("/dev/ttyACM0"), std::nullopt);

    const SerialPortInfo missing = ProbeSerialPort("/dev/no-such-port", resolver);
    EXPECT_EQ(missing.access, PortAccess::Unavailable);
    EXPECT_EQ(missing.accessText, "не открывается: No such file or directory");
    SerialPortInfo unnamed{"/dev/ttyACM0", std::nullopt, "Modem (Acme), USB 1234:5678",
                           PortAccess::Free, "свободен"};
    EXPECT_EQ(DescribeSerialPort(unnamed),
              "COM?   /dev/ttyACM0  Modem (Acme), USB 1234:5678  свободен; номер COM назначается "
              "в разделе [Ports]: COMn=/dev/ttyACM0");
}

}  // namespace
}  // namespace platform
