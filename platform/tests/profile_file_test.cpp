#include "platform/profile_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/testing/ini_file_fixture.h"

namespace platform {
namespace {

class ProfileFileTest : public platform::testing::IniFileTest {};

TEST_F(ProfileFileTest, ReadsNamesInAnyCaseAndValuesAsWritten) {
    // "Котельная №1" in Windows-1251; a duplicate key: the first one counts, as on Windows.
    Write(
        "; comment\r\n[Devices]\r\nCount = 2\r\nName=\xCA\xEE\xF2\xE5\xEB\xFC\xED\xE0\xFF \xB9"
        "1\r\ncount=9\r\n\r\n[Empty]\r\n[Flags]\nOn=1\nBad=x\n");
    const ProfileFile file(Path());
    EXPECT_TRUE(file.LoadError().isEmpty());
    EXPECT_EQ(file.Read("devices", "COUNT"), QStringLiteral("2"));
    EXPECT_EQ(file.ReadString("Devices", "name", "?"), QStringLiteral("Котельная №1"));
    EXPECT_EQ(file.ReadInteger("DEVICES", "Count", -1), 2);
    EXPECT_EQ(file.ReadInteger("Flags", "Bad", -1), -1);
    EXPECT_TRUE(file.ReadBool("Flags", "On", false));
    EXPECT_EQ(file.Read("Empty", "Count"), std::nullopt);
    EXPECT_EQ(file.Read("Missing", "Count"), std::nullopt);

    const ProfileFile missing(dir.filePath("none.ini"));
    EXPECT_TRUE(missing.LoadError().isEmpty());
    EXPECT_EQ(missing.ReadString("Devices", "Count", "0"), QStringLiteral("0"));
    EXPECT_FALSE(QFile::exists(dir.filePath("none.ini")));  // reading creates nothing
}

TEST_F(ProfileFileTest, WritesKeepOrderSpellingAndEveryOtherLine) {
    Write("; devices\r\n[Devices]\r\nCOUNT=1\r\nName1=A\r\n\r\n[Other]\r\nX=1\r\n");
    ProfileFile file(Path());
    EXPECT_TRUE(file.WriteInteger("devices", "count", 2));
    EXPECT_TRUE(file.WriteString("Devices", "Name2", "Котельная"));
    EXPECT_TRUE(file.WriteBool("New", "On", true));
    EXPECT_EQ(Contents(),
              "; devices\r\n[Devices]\r\nCOUNT=2\r\nName1=A\r\nName2=\xCA\xEE\xF2\xE5\xEB\xFC\xED"
              "\xE0\xFF\r\n\r\n[Other]\r\nX=1\r\n\r\n[New]\r\nOn=1\r\n");
    EXPECT_EQ(ProfileFile(Path()).ReadString("DEVICES", "NAME2", ""), QStringLiteral("Котельная"));
}

TEST_F(ProfileFileTest, SectionsAreListedInFileOrderAndTheirKeysRenamedInPlace) {
    Write(
        "[PORT]\r\n2=COM2\r\n; note\r\n1=COM1\r\nx = y \r\n\r\n[Speed]\r\n1=9600\r\n"
        "[OTHER]\r\n1=keep\r\n");
    ProfileFile file(Path());
    using Entries = std::vector<ProfileFile::Entry>;
    EXPECT_EQ(file.Entries("port"), (Entries{{"2", "COM2"}, {"1", "COM1"}, {"x", "y"}}));
    EXPECT_EQ(file.Entries("Missing"), Entries{});

    // Drop key 1, move 2 to 1; comments, other keys and other sections stay as they were.
    const auto rekey = [](const QString& key) -> std::optional<QString> {
        if (key == "1") return std::nullopt;
        return key == "2" ? QStringLiteral("1") : key;
    };
    ASSERT_TRUE(file.RekeySections({"Port", "SPEED"}, rekey));
    EXPECT_EQ(Contents(),
              "[PORT]\r\n1=COM2\r\n; note\r\nx = y \r\n\r\n[Speed]\r\n[OTHER]\r\n1=keep\r\n");
    EXPECT_EQ(ProfileFile(Path()).Entries("PORT"), (Entries{{"1", "COM2"}, {"x", "y"}}));

    QString error;
    EXPECT_FALSE(file.RekeySections(
        {"PORT"}, [](const QString&) { return QStringLiteral("a=b"); }, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(ProfileFile(Path()).Entries("PORT"), (Entries{{"1", "COM2"}, {"x", "y"}}));
}

TEST_F(ProfileFileTest, SeveralValuesGoInOneWriteOrNotAtAll) {
    const QByteArray before = "[N_TS]\r\n1=11\r\n";
    Write(before);
    ProfileFile file(Path());
    QString error;
    EXPECT_FALSE(file.WriteStrings(
        {{"N_TS", "2", "12"}, {"PHONE", "2", "☎"}, {"PORT", "2", "COM2"}}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(Contents(), before);
    EXPECT_EQ(file.Read("N_TS", "2"), std::nullopt);

    ASSERT_TRUE(file.WriteStrings({{"N_TS", "2", "12"}, {"PORT", "2", "COM2"}, {"n_ts", "3", ""}}));
    EXPECT_EQ(Contents(), "[N_TS]\r\n1=11\r\n2=12\r\n3=\r\n\r\n[PORT]\r\n2=COM2\r\n");
}

TEST_F(ProfileFileTest, RefusedWritesChangeNothing) {
    const QByteArray before = "[Devices]\r\nCount=1\r\n";
    Write(before);
    ProfileFile file(Path());
    struct Case {
        const char* section;
        const char* key;
        QString value;
    };
    const Case cases[] = {
        {"Devices", "Name", QStringLiteral("1\r\n[Devices]\r\nCount=9")},  // a line break
        {"Devices]x", "Count", "2"},
        {"Devices", "Count=3", "2"},
        {"Devices", " ", "2"},
        {"Devices", ";Count", "2"},
        {"Devices", "Name", QStringLiteral("☎ 123")},  // no Windows-1251 byte for it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        QString error;
        EXPECT_FALSE(file.WriteString(c.section, c.key, c.value, &error));
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_EQ(Contents(), before);
    EXPECT_EQ(file.ReadInteger("Devices", "Count", 0), 1);

    ProfileFile unwritable(dir.filePath("missing-folder/devices.ini"));
    QString error;
    EXPECT_FALSE(unwritable.WriteInteger("Devices", "Count", 2, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(unwritable.Read("Devices", "Count"), std::nullopt);  // nor in memory
}

TEST_F(ProfileFileTest, WhatIsNoRegularFileIsNeverReplaced) {
    const QString fifo = dir.filePath("pipe.ini");
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    const QString folder = dir.filePath("folder.ini");
    ASSERT_TRUE(QDir().mkdir(folder));
    for (const QString& path : {fifo, folder}) {
        SCOPED_TRACE(path.toStdString());
        ProfileFile file(path);
        QString error;
        EXPECT_FALSE(file.WriteInteger("Devices", "Count", 2, &error));
        EXPECT_FALSE(error.isEmpty());
    }
    struct stat st {};
    ASSERT_EQ(::lstat(fifo.toLocal8Bit().constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST_F(ProfileFileTest, FileTooLargeToReadIsNeverReplaced) {
    Write("[Devices]\r\nCount=1\r\n");
    const qint64 size = 17 * 1024 * 1024;
    ASSERT_TRUE(QFile::resize(Path(), size));  // sparse: quick to make
    ProfileFile file(Path());
    EXPECT_FALSE(file.LoadError().isEmpty());
    QString error;
    EXPECT_FALSE(file.WriteInteger("Devices", "Count", 2, &error));
    EXPECT_EQ(error, file.LoadError());
    EXPECT_EQ(QFileInfo(Path()).size(), size);
    EXPECT_TRUE(Contents().startsWith("[Devices]\r\nCount=1\r\n"));
}

}  // namespace
}  // namespace platform
