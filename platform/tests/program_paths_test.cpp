#include "platform/program_paths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

namespace platform {
namespace {

class ProgramPathsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        qputenv("XDG_DATA_HOME", root.filePath("home/.local/share").toUtf8());
    }
    void TearDown() override { qunsetenv("XDG_DATA_HOME"); }
    QString Make(const QString& path) {
        EXPECT_TRUE(QDir().mkpath(root.filePath(path)));
        return root.filePath(path);
    }
    QTemporaryDir root;
};

TEST_F(ProgramPathsTest, InstalledReadsFromShareAndWritesIntoTheUsersDataFolder) {
    const QString bin = Make("usr/bin");
    Make("usr/share/gathor");
    const ProgramPaths paths = LocateProgramPaths("gathor", bin);
    EXPECT_TRUE(paths.installed);
    EXPECT_EQ(paths.programFolder, bin);
    EXPECT_EQ(paths.shareFolder, root.filePath("usr/share/gathor"));
    EXPECT_EQ(paths.dataFolder, root.filePath("home/.local/share/gathor"));
    EXPECT_EQ(paths.DataFile("gathor.ini"), root.filePath("home/.local/share/gathor/gathor.ini"));

    ASSERT_TRUE(EnsureDataFolder(paths));
    EXPECT_TRUE(QFileInfo(paths.dataFolder).isDir());
    EXPECT_TRUE(EnsureDataFolder(paths));  // already there
}

TEST_F(ProgramPathsTest, BuildOrPortableFolderKeepsEverythingBesideTheProgram) {
    // A bin folder without its share folder, and any other folder, are not installed trees.
    for (const QString& folder : {Make("build/bin"), Make("Teplix"), Make("opt/teplix/bin/")}) {
        const ProgramPaths paths = LocateProgramPaths("teplix", folder);
        EXPECT_FALSE(paths.installed) << folder.toStdString();
        EXPECT_EQ(paths.shareFolder, QDir::cleanPath(folder));
        EXPECT_EQ(paths.dataFolder, QDir::cleanPath(folder));
    }
    // Another program's share folder does not make this one installed.
    const QString bin = Make("usr/bin");
    Make("usr/share/gathor");
    EXPECT_FALSE(LocateProgramPaths("teplix", bin).installed);
}

TEST_F(ProgramPathsTest, DataFolderThatIsAFileIsRefusedWithAReason) {
    const QString bin = Make("usr/bin");
    Make("usr/share/teplix");
    Make("home/.local/share");
    QFile blocker(root.filePath("home/.local/share/teplix"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QString error;
    EXPECT_FALSE(EnsureDataFolder(LocateProgramPaths("teplix", bin), &error));
    EXPECT_EQ(error, "это не папка");
}

}  // namespace
}  // namespace platform
