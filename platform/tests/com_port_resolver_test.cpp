#include "platform/com_port_resolver.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/profile_file.h"

namespace platform {
namespace {

TEST(ComPortResolver, UnmappedPortsAreTheSerialDevicesAndPortZeroHasNone) {
    const ComPortResolver plain;
    EXPECT_EQ(plain.Resolve(1), "/dev/ttyS0");
    EXPECT_EQ(plain.Resolve(10), "/dev/ttyS9");
    EXPECT_EQ(plain.DevicePath(12), "/dev/ttyS11");
    EXPECT_EQ(plain.Resolve(0), std::nullopt);
    EXPECT_EQ(plain.DevicePath(0), "");
    EXPECT_EQ(plain.Resolve(-1), std::nullopt);
}

TEST(ComPortResolver, PortsEntriesMapNumbersToPaths) {
    struct Case {
        const char* key;
        const char* path;
        bool accepted;
        int port;  // where an accepted entry lands
        const char* resolved;
    };
    const Case cases[] = {
        {"COM3", "/dev/ttyUSB0", true, 3, "/dev/ttyUSB0"},
        {"com12", " /dev/pts/4\t", true, 12, "/dev/pts/4"},  // any case, the path trimmed
        {"COM0", "/dev/pts/9", true, 0, "/dev/pts/9"},       // port 0 exists only mapped
        {"COM255", "/dev/ttyUSB9", true, 255, "/dev/ttyUSB9"},
        {"COM5", "", true, 5, "/dev/ttyS4"},  // an empty path maps nothing
        {"COM256", "/x", false, 0, nullptr},
        {"COMX", "/x", false, 0, nullptr},
        {"COM", "/x", false, 0, nullptr},
        {"COM1x", "/x", false, 0, nullptr},
        {"LPT1", "/x", false, 0, nullptr},
        {"/dev/ttyS0", "/x", false, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        ComPortResolver resolver;
        EXPECT_EQ(resolver.MapEntry(c.key, c.path), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(resolver.Resolve(c.port), c.resolved);
        }
        EXPECT_EQ(ComPortResolver::ParsePortName(c.key),
                  c.accepted ? std::optional<int>(c.port) : std::nullopt);
    }

    ComPortResolver resolver = ComPortResolver::FromEntries(
        {{"COM3", "/dev/ttyUSB0"}, {"LPT1", "/dev/lp0"}, {"com12", "/dev/pts/4"}});
    EXPECT_EQ(resolver.Resolve(3), "/dev/ttyUSB0");
    EXPECT_EQ(resolver.Resolve(12), "/dev/pts/4");
    EXPECT_EQ(resolver.Resolve(4), "/dev/ttyS3");
    resolver.Map(3, "");  // unmapped again
    EXPECT_EQ(resolver.Resolve(3), "/dev/ttyS2");
}

TEST(ComPortResolver, ReadsThePortsSectionOfAProfileFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("gathor.ini");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "[Serial]\r\nCOM4=/dev/wrong\r\n[ports]\r\ncom3 = /dev/ttyUSB0 \r\nCOM0=/dev/pts/7\r\n"
        "LPT1=/dev/lp0\r\nCOM300=/dev/pts/8\r\n");
    file.close();
    const ComPortResolver resolver = ComPortResolver::FromProfile(ProfileFile(path));
    EXPECT_EQ(resolver.Resolve(3), "/dev/ttyUSB0");
    EXPECT_EQ(resolver.Resolve(0), "/dev/pts/7");
    EXPECT_EQ(resolver.Resolve(4), "/dev/ttyS3");  // another section's entry maps nothing

    const ComPortResolver missing =
        ComPortResolver::FromProfile(ProfileFile(dir.filePath("no.ini")));
    EXPECT_EQ(missing.Resolve(3), "/dev/ttyS2");
}

}  // namespace
}  // namespace platform
