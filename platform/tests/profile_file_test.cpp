#include "platform/profile_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace platform {
namespace {

class ProfileFileTest : public ::testing::Test {
  protected:
    QString Path() const { return dir.filePath("devices.ini"); }
    void Write(const QByteArray& bytes) {
        QFile file(Path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray Contents() const {
        QFile file(Path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir dir;
};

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

}  // namespace
}  // namespace platform
