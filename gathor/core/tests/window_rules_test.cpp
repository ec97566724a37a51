// The rules behind the main window's controls: the log frame's height, the options dialog's
// corrections and writing, the device dialog's mapping.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "gathor/core/device_form.h"
#include "gathor/core/log_pane_rule.h"
#include "gathor/core/options_rules.h"

namespace gathor {
namespace {

TEST(LogPaneRule, AFifthOrAThirdOfTheClientHeightAndNeverBelow80) {
    struct Case {
        int client;
        bool enlarged;
        int height;
    };
    const Case cases[] = {
        {600, false, 120}, {600, true, 200}, {601, true, 200}, {300, false, 80},
        {300, true, 100},  {200, true, 80},  {0, false, 80},   {1080, false, 216},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LogPaneHeight(c.client, c.enlarged), c.height) << c.client << " " << c.enlarged;
}

TEST(OptionsRules, PortAndSpeedAreCorrectedIntoTheirLists) {
    struct Case {
        int port, baud, correctedPort, correctedBaud;
    };
    const Case cases[] = {{0, 7, 1, 5},   {17, 5, 16, 5}, {-3, -1, 1, 0},
                          {16, 0, 16, 0}, {3, 6, 3, 5},   {1, 2, 1, 2}};
    for (const Case& c : cases) {
        Settings s;
        s.port = c.port;
        s.baud = c.baud;
        CorrectManualPollSettings(s);
        EXPECT_EQ(s.port, c.correctedPort) << c.port;
        EXPECT_EQ(s.baud, c.correctedBaud) << c.baud;
    }
}

class OptionsStore : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    QString Ini() const { return dir.filePath("gathor.ini"); }
};

TEST_F(OptionsStore, OkWritesEveryKeyOfTheThreePagesIntoTheFileAndTheSettings) {
    ProfileFile file(Ini());
    Settings current;
    Settings edited = current;
    edited.autoStart = true;
    edited.teplix = "/opt/teplix/teplix";
    edited.port = 4;
    edited.baud = 3;
    edited.useModem = true;
    edited.pulse = true;
    edited.phone = "8-555-1234";
    edited.init = "ATZ";
    edited.serialTimeout = 990;
    edited.modemDials = 0;
    edited.queryStart = true;
    edited.startHour = 23;
    edited.startMinute = 59;
    edited.threadInterval = 15;
    edited.clearOnSave = false;
    edited.autoSaveInterval = 10000;
    ASSERT_TRUE(StoreOptions(current, file, edited));

    const ProfileFile reread(Ini());
    const Settings loaded = LoadSettings(reread);
    EXPECT_TRUE(loaded.autoStart);
    EXPECT_EQ(loaded.teplix, "/opt/teplix/teplix");
    EXPECT_EQ(loaded.port, 4);
    EXPECT_EQ(loaded.baud, 3);
    EXPECT_TRUE(loaded.useModem && loaded.pulse);
    EXPECT_EQ(loaded.phone, "8-555-1234");
    EXPECT_EQ(loaded.init, "ATZ");
    EXPECT_EQ(loaded.serialTimeout, 990);
    EXPECT_EQ(loaded.modemDials, 0);
    EXPECT_TRUE(loaded.queryStart);
    EXPECT_EQ(loaded.startHour, 23);
    EXPECT_EQ(loaded.startMinute, 59);
    EXPECT_FALSE(loaded.clearOnSave);
    EXPECT_EQ(loaded.autoSaveInterval, 10000);
    // 15 is kept until the next start, which raises it to 30.
    EXPECT_EQ(current.threadInterval, 15);
    EXPECT_EQ(loaded.threadInterval, 30);
    EXPECT_EQ(reread.ReadInteger("Timings", "ThreadInterval", -1), 15);
    for (const OptionEntry& entry : OptionEntries(edited))
        EXPECT_TRUE(reread.Read(entry.section, entry.key)) << entry.section << "/" << entry.key;
    EXPECT_EQ(OptionEntries(edited).size(), 25u);
}

TEST_F(OptionsStore, AFileThatCannotBeWrittenChangesNothing) {
    ASSERT_TRUE(QDir(dir.path()).mkdir("gathor.ini"));
    ProfileFile file(Ini());
    Settings current;
    Settings edited = current;
    edited.autoStart = true;
    edited.serialRetry = 9;
    QString error;
    EXPECT_FALSE(StoreOptions(current, file, edited, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(current.autoStart);
    EXPECT_EQ(current.serialRetry, 3);
}

TEST(DeviceForm, PresetsFromTheRowAndPostsBackByTheDialogsRules) {
    DeviceRow row;
    row.deviceId = "001234";
    row.tableName = "001234";
    row.port = "COM3";
    row.baud = "57600";
    row.linkType = "Modem";
    row.phone = "5551234";
    row.pulse = 0;
    row.queryHour = 6;
    row.queryMinute = 75;
    row.queryRetry = 2;
    DeviceForm form = FormFromRow(row);
    EXPECT_EQ(form.baudIndex, 4);
    EXPECT_EQ(form.linkType, "MODEM");
    EXPECT_FALSE(form.pulse);   // tone when Pulse <= 0
    EXPECT_FALSE(form.hourly);  // daily when QueryHour is an hour of the day
    EXPECT_EQ(form.hour, 6);
    EXPECT_EQ(form.minute, 59);

    form.deviceId = "999999";  // not taken when editing
    form.hourly = true;
    form.pulse = true;
    form.port = " com5 ";
    const DeviceRow edited = RowFromForm(form, row, false);
    EXPECT_EQ(edited.deviceId, "001234");
    EXPECT_EQ(edited.tableName, "001234");
    EXPECT_EQ(edited.queryHour, 25);
    EXPECT_EQ(edited.pulse, 1);
    EXPECT_EQ(edited.port, "COM5");
    EXPECT_EQ(edited.baud, "57600");

    const DeviceRow added = RowFromForm(form, DeviceRow{}, true);
    EXPECT_EQ(added.deviceId, "999999");
    EXPECT_EQ(added.tableName, "999999");

    struct Case {
        int queryHour;
        int pulse;
        QString baud;
        bool hourly;
        bool pulseShown;
        int baudIndex;
    };
    const Case cases[] = {{25, 1, "9600", true, true, 0},
                          {24, -1, "4800", true, false, 0},
                          {0, 2, "115200", false, true, 5},
                          {23, 0, " 19200 ", false, false, 1}};
    for (const Case& c : cases) {
        DeviceRow r;
        r.queryHour = c.queryHour;
        r.pulse = c.pulse;
        r.baud = c.baud;
        const DeviceForm f = FormFromRow(r);
        EXPECT_EQ(f.hourly, c.hourly) << c.queryHour;
        EXPECT_EQ(f.pulse, c.pulseShown) << c.pulse;
        EXPECT_EQ(f.baudIndex, c.baudIndex) << c.baud.toStdString();
    }
}

}  // namespace
}  // namespace gathor
