#include "platform/serial_ports.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/testing/fake_serial_ports.h"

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

TEST(SerialPorts, ChoicesGoByComNumberAndTellTheProgramsOwnPortFromAnotherProgramsOne) {
    const auto port = [](const char* path, std::optional<int> number, PortAccess access,
                         const char* text, const char* description = "") {
        return SerialPortInfo{path, number, description, access, text};
    };
    const std::vector<SerialPortInfo> ports = {
        port("/dev/pts/9", 12, PortAccess::InUse, "занят другой программой"),
        port("/dev/ttyACM0", std::nullopt, PortAccess::Free, "свободен"),
        port("/dev/ttyS0", 1, PortAccess::NoRights,
             "нет прав на открытие: вступите в группу dialout (sudo usermod -aG dialout $USER) "
             "и войдите в систему заново"),
        port("/dev/ttyUSB0", 3, PortAccess::InUse, "занят другой программой", "FT232R USB UART"),
        port("/dev/ttyUSB1", 4, PortAccess::Free, "свободен"),
    };
    // COM3 and COM4 are the program's own: COM3 is locked, so by the program; COM4 is free
    // (the program has it closed) and stays free. COM12 is locked by someone else.
    const std::vector<ComPortChoice> choices = ComPortChoices(ports, {3, 4});
    const std::vector<std::pair<std::optional<int>, std::string>> expected = {
        {1,
         "/dev/ttyS0  нет прав на открытие: вступите в группу dialout (sudo usermod -aG dialout "
         "$USER) и войдите в систему заново"},
        {3, "/dev/ttyUSB0  FT232R USB UART  открыт этой программой"},
        {4, "/dev/ttyUSB1  свободен"},
        {12, "/dev/pts/9  занят другой программой"},
        {std::nullopt,
         "/dev/ttyACM0  свободен; номер COM назначается в разделе [Ports]: COMn=/dev/ttyACM0"},
    };
    ASSERT_EQ(choices.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(choices[i].number, expected[i].first) << i;
        EXPECT_EQ(choices[i].hint, expected[i].second) << i;
    }
    EXPECT_EQ(ComPortHint(choices, 3), expected[1].second);
    EXPECT_EQ(ComPortHint(choices, 2), "");  // not present
    EXPECT_TRUE(ComPortChoices({}).empty());
}

TEST(SerialPorts, AFakeSysfsTreeNamesTheUsbAdapterOfAMappedPort) {
    testing::FakeSerialPorts fake;
    const std::string adapter = fake.Add(2, "FT232R USB UART", "FTDI");
    const std::string plain = fake.Add(7);
    ASSERT_FALSE(adapter.empty() || plain.empty());
    ASSERT_TRUE(fake.Hold(7));

    const auto choices = ComPortChoices(ListSerialPorts(fake.Resolver(), fake.SysClassTty()));
    ASSERT_EQ(choices.size(), 2u);
    EXPECT_EQ(choices[0].number, 2);
    EXPECT_EQ(choices[0].hint, adapter + "  FT232R USB UART (FTDI), USB 0403:6001  свободен");
    EXPECT_EQ(choices[1].number, 7);
    EXPECT_EQ(choices[1].hint, plain + "  занят другой программой");
}

}  // namespace
}  // namespace platform
