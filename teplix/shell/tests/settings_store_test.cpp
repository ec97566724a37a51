#include "teplix/shell/settings_store.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QTemporaryDir>
#include <memory>

#include "teplix/link/meter_port.h"
#include "teplix/shell/ui/statement_options_dialog.h"

namespace teplix {
namespace {

class SettingsStoreTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (QCoreApplication::instance()) return;
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "settings_store_test";
        static char* argv[] = {name, nullptr};
        static QApplication app(argc, argv);
    }

    struct NoPorts final : SerialLineOpener {
        std::unique_ptr<SerialLine> Open(int) override { return nullptr; }
    };

    std::unique_ptr<QSettings> Open() {
        return std::make_unique<QSettings>(path_, QSettings::IniFormat);
    }

    QTemporaryDir dir_;
    QString path_ = dir_.filePath("teplix.ini");
    NoPorts opener_;
    CMeterPort port_{opener_};
};

TEST_F(SettingsStoreTest, FirstStartTakesTheDefaults) {
    SettingsStore store;
    store.com = 7;
    store.abonNum = 3;
    store.pulseDialing = false;
    port_.SetPalmMode(true);
    store.ReadProfileSettings(*Open(), port_);
    EXPECT_EQ(store.com, 2);
    EXPECT_EQ(store.baudRate, 9600);
    EXPECT_EQ(store.devNum, 0);
    EXPECT_EQ(store.networkAddress, 0);
    EXPECT_FALSE(port_.PalmMode());
    EXPECT_EQ(store.telNomer, "");
    EXPECT_EQ(store.abon485, 0);
    EXPECT_EQ(store.abonNum, 0);
    EXPECT_EQ(store.tnarabotki + store.vidP1P2 + store.vidTime, 0);
    EXPECT_TRUE(store.pulseDialing);
}

TEST_F(SettingsStoreTest, ProgramStoreAndFolder) {
    // The user's store under the organisation Zel and the application title.
    const auto store = OpenTeplixSettings();
    EXPECT_EQ(store->format(), QSettings::NativeFormat);
    EXPECT_EQ(store->scope(), QSettings::UserScope);
    EXPECT_EQ(store->organizationName(), "Zel");
    EXPECT_EQ(store->applicationName(), "Обмен данными с теплосчетчиком");
    // The program's folder ends with a separator, ready for "reports/".
    EXPECT_EQ(TeplixSettings().ProgramFolder(),
              QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + "/").toStdString());
    EXPECT_TRUE(TeplixSettings().pulseDialing);
}

TEST_F(SettingsStoreTest, WriteThenReadKeepsEveryValue) {
    SettingsStore written;
    written.com = 5;
    written.baudRate = 38400;
    written.networkAddress = 1234;
    written.telNomer = "8-343-123-45-67";
    written.abon485 = 0;
    written.abonNum = 99999999;
    written.tnarabotki = 1;
    written.vidP1P2 = 1;
    written.vidTime = 1;
    port_.SetPalmMode(true);
    ASSERT_TRUE(written.WriteProfileSettings(*Open(), port_));

    {
        auto s = Open();
        EXPECT_EQ(s->value("Port/BAUDRATE").toInt(), 38400);  // written back under this name
        EXPECT_EQ(s->value("Port/DEVNUM").toInt(), 1234);     // the current address
        EXPECT_EQ(s->value("Settings/ADDR_TYPE").toInt(), 1);
    }
    SettingsStore read;
    port_.SetPalmMode(false);
    read.ReadProfileSettings(*Open(), port_);
    EXPECT_EQ(read.com, 5);
    EXPECT_EQ(read.baudRate, 38400);
    EXPECT_EQ(read.devNum, 1234);
    EXPECT_EQ(read.networkAddress, 1234);
    EXPECT_TRUE(port_.PalmMode());
    EXPECT_EQ(read.telNomer, "8-343-123-45-67");
    EXPECT_EQ(read.abonNum, 99999999);
    EXPECT_EQ(read.tnarabotki, 1);
    EXPECT_EQ(read.vidP1P2, 1);
    EXPECT_EQ(read.vidTime, 1);
}

TEST_F(SettingsStoreTest, NamesInAnyCaseAndOneValueAfterWriting) {
    {
        auto s = Open();
        s->setValue("Port/BaudRate", 19200);
        s->setValue("Port/baudrate", 1);  // a second spelling: the first found is read
        s->setValue("settings/abon_num", 12);
        s->setValue("Settings/vid_time", 1);
    }
    SettingsStore store;
    store.ReadProfileSettings(*Open(), port_);
    EXPECT_TRUE(store.baudRate == 19200 || store.baudRate == 1);
    EXPECT_EQ(store.vidTime, 1);
    store.baudRate = 19200;
    ASSERT_TRUE(store.WriteProfileSettings(*Open(), port_));
    auto s = Open();
    s->beginGroup("Port");
    EXPECT_EQ(s->childKeys().filter("baud", Qt::CaseInsensitive), QStringList{"BAUDRATE"});
    s->endGroup();
    SettingsStore again;
    again.ReadProfileSettings(*Open(), port_);
    EXPECT_EQ(again.baudRate, 19200);
}

TEST_F(SettingsStoreTest, SubscriberNumberFollowsTheAddressAndBadValuesFallBack) {
    {
        auto s = Open();
        s->setValue("Settings/ABON_485", 1);
        s->setValue("Settings/ABON_NUM", 777);
        s->setValue("Port/DEVNUM", 57);
    }
    SettingsStore store;
    store.ReadProfileSettings(*Open(), port_);
    EXPECT_EQ(store.abonNum, 57);
    EXPECT_EQ(store.AbonNum(), 57);
    EXPECT_EQ(store.NetworkAddress(), 57);

    {
        auto s = Open();
        s->setValue("Port/COM", "abc");
        s->setValue("Port/DEVNUM", 70000);
        s->setValue("Settings/VID_P1P2", "");
    }
    port_.SetPalmMode(true);
    store.ReadProfileSettings(*Open(), port_);
    EXPECT_EQ(store.com, 2);
    EXPECT_EQ(store.devNum, 0);
    EXPECT_EQ(store.vidP1P2, 0);
}

TEST_F(SettingsStoreTest, WritingToAnUnwritableStoreFails) {
    ASSERT_TRUE(QDir(dir_.path()).mkdir("dir"));
    QSettings s(dir_.filePath("dir"), QSettings::IniFormat);  // a folder where the file should be
    SettingsStore store;
    EXPECT_FALSE(store.WriteProfileSettings(s, port_));
}

TEST_F(SettingsStoreTest, StatementOptionsDialog) {
    SettingsStore store;
    store.vidP1P2 = 1;
    // OK stores what the boxes show.
    EXPECT_TRUE(EditStatementOptions(store, nullptr, [](QDialog& d) {
        auto& dialog = static_cast<StatementOptionsDialog&>(d);
        EXPECT_EQ(dialog.windowTitle(), "Ввод параметров отображения ведомости");
        EXPECT_FALSE(dialog.Tnarabotki()->isChecked());
        EXPECT_TRUE(dialog.VidP1P2()->isChecked());
        EXPECT_EQ(dialog.VidTime()->text(), "Отображать время в долях часа");
        dialog.VidTime()->click();
        dialog.VidP1P2()->click();
        return int(QDialog::Accepted);
    }));
    EXPECT_EQ(store.tnarabotki, 0);
    EXPECT_EQ(store.vidP1P2, 0);
    EXPECT_EQ(store.vidTime, 1);
    // Cancel keeps them.
    EXPECT_FALSE(EditStatementOptions(store, nullptr, [](QDialog& d) {
        static_cast<StatementOptionsDialog&>(d).Tnarabotki()->click();
        return int(QDialog::Rejected);
    }));
    EXPECT_EQ(store.tnarabotki, 0);
    EXPECT_EQ(store.vidTime, 1);
    // After a restart the option is still on.
    ASSERT_TRUE(store.WriteProfileSettings(*Open(), port_));
    SettingsStore restarted;
    restarted.ReadProfileSettings(*Open(), port_);
    EXPECT_EQ(restarted.vidTime, 1);
}

}  // namespace
}  // namespace teplix
