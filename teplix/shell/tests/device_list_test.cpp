#include "teplix/shell/device_list.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/profile_file.h"
#include "platform/testing/ini_file_fixture.h"
#include "teplix/shell/all_settings_doc.h"

namespace teplix {
namespace {

using namespace device_col;

class DeviceListTest : public platform::testing::IniFileTest {
  protected:
    static QStringList RowTexts(const DeviceList& list, int column) {
        QStringList texts;
        for (int r = 0; r < list.RowCount(); ++r) texts.append(list.Cell(r, column));
        return texts;
    }
};

TEST_F(DeviceListTest, ColumnsInTheirOrderWithSectionsWidthsAndEditors) {
    const auto& columns = DeviceColumns();
    ASSERT_EQ(columns.size(), 10u);
    QStringList sections, headers;
    int width = 0;
    for (const DeviceColumn& c : columns) {
        sections.append(c.section);
        headers.append(c.header);
        width += c.width;
    }
    EXPECT_EQ(sections, QStringList({"N_TS", "N_AB", "DEVICE_ADDR", "FIO", "PORT", "SPEED",
                                     "N_ADDR", "ADDR_WAY", "PHONE", "DIALING"}));
    EXPECT_EQ(headers.first(), "№ теплосчетчика");
    EXPECT_EQ(headers.last(), "Набор");
    EXPECT_EQ(width, 110 + 80 + 104 + 95 + 76 + 70 + 50 + 102 + 115 + 85);
    EXPECT_EQ(columns[kPort].editor, CellEditor::Masked);
    EXPECT_STREQ(columns[kPort].mask, "COM###");
    EXPECT_STREQ(columns[kAddress].mask, "###");
    EXPECT_EQ(columns[kSpeed].choices, QStringList({"9600", "19200", "38400", "57600"}));
    EXPECT_EQ(columns[kAddressing].choices, QStringList({"Palm", "PC"}));
    EXPECT_EQ(columns[kDialing].choices, QStringList({"Тоновый", "Импульсный"}));
    EXPECT_EQ(columns[kPhone].editor, CellEditor::Text);
}

TEST_F(DeviceListTest, AHandWrittenFileWithGapsAndExtraKeys) {
    // [N_TS] has 1, 2 and 4: two rows, key 4 ignored. Row 2 has no port and no phone; other
    // keys (a comment, "01", a name) and sections are no rows. Windows-1251 text.
    Write(
        "; written by hand\r\n[N_TS]\r\n1=1001\r\n2=1002\r\n4=1004\r\nnote=x\r\n\r\n"
        "[FIO]\r\n2=\xCF\xE5\xF2\xF0\xEE\xE2\r\n1=\xC8\xE2\xE0\xED\xEE\xE2\r\n"
        "[PORT]\r\n1=COM3\r\n01=COM9\r\n4=COM4\r\n[Other]\r\n3=z\r\n");
    const DeviceList list(Path());
    EXPECT_TRUE(list.LoadError().isEmpty());
    ASSERT_EQ(list.RowCount(), 2);
    EXPECT_EQ(RowTexts(list, kMeterNumber), QStringList({"1001", "1002"}));
    EXPECT_EQ(RowTexts(list, kPerson), QStringList({"Иванов", "Петров"}));
    EXPECT_EQ(RowTexts(list, kPort), QStringList({"COM3", "error"}));
    EXPECT_EQ(RowTexts(list, kPhone), QStringList({"error", "error"}));

    // Deleting the first row moves only the row keys above it: every row keeps its own cells,
    // the ignored key 4 becomes key 3 and stays out of the table.
    DeviceList edited(Path());
    ASSERT_TRUE(edited.DeleteRow(0));
    EXPECT_EQ(Contents(),
              "; written by hand\r\n[N_TS]\r\n1=1002\r\n3=1004\r\nnote=x\r\n\r\n"
              "[FIO]\r\n1=\xCF\xE5\xF2\xF0\xEE\xE2\r\n[PORT]\r\n01=COM9\r\n3=COM4\r\n"
              "[Other]\r\n3=z\r\n");
    ASSERT_EQ(edited.RowCount(), 1);
    EXPECT_EQ(edited.Cell(0, kPerson), "Петров");
    EXPECT_EQ(edited.Cell(0, kPort), "error");
}

TEST_F(DeviceListTest, DeletingTheFirstOfThreeRenumbersEverySection) {
    DeviceList list(Path());
    for (int r = 0; r < 3; ++r) {
        ASSERT_TRUE(list.AddRow());
        for (int c = 0; c < kCount; ++c)
            ASSERT_TRUE(list.SetCell(r, c, QString("r%1c%2").arg(r + 1).arg(c)));
    }
    ASSERT_TRUE(list.DeleteRow(0));
    QByteArray expected;
    for (const DeviceColumn& c : DeviceColumns()) {
        const int col = static_cast<int>(&c - DeviceColumns().data());
        if (!expected.isEmpty()) expected += "\r\n";
        expected += QString("[%1]\r\n1=r2c%2\r\n2=r3c%2\r\n").arg(c.section).arg(col).toLatin1();
    }
    EXPECT_EQ(Contents(), expected);
    EXPECT_EQ(RowTexts(DeviceList(Path()), kPhone), QStringList({"r2c8", "r3c8"}));
    // Out of range: nothing happens.
    EXPECT_TRUE(list.DeleteRow(5));
    EXPECT_EQ(Contents(), expected);
}

TEST_F(DeviceListTest, AnEditWritesItsOneLineAndNothingElse) {
    const QByteArray before =
        "[N_TS]\r\n1=11\r\n2=12\r\n\r\n; phones\r\n[PHONE]\r\n1 = 223344\r\n2=\r\n";
    Write(before);
    DeviceList list(Path());
    ASSERT_TRUE(list.SetCell(0, kPhone, "8-029-555"));
    QByteArray after = before;
    after.replace("1 = 223344", "1 =8-029-555");
    EXPECT_EQ(Contents(), after);
    // A cell of a section the file lacks: the section is added at the end.
    ASSERT_TRUE(list.SetCell(1, kInstallAddress, "ул. Ленина, 5"));
    EXPECT_EQ(Contents(),
              after + "\r\n[DEVICE_ADDR]\r\n2=\xF3\xEB. \xCB\xE5\xED\xE8\xED\xE0, 5\r\n");
    EXPECT_EQ(list.Cell(1, kInstallAddress), "ул. Ленина, 5");
    EXPECT_EQ(list.Cell(0, kInstallAddress), "error");

    // A value the file cannot hold changes neither the cell nor the file.
    const QByteArray good = Contents();
    QString error;
    EXPECT_FALSE(list.SetCell(0, kPhone, "☎ 1", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(list.SetCell(0, kPhone, "1\r\n[N_TS]\r\n9=x", &error));
    EXPECT_EQ(Contents(), good);
    EXPECT_EQ(list.Cell(0, kPhone), "8-029-555");
}

TEST_F(DeviceListTest, AMissingFileIsAnEmptyListUntilTheFirstRow) {
    DeviceList list(Path());
    EXPECT_EQ(list.RowCount(), 0);
    EXPECT_FALSE(QFile::exists(Path()));
    ASSERT_TRUE(list.AddRow());
    ASSERT_EQ(list.RowCount(), 1);
    for (int c = 0; c < kCount; ++c) EXPECT_EQ(list.Cell(0, c), "");
    const platform::ProfileFile file(Path());
    for (const DeviceColumn& c : DeviceColumns())
        EXPECT_EQ(file.Read(c.section, "1"), QString("")) << c.section;
}

TEST_F(DeviceListTest, TwoHundredRowsEditedDeletedFromTheMiddleAndReread) {
    DeviceList list(Path());
    for (int r = 0; r < 200; ++r) {
        ASSERT_TRUE(list.AddRow());
        ASSERT_TRUE(list.SetCell(r, kMeterNumber, QString::number(100000 + r)));
        ASSERT_TRUE(list.SetCell(r, kPort, QString("COM%1").arg(r % 9 + 1)));
        ASSERT_TRUE(list.SetCell(r, kPhone, QString("8-0%1").arg(r)));
    }
    for (int r = 120; r >= 80; r -= 10) ASSERT_TRUE(list.DeleteRow(r));  // 80, 90, ..., 120
    const DeviceList reread(Path());
    ASSERT_EQ(reread.RowCount(), 195);
    int row = 0;
    for (int r = 0; r < 200; ++r) {
        if (r >= 80 && r <= 120 && r % 10 == 0) continue;
        SCOPED_TRACE(r);
        EXPECT_EQ(reread.Cell(row, kMeterNumber), QString::number(100000 + r));
        EXPECT_EQ(reread.Cell(row, kPort), QString("COM%1").arg(r % 9 + 1));
        EXPECT_EQ(reread.Cell(row, kPhone), QString("8-0%1").arg(r));
        EXPECT_EQ(reread.Cell(row, kSpeed), "");
        ++row;
    }
    // The last key of every section is the row count.
    const platform::ProfileFile file(Path());
    for (const DeviceColumn& c : DeviceColumns()) {
        EXPECT_TRUE(file.Read(c.section, "195").has_value()) << c.section;
        EXPECT_FALSE(file.Read(c.section, "196").has_value()) << c.section;
    }
}

TEST_F(DeviceListTest, EachChangeStartsFromTheFileAsItIsNow) {
    // Two windows on one file: what one added is not lost by the other's edit.
    DeviceList first(Path()), second(Path());
    ASSERT_TRUE(first.AddRow());
    ASSERT_TRUE(first.SetCell(0, kMeterNumber, "1"));
    ASSERT_TRUE(second.AddRow());
    EXPECT_EQ(second.RowCount(), 2);
    EXPECT_EQ(second.Cell(0, kMeterNumber), "1");
    ASSERT_TRUE(first.SetCell(1, kMeterNumber, "2"));
    EXPECT_EQ(RowTexts(DeviceList(Path()), kMeterNumber), QStringList({"1", "2"}));
}

TEST(MaskedCommitText, BlanksGoAndEmptyInputCommitsNothing) {
    struct Case {
        const char* mask;
        QString typed;
        std::optional<QString> committed;
    };
    const Case cases[] = {
        {"COM###", "COM3  ", "COM3"},
        {"COM###", " COM 1 2", "COM12"},
        {"COM###", "COM   ", std::nullopt},
        {"COM###", "COM", std::nullopt},
        {"###", "12 ", "12"},
        {"###", "   ", std::nullopt},
        {"###", "", std::nullopt},
        {"###", "2 5", "25"},
    };
    for (const Case& c : cases) EXPECT_EQ(MaskedCommitText(c.mask, c.typed), c.committed) << c.mask;
}

TEST(ChosenDevice, TheRowsTextsAsTheFrameTakesThem) {
    struct Case {
        DeviceRow row;
        ChosenDevice device;
    };
    const auto row = [](QString port, QString speed, QString address, QString way, QString phone,
                        QString dialing) {
        return DeviceRow{"1", "2", "3", "4", port, speed, address, way, phone, dialing};
    };
    const Case cases[] = {
        {row("COM3", "19200", "12", "PC", "223344", "Тоновый"),
         {3, 19200, 12, false, "223344", false}},
        {row("COM12", "57600", "255", "Palm", "8,017", "Импульсный"),
         {12, 57600, 255, true, "8,017", true}},
        // Anything but "PC" is Palm; a port of more than three digits' worth is carried whole.
        {row("COM300", "38400", "999", "pc", "", "импульсный"), {300, 38400, 999, true, "", false}},
        // Empty and missing cells give 0.
        {row("", "", "", "", "", ""), {0, 0, 0, true, "", false}},
        {row("error", "error", "error", "error", "error", "error"),
         {0, 0, 0, true, "error", false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row[kPort].toStdString());
        const ChosenDevice d = ChosenDeviceFromRow(c.row);
        EXPECT_EQ(d.port, c.device.port);
        EXPECT_EQ(d.speed, c.device.speed);
        EXPECT_EQ(d.address, c.device.address);
        EXPECT_EQ(d.palm, c.device.palm);
        EXPECT_EQ(d.phone, c.device.phone);
        EXPECT_EQ(d.pulse, c.device.pulse);
    }
    EXPECT_EQ(LeadingNumber(" 42abc"), 42);
    EXPECT_EQ(LeadingNumber("-7"), -7);
    EXPECT_EQ(LeadingNumber("x1"), 0);
}

TEST(DevicesIniLocation, ProgramFolderUnlessItCannotBeWritten) {
    const DevicesIniLocation beside = LocateDevicesIni(
        "/opt/teplix/", "/home/u/.local/share/Teplix", [](const QString&) { return true; });
    EXPECT_EQ(beside.path, "/opt/teplix/devices.ini");
    EXPECT_FALSE(beside.inUserData);
    QString asked;
    const DevicesIniLocation user =
        LocateDevicesIni("/opt/teplix/", "/home/u/.local/share/Teplix", [&](const QString& path) {
            asked = path;
            return false;
        });
    EXPECT_EQ(asked, "/opt/teplix/devices.ini");
    EXPECT_EQ(user.path, "/home/u/.local/share/Teplix/devices.ini");
    EXPECT_TRUE(user.inUserData);

    QTemporaryDir dir;
    EXPECT_TRUE(CanWriteFile(dir.filePath("devices.ini")));
    EXPECT_FALSE(CanWriteFile(dir.filePath("missing/devices.ini")));
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.ini"));
    EXPECT_FALSE(CanWriteFile(dir.filePath("folder.ini")));
}

TEST(AllSettingsDoc, TheUserFolderIsMadeAndNamedOnFirstUse) {
    QTemporaryDir dir;
    RecordingMessages messages;
    const QString path = dir.filePath("data/Teplix/devices.ini");
    CAllSettingsDoc doc({path, true}, messages);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(doc.AddRow(), 0);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Information);
    EXPECT_NE(messages.shown[0].text.find(path.toStdString()), std::string::npos);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(doc.AddRow(), 1);
    EXPECT_TRUE(doc.CommitCell(1, kPhone, "1"));
    EXPECT_EQ(messages.shown.size(), 1u);  // said once
    EXPECT_EQ(doc.Choose(1)->phone, "1");
    EXPECT_EQ(doc.Choose(-1), std::nullopt);
    doc.DeleteRow(-1);
    EXPECT_EQ(doc.List().RowCount(), 2);
    doc.DeleteRow(0);
    EXPECT_EQ(doc.List().RowCount(), 1);
}

TEST(AllSettingsDoc, AFileThatCannotBeWrittenIsReportedAndNothingChanges) {
    QTemporaryDir dir;
    RecordingMessages messages;
    // devices.ini is a folder here: never read as a list, never replaced.
    ASSERT_TRUE(QDir(dir.path()).mkdir("devices.ini"));
    CAllSettingsDoc doc({dir.filePath("devices.ini"), false}, messages);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text.rfind("Ошибка чтения файла", 0), 0u);
    EXPECT_EQ(doc.AddRow(), std::nullopt);
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[1].text.rfind("Ошибка записи файла", 0), 0u);
    EXPECT_EQ(messages.shown[1].icon, MsgIcon::Error);
    EXPECT_EQ(doc.List().RowCount(), 0);
    EXPECT_TRUE(QFileInfo(dir.filePath("devices.ini")).isDir());
}

TEST(AllSettingsDoc, SaveAsWritesAnEmptyFileAndReplacesNoFolderOrPipe) {
    QTemporaryDir dir;
    const QString file = dir.filePath("list.all");
    {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old contents");
    }
    QString error;
    ASSERT_TRUE(CAllSettingsDoc::WriteEmptyFile(file, &error)) << error.toStdString();
    EXPECT_EQ(QFileInfo(file).size(), 0);
    const QString fifo = dir.filePath("pipe.all");
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    EXPECT_FALSE(CAllSettingsDoc::WriteEmptyFile(fifo, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(CAllSettingsDoc::WriteEmptyFile(dir.path(), &error));
    EXPECT_FALSE(CAllSettingsDoc::WriteEmptyFile(dir.filePath("no/such/folder.all"), &error));
    struct stat st {};
    ASSERT_EQ(::lstat(fifo.toLocal8Bit().constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

}  // namespace
}  // namespace teplix
