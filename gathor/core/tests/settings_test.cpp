#include "gathor/core/settings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "gathor/base/platform_names.h"
#include "gathor/core/settings_check.h"

namespace gathor {
namespace {

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class SettingsTest : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    QString Ini() const { return dir.filePath("gathor.ini"); }
};

TEST_F(SettingsTest, MissingFileGivesEveryDefaultAndIsNotCreated) {
    ProfileFile file(Ini());
    const Settings s = LoadSettings(file);
    EXPECT_EQ(s.teplix, QStringLiteral(".\\Teplix\\Teplix.exe"));
    EXPECT_FALSE(s.autoStart);
    EXPECT_EQ(s.qCount, 3);
    EXPECT_FALSE(s.debug);
    EXPECT_EQ(s.port, 1);
    EXPECT_EQ(s.baud, 0);
    EXPECT_FALSE(s.useModem);
    EXPECT_FALSE(s.pulse);
    EXPECT_TRUE(s.init.isEmpty());
    EXPECT_TRUE(s.phone.isEmpty());
    EXPECT_TRUE(s.logEnable);
    EXPECT_TRUE(s.autoSave);
    EXPECT_TRUE(s.clearOnSave);
    EXPECT_EQ(s.autoSaveInterval, 10);
    EXPECT_EQ(s.serialTimeout, 500);
    EXPECT_EQ(s.serialRetry, 3);
    EXPECT_EQ(s.modemTimeout, 1500);
    EXPECT_EQ(s.modemRetry, 4);
    EXPECT_EQ(s.modemDials, 3);
    EXPECT_EQ(s.modemWait, 40);
    EXPECT_EQ(s.threadInterval, 30);
    EXPECT_FALSE(s.queryStart);
    EXPECT_FALSE(s.queryStop);
    EXPECT_EQ(s.startHour + s.startMinute + s.stopHour + s.stopMinute, 0);
    EXPECT_FALSE(s.modemProfiles[0].enabled);
    EXPECT_EQ(s.modemProfiles[8].name, "Без имени");
    EXPECT_FALSE(QFile::exists(Ini()));
}

TEST_F(SettingsTest, ThreadIntervalIsForcedIntoItsRange) {
    const struct {
        const char* value;
        int expected;
    } cases[] = {{"5", 30},      {"29", 30},     {"30", 30}, {"600", 600},
                 {"1000", 1000}, {"5000", 1000}, {"-7", 30}};
    for (const auto& c : cases) {
        WriteAll(Ini(), QByteArray("[Timings]\r\nThreadInterval=") + c.value + "\r\n");
        EXPECT_EQ(LoadSettings(ProfileFile(Ini())).threadInterval, c.expected) << c.value;
    }
}

TEST_F(SettingsTest, ReadsKeysCaseInsensitivelyWithCyrillicValuesAndKeepsMissingOnesDefault) {
    // Windows-1251 "Котельная" as the phone (free text), names in other cases, values padded.
    WriteAll(Ini(),
             "; comment\r\n[settings]\r\nteplix = C:\\Prog\\Teplix.exe \r\nQCOUNT=260\r\nAuto=1\r\n"
             "[Modem]\r\nPhone=\xCA\xEE\xF2\xE5\xEB\xFC\xED\xE0\xFF\r\nUse=7\r\n"
             "[Timings]\r\nSerialTimeout=abc\r\nModemDials=9\r\n"
             "[ModemInit]\r\nE2=1\r\nT2=\xCC\xEE\xE4\xE5\xEC\r\nS21=ATZ\r\nS29=AT&F\r\n"
             "E3=yes\r\nS35=ATE0\r\nE9=1\r\nS99=ATZ\r\n");
    const Settings s = LoadSettings(ProfileFile(Ini()));
    EXPECT_EQ(s.teplix, QStringLiteral("C:\\Prog\\Teplix.exe"));
    EXPECT_EQ(s.qCount, 4);  // 260 kept in 8 bits
    EXPECT_TRUE(s.autoStart);
    EXPECT_EQ(s.phone, QStringLiteral("Котельная"));
    EXPECT_TRUE(s.useModem);
    EXPECT_EQ(s.serialTimeout, 500);  // not a number: default
    EXPECT_EQ(s.modemDials, 9);
    EXPECT_EQ(s.modemWait, 40);  // missing key
    EXPECT_TRUE(s.modemProfiles[1].enabled);
    EXPECT_EQ(s.modemProfiles[1].name, "Модем");
    EXPECT_EQ(s.modemProfiles[1].commands[0], "ATZ");
    EXPECT_EQ(s.modemProfiles[1].commands[8], "AT&F");
    EXPECT_TRUE(s.modemProfiles[1].commands[4].empty());
    EXPECT_FALSE(s.modemProfiles[2].enabled);  // not an integer: the default
    EXPECT_EQ(s.modemProfiles[2].name, "Без имени");
    EXPECT_EQ(s.modemProfiles[2].commands[4], "ATE0");
    EXPECT_TRUE(s.modemProfiles[8].enabled);
    EXPECT_EQ(s.modemProfiles[8].commands[8], "ATZ");
}

TEST_F(SettingsTest, StoreSettingCreatesTheFileAndKeepsOrderSpellingAndOtherLines) {
    Settings s;
    {
        ProfileFile file(Ini());
        ASSERT_TRUE(StoreSetting(s, file, "Modem", "Phone", QStringLiteral("8-800 Котельная")));
        ASSERT_TRUE(StoreSetting(s, file, "Serial", "Port", 3));
        ASSERT_TRUE(StoreSetting(s, file, "Log", "ClearOnSave", false));
        ASSERT_TRUE(StoreSetting(s, file, "serial", "baud", 5));
        ASSERT_TRUE(StoreSetting(s, file, "Modem", "PHONE", QStringLiteral("123")));
        ASSERT_TRUE(StoreSetting(s, file, "ModemInit", "S34", QStringLiteral("ATM0")));
    }
    EXPECT_EQ(ReadAll(Ini()), QByteArray("[Modem]\r\nPhone=123\r\n\r\n[Serial]\r\nPort=3\r\nBaud="
                                         "5\r\n\r\n[Log]\r\nClearOnSave=0\r\n"
                                         "\r\n[ModemInit]\r\nS34=ATM0\r\n"));
    EXPECT_EQ(s.port, 3);
    EXPECT_EQ(s.baud, 5);
    EXPECT_FALSE(s.clearOnSave);
    EXPECT_EQ(s.phone, QStringLiteral("123"));
    EXPECT_EQ(s.modemProfiles[2].commands[3], "ATM0");

    const Settings reread = LoadSettings(ProfileFile(Ini()));
    EXPECT_EQ(reread.port, 3);
    EXPECT_FALSE(reread.clearOnSave);
    EXPECT_EQ(reread.modemProfiles[2].commands[3], "ATM0");
}

TEST_F(SettingsTest, StoreSettingRefusesBadInputAndChangesNothing) {
    WriteAll(Ini(), "[Serial]\r\nPort=2\r\n");
    ProfileFile file(Ini());
    Settings s = LoadSettings(file);
    QString error;
    EXPECT_FALSE(StoreSetting(s, file, "Serial", "Speed", 1, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(StoreSetting(s, file, "Serial", "Port", QStringLiteral("three"), &error));
    EXPECT_FALSE(StoreSetting(s, file, "Modem", "Phone", QStringLiteral("☎ 123"),
                              &error));  // not in Windows-1251
    EXPECT_EQ(s.port, 2);
    EXPECT_TRUE(s.phone.isEmpty());
    EXPECT_EQ(ReadAll(Ini()), QByteArray("[Serial]\r\nPort=2\r\n"));
}

TEST_F(SettingsTest, ValuesAndNamesThatWouldBreakTheFileAreRefused) {
    // A pasted line break would otherwise start new lines: here a [Serial] section of its own.
    WriteAll(Ini(), "[Serial]\r\nPort=2\r\n");
    ProfileFile file(Ini());
    Settings s = LoadSettings(file);
    const QString injected = QStringLiteral("123\r\n[Serial]\r\nPort=9");
    QString error;
    EXPECT_FALSE(StoreSetting(s, file, "Modem", "Phone", injected, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(StoreSetting(s, file, "Modem", "Init", QStringLiteral("AT\nZ"), &error));
    EXPECT_TRUE(s.phone.isEmpty());
    EXPECT_FALSE(file.WriteString("Serial]x", "Port", "3", &error));
    EXPECT_FALSE(file.WriteString("Serial", "Port=3\r\nBaud", "5", &error));
    EXPECT_EQ(ReadAll(Ini()), QByteArray("[Serial]\r\nPort=2\r\n"));
    EXPECT_EQ(LoadSettings(ProfileFile(Ini())).port, 2);
}

TEST_F(SettingsTest, UnwritableFileReportsTheErrorAndKeepsTheValue) {
    ProfileFile file(dir.filePath("missing-folder/gathor.ini"));
    Settings s;
    QString error;
    EXPECT_FALSE(StoreSetting(s, file, "Serial", "Port", 4, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(s.port, 1);
}

TEST(SettingsPath, ExtensionIsReplacedByIni) {
    EXPECT_EQ(SettingsPathFor("/opt/gathor/bin/gathor"),
              QStringLiteral("/opt/gathor/bin/gathor.ini"));
    EXPECT_EQ(SettingsPathFor("/opt/gathor/Gathor.exe"), QStringLiteral("/opt/gathor/Gathor.ini"));
}

}  // namespace
}  // namespace gathor

namespace gathor {
namespace {

TEST(SettingsCheck, TextOfSectionsEntriesAndCommentsIsASettingsFile) {
    const struct {
        const char* text;
        std::size_t size;
        bool ok;
    } cases[] = {
        {"", 0, true},
        {"[Serial]\r\nPort=3\r\n\r\n; comment\r\n  [Log]  \r\nEnable = 1", 52, true},
        {"[Serial]\r\nPort=3\r\nhello\r\n", 24, false},
        {"=3\r\n", 4, false},
        {"[Serial]\r\nPort=\0\r\n", 18, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SettingsTextProblem(QByteArray(c.text, static_cast<qsizetype>(c.size))).isEmpty(),
                  c.ok)
            << c.text;
}

}  // namespace
}  // namespace gathor
