// The device list window and the modem commands through the main window, offscreen.
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include "platform/profile_file.h"
#include "platform/testing/fake_serial_ports.h"
#include "sim/meter/meter_byte_device.h"
#include "sim/modem/modem_sim.h"
#include "teplix/link/tests/sim_device_line.h"
#include "teplix/shell/tests/main_frame_fixture.h"
#include "teplix/shell/ui/all_settings_frame.h"
#include "teplix/shell/ui/phone_dialog.h"

namespace teplix::testing {
namespace {

using namespace cmd_id;
using namespace device_col;

class DeviceListWindowTest : public MainFrameTest {
  protected:
    void SetUp() override {
        MainFrameTest::SetUp();
        // devices.ini goes beside the program: here a temporary folder, with the report
        // templates of the repository linked in.
        settings_.programFolder = dir_.path().toStdString() + "/";
        for (const char* reports : {"reports", "reports1"})
            ASSERT_TRUE(
                QFile::link(QString(TG_SOURCE_DIR "/teplix/") + reports, dir_.filePath(reports)));
    }
    QString IniPath() const { return dir_.filePath("devices.ini"); }
    QByteArray Ini() const {
        QFile file(IniPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    void WriteIni(const QByteArray& bytes) {
        QFile file(IniPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    CAllSettingsFrame* ActiveList() {
        return qobject_cast<CAllSettingsFrame*>(frame_->Area()->currentSubWindow());
    }
    CAllSettingsForm* Form() { return ActiveList()->Form(); }
    QString CellText(int row, int column) { return Form()->Table()->item(row, column)->text(); }
    void Select(int row) { Form()->Table()->selectRow(row); }
    QLineEdit* LineEditor() { return qobject_cast<QLineEdit*>(Form()->Editor()); }
    void Type(const QString& text, Qt::Key end) {
        QLineEdit* edit = LineEditor();
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, end);
    }
};

// Three meters: COM3 in Palm mode at 57600 bit/s with a tone number, one without a port, and
// the simulated meter (address 0, PC addressing, 9600 bit/s) on COM3.
const QByteArray kMeters =
    "[N_TS]\r\n1=1001\r\n2=1002\r\n3=1003\r\n[PORT]\r\n1=COM3\r\n2=\r\n3=COM3\r\n"
    "[SPEED]\r\n1=57600\r\n2=9600\r\n3=9600\r\n[N_ADDR]\r\n1=12\r\n2=7\r\n3=0\r\n"
    "[ADDR_WAY]\r\n1=Palm\r\n2=PC\r\n3=PC\r\n[PHONE]\r\n1=555-01\r\n2=\r\n3=\r\n"
    "[DIALING]\r\n1=\xD2\xEE\xED\xEE\xE2\xFB\xE9\r\n2=\xC8\xEC\xEF\xF3\xEB\xFC\xF1\xED\xFB\xE9\r\n"
    "3=\r\n";

TEST_F(DeviceListWindowTest, TheCommandOpensOneWindowAtItsStoredPlace) {
    CMainFrame& frame = Start();
    EXPECT_TRUE(frame.Action(kDeviceList)->isEnabled());
    Trigger(kDeviceList);
    ASSERT_NE(ActiveList(), nullptr);
    EXPECT_EQ(ActiveList()->windowTitle(), "Настройка устройств");
    EXPECT_EQ(ActiveList()->geometry(), QRect(0, 0, 328, 340));
    EXPECT_EQ(frame.ActiveKind(), ChildKind::DeviceList);
    EXPECT_EQ(frame.MenuId(), 128);  // no menu of its own
    EXPECT_FALSE(frame.Action(kFileSave)->isEnabled());
    EXPECT_TRUE(frame.Action(kFileSaveAs)->isEnabled());
    Trigger(kDeviceList);
    EXPECT_EQ(Children(ChildKind::DeviceList), 1);

    // The table: ten fixed columns in the small font, whole rows selected, no file yet.
    QTableWidget* table = Form()->Table();
    EXPECT_EQ(table->objectName(), "control1053");
    ASSERT_EQ(table->columnCount(), 10);
    EXPECT_EQ(table->horizontalHeaderItem(0)->text(), "№ теплосчетчика");
    EXPECT_EQ(table->horizontalHeaderItem(9)->text(), "Набор");
    for (int c = 0; c < 10; ++c) EXPECT_EQ(table->columnWidth(c), DeviceColumns()[c].width);
    EXPECT_EQ(table->horizontalHeader()->sectionResizeMode(4), QHeaderView::Fixed);
    EXPECT_EQ(table->font().pixelSize(), 11);
    EXPECT_EQ(table->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_TRUE(table->showGrid());
    EXPECT_EQ(table->rowCount(), 0);
    EXPECT_FALSE(QFile::exists(IniPath()));

    // Moved and resized: the place is kept and written at the close.
    ActiveList()->setGeometry(20, 30, 600, 300);
    EXPECT_EQ(settings_.deviceList.left, 20);
    EXPECT_EQ(settings_.deviceList.height, 300);
    frame.close();
    const std::unique_ptr<QSettings> store = OpenSettings();
    EXPECT_EQ(store->value("Window/AllSet_Left").toInt(), 20);
    EXPECT_EQ(store->value("Window/AllSet_Top").toInt(), 30);
    EXPECT_EQ(store->value("Window/AllSet_Width").toInt(), 600);
    EXPECT_EQ(store->value("Window/AllSet_Height").toInt(), 300);
}

TEST_F(DeviceListWindowTest, ThePortEditorShowsThePresentPortsAndAClickTakesOne) {
    platform::testing::FakeSerialPorts fake;
    const std::string adapter = fake.Add(7, "USB-Serial Controller", "Prolific");
    ASSERT_FALSE(adapter.empty());
    portResolver_ = fake.Resolver();
    sysClassTty_ = fake.SysClassTty();
    WriteIni(kMeters);
    Start();
    Trigger(kDeviceList);

    // Only the port's editor lists them.
    Form()->OpenEditor(1, kPhone);
    EXPECT_EQ(Form()->PortList(), nullptr);
    Form()->OpenEditor(1, kPort);
    ASSERT_NE(LineEditor(), nullptr);
    QPointer<platform::PresentPortList> list = Form()->PortList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    EXPECT_TRUE(list->isWindow());  // wider than the cell, and never the focus
    EXPECT_EQ(list->focusPolicy(), Qt::NoFocus);
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), "COM7");
    EXPECT_EQ(list->item(0)->data(platform::kPortHintRole).toString().toStdString(),
              adapter + "  USB-Serial Controller (Prolific), USB 0403:6001  свободен");
    EXPECT_GE(list->width(), list->sizeHintForColumn(0));

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(0)).center());
    QApplication::processEvents();
    EXPECT_EQ(Form()->Editor(), nullptr);
    EXPECT_TRUE(list.isNull() || !list->isVisible());
    EXPECT_EQ(CellText(1, kPort), "COM7");
    EXPECT_EQ(platform::ProfileFile(IniPath()).ReadString("PORT", "2", ""), "COM7");

    // Typing goes on as before; the list goes with the editor it belongs to.
    Form()->OpenEditor(0, kPort);
    list = Form()->PortList();
    ASSERT_NE(list, nullptr);
    Type("12", Qt::Key_Escape);
    EXPECT_TRUE(list.isNull() || !list->isVisible());
    EXPECT_EQ(CellText(0, kPort), "COM3");
    EXPECT_TRUE(messages_.shown.empty()) << Texts().front();
}

TEST_F(DeviceListWindowTest, ButtonsStandCentredUnderTheTable) {
    Start();
    Trigger(kDeviceList);
    CAllSettingsForm* form = Form();
    form->resize(500, 300);
    const QRect add = form->AddButton()->geometry(), del = form->DeleteButton()->geometry(),
                choose = form->ChooseButton()->geometry();
    EXPECT_EQ(form->Table()->geometry(), QRect(0, 0, 493, 300 - add.height() - 20));
    EXPECT_EQ(add.bottom() + 1, 300 - 10);
    EXPECT_EQ(del.left() - add.right() - 1, 10);
    EXPECT_EQ(choose.left() - del.right() - 1, 10);
    EXPECT_LE(std::abs(add.left() - (500 - choose.right() - 1)), 1);
    EXPECT_EQ(form->AddButton()->text(), "Добавить");
    EXPECT_EQ(form->ChooseButton()->objectName(), "button1056");
}

TEST_F(DeviceListWindowTest, EditorsCommitWithEnterAndChangeNothingOnEscape) {
    Start();
    Trigger(kDeviceList);
    QTest::mouseClick(Form()->AddButton(), Qt::LeftButton);
    ASSERT_EQ(Form()->Table()->rowCount(), 1);
    // The new row's first cell is being edited at once.
    ASSERT_NE(LineEditor(), nullptr);
    Type("7001", Qt::Key_Return);
    EXPECT_EQ(Form()->Editor(), nullptr);
    EXPECT_EQ(CellText(0, kMeterNumber), "7001");
    EXPECT_EQ(platform::ProfileFile(IniPath()).ReadString("N_TS", "1", ""), "7001");

    const QByteArray before = Ini();
    Form()->OpenEditor(0, kPhone);
    Type("8-017", Qt::Key_Escape);
    EXPECT_EQ(Form()->Editor(), nullptr);
    EXPECT_EQ(CellText(0, kPhone), "");
    Form()->OpenEditor(0, kPerson);
    LineEditor()->insert("Сидоров");
    Form()->Table()->setFocus();  // leaving the editor cancels it
    QApplication::processEvents();
    EXPECT_EQ(Form()->Editor(), nullptr);
    EXPECT_EQ(Ini(), before);

    // The port's mask: Enter with no digit typed commits nothing and the editor stays.
    Form()->OpenEditor(0, kPort);
    ASSERT_NE(LineEditor(), nullptr);
    EXPECT_EQ(LineEditor()->inputMask().left(6), "\\C\\O\\M");
    QTest::keyClick(LineEditor(), Qt::Key_Return);
    EXPECT_NE(Form()->Editor(), nullptr);
    EXPECT_EQ(Ini(), before);
    QTest::keyClicks(LineEditor(), "12");
    QTest::keyClick(LineEditor(), Qt::Key_Return);
    EXPECT_EQ(CellText(0, kPort), "COM12");
    Form()->OpenEditor(0, kAddress);
    QTest::keyClicks(LineEditor(), "5x6");
    QTest::keyClick(LineEditor(), Qt::Key_Enter);
    EXPECT_EQ(CellText(0, kAddress), "56");

    // A drop-down list commits what is picked; closed without a pick it changes nothing.
    Form()->OpenEditor(0, kSpeed);
    auto* list = qobject_cast<QComboBox*>(Form()->Editor());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 4);
    emit list->activated(3);
    QApplication::processEvents();
    EXPECT_EQ(CellText(0, kSpeed), "57600");
    const QByteArray picked = Ini();
    Form()->OpenEditor(0, kDialing);
    list = qobject_cast<QComboBox*>(Form()->Editor());
    ASSERT_NE(list, nullptr);
    list->hidePopup();
    QApplication::processEvents();
    EXPECT_EQ(Form()->Editor(), nullptr);
    EXPECT_EQ(Ini(), picked);
    EXPECT_EQ(CellText(0, kDialing), "");
    EXPECT_TRUE(messages_.shown.empty()) << Texts().front();
}

TEST_F(DeviceListWindowTest, ChooseAppliesTheRowToTheMainFrame) {
    WriteIni(kMeters);
    CMainFrame& frame = Start();
    Trigger(kDeviceList);
    ASSERT_EQ(Form()->Table()->rowCount(), 3);
    EXPECT_EQ(CellText(0, kPerson), "error");  // no [FIO] in the file
    EXPECT_EQ(CellText(0, kDialing), "Тоновый");

    // Nothing chosen: nothing happens.
    QTest::mouseClick(Form()->ChooseButton(), Qt::LeftButton);
    EXPECT_EQ(frame.PaneText(1), "COM2");
    EXPECT_TRUE(messages_.shown.empty());

    // Palm, COM3 at 57600 bit/s (a blank speed pane), address 12, the phone and tone dialling.
    Select(0);
    QTest::mouseClick(Form()->ChooseButton(), Qt::LeftButton);
    EXPECT_TRUE(messages_.shown.empty()) << Texts().front();
    CMeterPort& port = frame.Core().Port();
    EXPECT_TRUE(port.PalmMode());
    EXPECT_EQ(port.Timeouts().readInterval, 1350u);  // re-opened in Palm mode
    EXPECT_EQ(frame.PaneText(1), "COM3");
    EXPECT_EQ(frame.PaneText(2), " ");
    EXPECT_EQ(port.Speed(), 57600u);
    EXPECT_EQ(frame.PaneText(3), "Palm:    12");
    EXPECT_EQ(port.NetworkAddress(), 12);
    EXPECT_EQ(settings_.telNomer, "555-01");
    EXPECT_FALSE(settings_.pulseDialing);
    EXPECT_TRUE(frame.Action(kCom1 + 2)->isChecked());

    // PC, no port: port 0 does not open; pulse dialling and an empty phone all the same.
    opener_.missingPort = 0;
    Select(1);
    QTest::mouseClick(Form()->ChooseButton(), Qt::LeftButton);
    EXPECT_EQ(Texts(), std::vector<std::string>{"Ошибка открытия порта!"});
    EXPECT_FALSE(port.PalmMode());
    EXPECT_EQ(frame.PaneText(1), "COM0");
    EXPECT_EQ(frame.PaneText(3), "Прибор:     7");
    EXPECT_EQ(settings_.telNomer, "");
    EXPECT_TRUE(settings_.pulseDialing);

    // The port reopened by a row reads the meter.
    messages_.shown.clear();
    Select(2);
    QTest::mouseClick(Form()->ChooseButton(), Qt::LeftButton);
    EXPECT_TRUE(messages_.shown.empty()) << Texts().front();
    Trigger(kReadCurrent);
    WaitIdle();
    EXPECT_EQ(Children(ChildKind::Current), 1) << (Texts().empty() ? "" : Texts().front());
    EXPECT_EQ(frame.PaneText(1), "COM3");
}

TEST_F(DeviceListWindowTest, ChoosingWhileAnExchangeRunsChangesNothing) {
    WriteIni(kMeters);
    CMainFrame& frame = Start();
    Trigger(kDeviceList);
    CAllSettingsForm* form = Form();
    Select(0);
    frame.Core().Chains().ReadCurrent();
    ASSERT_TRUE(frame.Core().Chains().Busy());
    QTest::mouseClick(form->ChooseButton(), Qt::LeftButton);
    EXPECT_EQ(Texts(), std::vector<std::string>{"Порт занят!"});
    EXPECT_FALSE(frame.Core().Port().PalmMode());
    EXPECT_EQ(frame.Core().Port().NetworkAddress(), 0);
    EXPECT_EQ(settings_.telNomer, "");
    WaitIdle();
    EXPECT_EQ(frame.PaneText(1), "COM2");
}

TEST_F(DeviceListWindowTest, DeleteRemovesTheSelectedRowFromTheFile) {
    WriteIni(kMeters);
    Start();
    Trigger(kDeviceList);
    QTest::mouseClick(Form()->DeleteButton(), Qt::LeftButton);  // nothing selected
    EXPECT_EQ(Ini(), kMeters);
    Select(0);
    QTest::mouseClick(Form()->DeleteButton(), Qt::LeftButton);
    ASSERT_EQ(Form()->Table()->rowCount(), 2);
    EXPECT_EQ(CellText(0, kMeterNumber), "1002");
    const platform::ProfileFile ini(IniPath());
    EXPECT_EQ(ini.ReadString("DIALING", "1", ""), "Импульсный");
    EXPECT_EQ(ini.ReadString("N_TS", "2", ""), "1003");
    EXPECT_EQ(ini.Read("ADDR_WAY", "3"), std::nullopt);
}

TEST_F(DeviceListWindowTest, AllFilesSaveEmptyAndOpenTheList) {
    WriteIni(kMeters);
    CMainFrame& frame = Start();
    Trigger(kDeviceList);
    const QString all = dir_.filePath("list.all");
    files_.answers = {all};
    Trigger(kFileSaveAs);
    ASSERT_TRUE(QFile::exists(all));
    EXPECT_EQ(QFileInfo(all).size(), 0);
    EXPECT_EQ(Ini(), kMeters);

    // Opening any .all opens another list window on the same devices.ini.
    EXPECT_TRUE(frame.OpenDocumentFile(all));
    EXPECT_EQ(Children(ChildKind::DeviceList), 2);
    EXPECT_EQ(Form()->Table()->rowCount(), 3);
    EXPECT_TRUE(messages_.shown.empty()) << Texts().front();
}

TEST_F(DeviceListWindowTest, PhoneDialogStoresTheNumberAndTheDialMode) {
    CMainFrame& frame = Start();
    EXPECT_TRUE(settings_.pulseDialing);  // pulse at start-up
    EXPECT_TRUE(frame.Action(kPhoneNumber)->isEnabled());
    settings_.telNomer = "123";
    AnswerNextModal([](QWidget* w) {
        auto* dialog = qobject_cast<CPhoneDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->objectName(), "dialog153");
        EXPECT_EQ(dialog->windowTitle(), "Телефон модема");
        EXPECT_EQ(dialog->Edit()->text(), "123");
        EXPECT_EQ(dialog->Edit()->maxLength(), 20);
        EXPECT_EQ(dialog->focusWidget(), dialog->Edit());
        EXPECT_TRUE(dialog->Pulse()->isChecked());
        dialog->Edit()->setText("8,0172,2233445566778899");  // 23 characters
        dialog->Tone()->setChecked(true);
        dialog->accept();
    });
    Trigger(kPhoneNumber);
    EXPECT_EQ(settings_.telNomer, "8,0172,2233445566778");
    EXPECT_FALSE(settings_.pulseDialing);

    AnswerNextModal([](QWidget* w) {
        auto* dialog = qobject_cast<CPhoneDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->Tone()->isChecked());
        dialog->Edit()->setText("1");
        dialog->Pulse()->setChecked(true);
        dialog->reject();
    });
    Trigger(kPhoneNumber);
    EXPECT_EQ(settings_.telNomer, "8,0172,2233445566778");
    EXPECT_FALSE(settings_.pulseDialing);
    // The number is kept at the close; the dial mode is not.
    frame.close();
    EXPECT_EQ(OpenSettings()->value("Settings/TELNOMER").toString(), "8,0172,2233445566778");
}

// The main window with a modem on its port and a meter behind the modem.
class ModemWindowTest : public MainFrameTest {
  protected:
    void SetUp() override {
        MainFrameTest::SetUp();
        ASSERT_TRUE(sim::LoadType1Dump(remoteMeter_, sim::DumpImage(archive_)));
        modem_.Attach(&remoteLine_);
        otherOpener_ = &modemOpener_;
    }

    sim::MeterDevice remoteMeter_{1, 0, 9600};
    sim::MeterByteDevice remoteLine_{remoteMeter_, 2000, 0};
    sim::ModemSim modem_;
    SimDeviceOpener modemOpener_{modem_, clock_};
};

TEST_F(ModemWindowTest, StatisticsAndCurrentValuesByModemFromTheMenu) {
    CMainFrame& frame = Start();
    for (int id : {kModemStatistics, kModemCurrent, kModemDial})
        EXPECT_TRUE(frame.Action(id)->isEnabled()) << id;
    settings_.telNomer = "2345";
    AnswerNextModal(Accept);  // "Всё" in the range dialog
    Trigger(kModemStatistics);
    WaitIdle();
    EXPECT_EQ(Children(ChildKind::Statistics), 1);
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0].rfind("ATDP 2345\r\r\nCONNECT 9600\r\n\nПараметры: ,41,54,44,50", 0), 0u);
    EXPECT_EQ(modem_.Dialled(), std::vector<std::string>{"2345"});

    // The statistics window has its own menu without the modem commands.
    EXPECT_EQ(frame.MenuId(), 131);
    // No hang-up ends a modem exchange: the line is still connected, so the next command's
    // reset and dial go to the meter, which ignores them, and the read goes through.
    messages_.shown.clear();
    Trigger(kModemCurrent);
    WaitIdle();
    EXPECT_EQ(Children(ChildKind::Current), 1);
    EXPECT_EQ(modem_.Dialled().size(), 1u);
    EXPECT_EQ(modem_.CurrentState(), sim::ModemSim::State::Online);
    // The meter settings are back on the line after the dial.
    EXPECT_EQ(modemOpener_.last->Settings().parity, Parity::Space);
    EXPECT_EQ(modemOpener_.last->Settings().baud, 9600u);
}

TEST_F(ModemWindowTest, WithoutANumberOnlyTheMessageAndDialOnlyStartsNoExchange) {
    CMainFrame& frame = Start();
    Trigger(kModemCurrent);
    EXPECT_EQ(Texts(), std::vector<std::string>{"Неизвестен номер телефона!"});
    EXPECT_FALSE(frame.Core().Chains().Busy());
    messages_.shown.clear();
    settings_.telNomer = "99";
    Trigger(kModemDial);
    EXPECT_TRUE(messages_.shown.empty());
    EXPECT_TRUE(modemOpener_.last->sent.ends_with("\rATZATDP 99\r")) << modemOpener_.last->sent;
    EXPECT_EQ(Children(ChildKind::Current), 0);
    EXPECT_FALSE(frame.Core().Chains().Busy());
}

}  // namespace
}  // namespace teplix::testing
