#include "gathor/core/database_config.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace gathor {
namespace {

class DatabaseConfigTest : public ::testing::Test {
  protected:
    DatabaseConfig Read(const QByteArray& ini, QString* warning) {
        QFile f(dir.filePath("gathor.ini"));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(ini);
        f.close();
        return ReadDatabaseConfig(ProfileFile(f.fileName()), dir.filePath("home"),
                                  dir.filePath("bin"), warning);
    }
    QTemporaryDir dir;
};

TEST_F(DatabaseConfigTest, SqliteByDefaultWithItsFilesBesideTheProgram) {
    QString warning;
    const DatabaseConfig c = Read("[Settings]\r\nAuto=0\r\n", &warning);
    EXPECT_TRUE(c.IsSqlite());
    EXPECT_EQ(c.file, dir.filePath("home/data.db"));
    EXPECT_EQ(c.patternFile, dir.filePath("bin/data.dbk"));
    EXPECT_EQ(c.backupFolder, dir.filePath("home/Backup"));
    EXPECT_EQ(c.Describe(), c.file);
    EXPECT_TRUE(warning.isEmpty());

    const DatabaseConfig named = Read("[Database]\r\nFile=..\\sites\\north.db\r\n", &warning);
    EXPECT_EQ(named.file, dir.filePath("sites/north.db"));
}

TEST_F(DatabaseConfigTest, ServerSectionChoosesTheDriverAndNeverTakesAPassword) {
    const struct {
        const char* driver;
        DatabaseDriver expected;
        bool warns;
    } drivers[] = {{"PostgreSQL", DatabaseDriver::Postgres, false},
                   {"qpsql", DatabaseDriver::Postgres, false},
                   {"SQLite", DatabaseDriver::Sqlite, false},
                   {"Oracle", DatabaseDriver::Sqlite, true}};
    for (const auto& d : drivers) {
        QString warning;
        const DatabaseConfig c =
            Read(QByteArray("[Database]\r\nDriver=") + d.driver + "\r\n", &warning);
        EXPECT_EQ(c.driver, d.expected) << d.driver;
        EXPECT_EQ(!warning.isEmpty(), d.warns) << d.driver;
    }

    QString warning;
    const DatabaseConfig c = Read(
        "[Database]\r\nDriver=PostgreSQL\r\nHost=db.site\r\nPort=6543\r\nName=heat\r\n"
        "User=engineer\r\nSchema=north\r\nPassword=s3cret\r\n",
        &warning);
    EXPECT_EQ(c.host, QStringLiteral("db.site"));
    EXPECT_EQ(c.port, 6543);
    EXPECT_EQ(c.name, QStringLiteral("heat"));
    EXPECT_EQ(c.user, QStringLiteral("engineer"));
    EXPECT_EQ(c.schema, QStringLiteral("north"));
    EXPECT_FALSE(warning.isEmpty());  // the password is refused, and never repeated
    EXPECT_FALSE(warning.contains(QStringLiteral("s3cret")));
    EXPECT_FALSE(c.Describe().contains(QStringLiteral("s3cret")));
    EXPECT_EQ(c.Describe(),
              QStringLiteral("postgresql://engineer@db.site:6543/heat (схема north)"));
}

}  // namespace
}  // namespace gathor
