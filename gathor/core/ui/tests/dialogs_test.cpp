#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

#include "gathor/core/ui/dev_edit_frm.h"
#include "gathor/core/ui/interval_form.h"
#include "gathor/core/ui/terminal_window.h"
#include "gathor/core/ui/tests/window_fixture.h"
#include "platform/testing/fake_serial_ports.h"
#include "platform/ui/port_choosers.h"

namespace gathor::test {
namespace {

template <typename W>
W* In(QWidget& dialog, const char* name) {
    return Child<W>(dialog, name);
}

// Opens the options from the tool bar and runs `drive` on the dialog.
void WithOptions(TModemMain& window, std::function<void(TOptionsForm&)> drive) {
    WhenModal<TOptionsForm>(std::move(drive));
    window.findChild<QAction*>("actOptionsButton")->trigger();
}

TEST_F(WindowTest, OptionsShowEveryControlWithItsRangeAndTheNoteOnlyOnTimings) {
    Open();
    bool ran = false;
    WithOptions(*window, [&](TOptionsForm& form) {
        ran = true;
        EXPECT_EQ(form.windowTitle(), "Настройки");
        auto* pages = In<QTabWidget>(form, "Pages");
        EXPECT_EQ(pages->currentIndex(), 0);
        EXPECT_EQ(pages->tabText(0), "Общие");
        EXPECT_EQ(pages->tabText(1), "Тайминги");
        EXPECT_EQ(pages->tabText(2), "Протокол");
        auto* note = In<QLabel>(form, "LNote");
        EXPECT_FALSE(note->isVisible());
        pages->setCurrentIndex(1);
        EXPECT_TRUE(note->isVisible());
        EXPECT_EQ(note->text(),
                  " *** Для того, чтобы изменения вступили в силу,\n может потребоваться "
                  "пререзапуск программы");
        pages->setCurrentIndex(2);
        EXPECT_FALSE(note->isVisible());

        struct Range {
            const char* name;
            int min, max, step, value;
        };
        const Range ranges[] = {
            {"SESerialTimeout", 100, 10000, 10, 200},
            {"SESerialRetry", 1, 100, 1, 3},
            {"SEModemTimeout", 100, 10000, 10, 1500},
            {"SEModemRetry", 1, 100, 1, 4},
            {"SEModemDials", 0, 100, 1, 3},
            {"SEModemWait", 10, 100, 1, 40},
            {"SEStartHour", 0, 23, 1, 0},
            {"SEStartMinute", 0, 59, 1, 0},
            {"SEStopHour", 0, 23, 1, 0},
            {"SEStopMinute", 0, 59, 1, 0},
            {"SEThreadInterval", 15, 1000, 1, 30},
            {"SEAutoSaveInterval", 10, 10000, 1, 10},
        };
        for (const Range& r : ranges) {
            auto* spin = In<QSpinBox>(form, r.name);
            EXPECT_EQ(spin->minimum(), r.min) << r.name;
            EXPECT_EQ(spin->maximum(), r.max) << r.name;
            EXPECT_EQ(spin->singleStep(), r.step) << r.name;
            EXPECT_EQ(spin->value(), r.value) << r.name;
        }
        auto* port = In<QComboBox>(form, "CBPort");
        EXPECT_EQ(port->count(), 16);
        EXPECT_EQ(port->itemText(15), "COM16");
        auto* baud = In<QComboBox>(form, "CBBaud");
        EXPECT_EQ(baud->count(), 6);
        EXPECT_EQ(baud->itemText(5), "115200");
        EXPECT_TRUE(In<QLineEdit>(form, "ETeplix")->isReadOnly());
        EXPECT_EQ(In<QLineEdit>(form, "ETeplix")->text(), ".\\Teplix\\Teplix.exe");
        EXPECT_EQ(In<QPushButton>(form, "BOk")->text(), "O&K");
        EXPECT_EQ(In<QPushButton>(form, "BCancel")->text(), "Отмена");
        form.reject();
    });
    EXPECT_TRUE(ran);
}

TEST_F(WindowTest, OptionsEnableTheirDependentControls) {
    Open();
    WithOptions(*window, [&](TOptionsForm& form) {
        auto* modem = In<QCheckBox>(form, "CBUseModem");
        EXPECT_FALSE(modem->isChecked());
        for (const char* name : {"RBTone", "RBPulse", "EPhone", "EInit"})
            EXPECT_FALSE(In<QWidget>(form, name)->isEnabled()) << name;
        modem->setChecked(true);
        for (const char* name : {"RBTone", "RBPulse", "EPhone", "EInit"})
            EXPECT_TRUE(In<QWidget>(form, name)->isEnabled()) << name;
        EXPECT_TRUE(In<QRadioButton>(form, "RBTone")->isChecked());

        for (auto [check, fields] :
             {std::pair{"CBStart", std::pair{"SEStartHour", "SEStartMinute"}},
              {"CBStop", {"SEStopHour", "SEStopMinute"}}}) {
            EXPECT_FALSE(In<QWidget>(form, fields.first)->isEnabled());
            In<QCheckBox>(form, check)->setChecked(true);
            EXPECT_TRUE(In<QWidget>(form, fields.first)->isEnabled());
            EXPECT_TRUE(In<QWidget>(form, fields.second)->isEnabled());
        }
        auto* log = In<QCheckBox>(form, "CBLogEnable");
        EXPECT_TRUE(log->isChecked());
        log->setChecked(false);
        for (const char* name : {"CBAutoSave", "SEAutoSaveInterval", "CBClearOnSave"})
            EXPECT_FALSE(In<QWidget>(form, name)->isEnabled()) << name;
        form.reject();
    });
}

TEST_F(WindowTest, OptionsCorrectThePortAndSpeedWhenShownAndOkWritesEveryKey) {
    WriteIni("[Serial]\r\nPort=0\r\nBaud=7\r\n");
    Open();
    WithOptions(*window, [&](TOptionsForm& form) {
        EXPECT_EQ(In<QComboBox>(form, "CBBaud")->currentText(), "115200");
        EXPECT_EQ(In<QComboBox>(form, "CBPort")->currentText(), "COM1");
        // The corrections are made at once, before any button.
        EXPECT_EQ(window->CurrentSettings().baud, 5);
        EXPECT_EQ(window->CurrentSettings().port, 1);
        form.reject();
    });
    ProfileFile before(IniPath());
    EXPECT_EQ(before.ReadInteger("Serial", "Baud", -1), 7);  // Отмена writes nothing

    WithOptions(*window, [&](TOptionsForm& form) {
        In<QCheckBox>(form, "CBClearOnSave")->setChecked(false);
        In<QSpinBox>(form, "SEThreadInterval")->setValue(20);
        In<QCheckBox>(form, "CBUseModem")->setChecked(true);
        In<QLineEdit>(form, "EPhone")->setText("5551234");
        In<QPushButton>(form, "BOk")->click();
    });
    ProfileFile after(IniPath());
    EXPECT_EQ(after.ReadInteger("Serial", "Baud", -1), 5);
    EXPECT_EQ(after.ReadInteger("Serial", "Port", -1), 1);
    EXPECT_FALSE(after.ReadBool("Log", "ClearOnSave", true));
    EXPECT_EQ(after.ReadInteger("Timings", "ThreadInterval", -1), 20);
    EXPECT_EQ(after.ReadString("Modem", "Phone", ""), "5551234");
    EXPECT_EQ(after.ReadInteger("Timings", "ModemWait", -1), 40);  // every key is written
    EXPECT_EQ(window->CurrentSettings().threadInterval, 20);
    EXPECT_TRUE(window->CurrentSettings().useModem);

    // Unticked ClearOnSave keeps the log after the automatic saves, and after a restart.
    window->Log().LogLine(QStringLiteral("остается"));
    for (int i = 0; i < 10; ++i) window->MinuteTimer();
    EXPECT_TRUE(Logged("остается"));
    window->close();
    window.reset();
    Open();
    EXPECT_FALSE(window->CurrentSettings().clearOnSave);
}

TEST_F(WindowTest, OptionsTeplixPathComesFromAFileDialog) {
    Open();
    files.answers.push_back("/opt/teplix/teplix");
    WithOptions(*window, [&](TOptionsForm& form) {
        In<QPushButton>(form, "BTeplixPath")->click();
        EXPECT_EQ(In<QLineEdit>(form, "ETeplix")->text(), "/opt/teplix/teplix");
        In<QPushButton>(form, "BOk")->click();
    });
    ASSERT_EQ(files.asked.size(), 1u);
    EXPECT_EQ(files.asked[0].title, "Выберите Teplix.exe");
    EXPECT_EQ(window->CurrentSettings().teplix, "/opt/teplix/teplix");
}

TEST_F(WindowTest, OptionsKeepTheDialogOpenWhenTheFileCannotBeWritten) {
    Open();
    QFile::remove(IniPath());
    QDir(home.path()).mkdir("gathor.ini");  // a folder where the file should be
    bool stayed = false;
    WithOptions(*window, [&](TOptionsForm& form) {
        In<QSpinBox>(form, "SESerialRetry")->setValue(9);
        In<QPushButton>(form, "BOk")->click();
        stayed = form.isVisible();
        form.reject();
    });
    EXPECT_TRUE(stayed);
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_EQ(messages.shown.back().caption, "Ошибка");
    EXPECT_EQ(window->CurrentSettings().serialRetry, 3);
}

// The device dialog on a row; `drive` fills it and presses a button.
void WithDeviceDialog(std::function<void(TDevEditFrm&)> drive) {
    WhenModal<TDevEditFrm>(std::move(drive));
}

TEST_F(WindowTest, DeviceDialogAddsARowAndRefusesAnEmptyNumber) {
    Open();
    bool stayedOpen = false;
    WithDeviceDialog([&](TDevEditFrm& form) {
        EXPECT_EQ(form.windowTitle(), "Свойства");
        EXPECT_FALSE(In<QLineEdit>(form, "EDeviceID")->isReadOnly());
        In<QPushButton>(form, "BOk")->click();
        stayedOpen = form.isVisible();
        In<QLineEdit>(form, "EDeviceID")->setText("002345");
        In<QLineEdit>(form, "EAbonent")->setText("Котельная №2");
        In<QComboBox>(form, "CBPort")->setCurrentText("com3");
        In<QComboBox>(form, "CBBaud")->setCurrentIndex(4);
        In<QComboBox>(form, "CBLinkType")->setCurrentText("MODEM");
        In<QLineEdit>(form, "EPhone")->setText("5551234");
        In<QRadioButton>(form, "RBPulse")->setChecked(true);
        In<QRadioButton>(form, "RBDaily")->setChecked(true);
        In<QSpinBox>(form, "SEDailyHour")->setValue(6);
        In<QSpinBox>(form, "SEDailyMinute")->setValue(15);
        In<QSpinBox>(form, "SEDailyRetry")->setValue(5);
        In<QPushButton>(form, "BOk")->click();
    });
    Widget("BAdd")->click();
    EXPECT_TRUE(stayedOpen);
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_EQ(messages.shown[0].text, "Поле \"Номер прибора\" не может быть пустым!");
    EXPECT_EQ(messages.shown[0].caption, "Ошибка");
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Error);

    const auto row = window->Database().FindDevice("002345");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->abonent, "Котельная №2");
    EXPECT_EQ(row->port, "COM3");
    EXPECT_EQ(row->baud, "57600");
    EXPECT_EQ(row->linkType, "MODEM");
    EXPECT_EQ(row->pulse, 1);
    EXPECT_EQ(row->queryHour, 6);
    EXPECT_EQ(row->queryMinute, 15);
    EXPECT_EQ(row->queryRetry, 5);
    EXPECT_EQ(row->tableName, "002345");
    EXPECT_TRUE(Logged("Добавлен прибор №002345"));
    EXPECT_EQ(window->CurrentDevice()->deviceId, "002345");
    EXPECT_EQ(Widget<QGroupBox>("DeviceFrame")->title(), " Прибор № 002345 ");
}

TEST_F(WindowTest, DeviceDialogEditsTheCurrentRowAndKeepsItsNumber) {
    Open();
    PollFromToolbar();  // 654321, hourly, tone
    WithDeviceDialog([&](TDevEditFrm& form) {
        EXPECT_TRUE(In<QLineEdit>(form, "EDeviceID")->isReadOnly());
        EXPECT_EQ(In<QLineEdit>(form, "EDeviceID")->text(), "654321");
        EXPECT_TRUE(In<QRadioButton>(form, "RBHourly")->isChecked());
        EXPECT_TRUE(In<QRadioButton>(form, "RBTone")->isChecked());
        // Both retry fields are the one QueryRetry.
        In<QSpinBox>(form, "SEHourlyRetry")->setValue(7);
        EXPECT_EQ(In<QSpinBox>(form, "SEDailyRetry")->value(), 7);
        In<QSpinBox>(form, "SEHourlyMinute")->setValue(45);
        In<QLineEdit>(form, "EAddress")->setText("ул. Мира, 1");
        In<QPushButton>(form, "BOk")->click();
    });
    Widget("BEdit")->click();
    const auto row = window->Database().FindDevice("654321");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->address, "ул. Мира, 1");
    EXPECT_EQ(row->queryHour, 25);
    EXPECT_EQ(row->queryMinute, 45);
    EXPECT_EQ(row->queryRetry, 7);
    EXPECT_EQ(window->DeviceGrid()->model()->index(0, 2).data().toString(), "ул. Мира, 1");

    // Отмена leaves the row as it was.
    WithDeviceDialog([&](TDevEditFrm& form) {
        In<QLineEdit>(form, "EAddress")->setText("другой");
        In<QPushButton>(form, "BCancel")->click();
    });
    Widget("BEdit")->click();
    EXPECT_EQ(window->Database().FindDevice("654321")->address, "ул. Мира, 1");
}

TEST_F(WindowTest, DeviceDialogStaysOpenWhenThePostFails) {
    Open();
    PollFromToolbar();
    bool stayed = false;
    WithDeviceDialog([&](TDevEditFrm& form) {
        In<QLineEdit>(form, "EDeviceID")->setText("654321");  // already in the list
        In<QPushButton>(form, "BOk")->click();
        stayed = form.isVisible();
        EXPECT_EQ(In<QLineEdit>(form, "EDeviceID")->text(), "654321");
        form.reject();
    });
    Widget("BAdd")->click();
    EXPECT_TRUE(stayed);
    EXPECT_EQ(messages.shown.back().text, "Прибор №654321 уже есть в списке");
    EXPECT_EQ(window->DeviceGrid()->model()->rowCount(), 1);
}

// The three port lists, on a machine with COM2 on a USB adapter and COM16 held by another
// program; the simulators' [Ports] entries lead to no device.
TEST_F(WindowTest, PortListsShowThePresentPortsAndStoreTheChoiceAsBefore) {
    platform::testing::FakeSerialPorts fake;
    const std::string adapter = fake.Add(2, "FT232R USB UART", "FTDI");
    const std::string held = fake.Add(16);
    ASSERT_TRUE(fake.Hold(16));
    WriteIni(QByteArray("[Ports]\r\nCOM1=sim:com1\r\nCOM2=") + adapter.c_str() +
             "\r\nCOM3=sim:com3\r\nCOM16=" + held.c_str() +
             "\r\n[Timings]\r\nSerialTimeout=200\r\n");
    sysClassTty = fake.SysClassTty();
    Open();
    const std::map<int, std::string> hints = {
        {1, adapter + "  FT232R USB UART (FTDI), USB 0403:6001  свободен"},
        {15, held + "  занят другой программой"}};
    // Drops the list down: every item keeps its text, the present ones have their hint.
    const auto expectHints = [&](QComboBox& box) {
        box.showPopup();
        EXPECT_EQ(box.count(), 16);
        for (int i = 0; i < box.count(); ++i) {
            EXPECT_EQ(box.itemText(i), QStringLiteral("COM%1").arg(i + 1));
            const auto hint = hints.find(i);
            EXPECT_EQ(box.itemData(i, platform::kPortHintRole).toString().toStdString(),
                      hint == hints.end() ? "" : hint->second)
                << i;
        }
        EXPECT_GE(box.view()->width(), box.view()->sizeHintForColumn(0));
        box.hidePopup();
    };

    WithDeviceDialog([&](TDevEditFrm& form) {
        auto* port = In<QComboBox>(form, "CBPort");
        expectHints(*port);
        In<QLineEdit>(form, "EDeviceID")->setText("002345");
        port->setCurrentIndex(15);
        In<QPushButton>(form, "BOk")->click();
    });
    Widget("BAdd")->click();
    const auto row = window->Database().FindDevice("002345");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->port, "COM16");

    WithOptions(*window, [&](TOptionsForm& form) {
        auto* port = In<QComboBox>(form, "CBPort");
        expectHints(*port);
        port->setCurrentIndex(1);
        In<QPushButton>(form, "BOk")->click();
    });
    EXPECT_EQ(window->CurrentSettings().port, 2);
    EXPECT_EQ(ProfileFile(IniPath()).ReadInteger("Serial", "Port", -1), 2);

    WhenModal<TTerminalFrm>([&](TTerminalFrm& frm) {
        expectHints(*frm.PortList());
        EXPECT_EQ(frm.PortList()->currentText(), "COM2");  // the manual-poll port
        frm.close();
    });
    Action("actTerminalButton")->trigger();
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(WindowTest, IntervalDialogOffersTheLastMonthAndRefusesAnEndBeforeTheStart) {
    Open();
    PollFromToolbar();
    bool refused = false;
    WhenModal<TIntervalForm>([&](TIntervalForm& form) {
        EXPECT_EQ(form.windowTitle(), "Выбор интервала");
        auto* start = In<QDateEdit>(form, "DEStart");
        auto* end = In<QDateEdit>(form, "DEEnd");
        EXPECT_EQ(end->date(), QDate(2024, 11, 5));
        EXPECT_EQ(start->date(), QDate(2024, 10, 5));
        EXPECT_EQ(end->maximumDate(), QDate(2024, 11, 5));
        start->setDate(QDate(2024, 11, 5));
        end->setDate(QDate(2024, 11, 4));
        In<QPushButton>(form, "BContinue")->click();
        refused = form.isVisible();
        In<QPushButton>(form, "BCancel")->click();
    });
    Action("actIntervalReadButton")->trigger();
    EXPECT_TRUE(refused);
    EXPECT_FALSE(window->State().Flags().manualRunning);
    EXPECT_TRUE(Action("actIntervalReadButton")->isEnabled());
}

TEST_F(WindowTest, DeviceListReadRunsTheIntervalReadWithTheRowsSettings) {
    Open();
    PollFromToolbar();
    WhenModal<TIntervalForm>([&](TIntervalForm& form) {
        In<QDateEdit>(form, "DEStart")->setDate(QDate(2024, 11, 1));
        In<QPushButton>(form, "BContinue")->click();
    });
    Widget("BRead")->click();
    EXPECT_TRUE(Logged("Чтение статистики за интервал с 01.11.2024 по 05.11.2024"));
    EXPECT_TRUE(Logged("Все операции с базой данных завершены"));
    EXPECT_EQ(window->CurrentSettings().port, 1);  // the manual-poll settings are back
}

}  // namespace
}  // namespace gathor::test
