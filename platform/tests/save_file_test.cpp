#include "platform/save_file.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <thread>

#include "tests/support/file_size_limit.h"

namespace platform {
namespace {

const QByteArray kOld = "the previous file, byte for byte\n";

class SaveFileTest : public ::testing::Test {
  protected:
    QString Path(const char* name = "out.bin") const { return dir.filePath(name); }
    void Put(const QString& path, const QByteArray& bytes) const {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    static QByteArray Contents(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // Everything in the folder: no temporary file may stay behind.
    QStringList Entries() const {
        return QDir(dir.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
    static mode_t Type(const QString& path) {
        struct stat st {};
        return lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & S_IFMT : 0;
    }

    QTemporaryDir dir;
};

TEST_F(SaveFileTest, CreatesAndReplacesWholeKeepingPermissionsAndNoTemporaryFile) {
    QString error;
    ASSERT_TRUE(SaveWholeFile(Path(), "first", &error)) << error.toStdString();
    ASSERT_EQ(chmod(QFile::encodeName(Path()).constData(), 0640), 0);
    ASSERT_TRUE(SaveWholeFile(Path(), QByteArray(100000, 'x'), &error));
    EXPECT_EQ(Contents(Path()), QByteArray(100000, 'x'));
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(Path()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(Entries(), QStringList{"out.bin"});
}

TEST_F(SaveFileTest, LongestNameIsSaved) {
    const QString name(255, u'n');  // the longest a file name may be
    ASSERT_TRUE(SaveWholeFile(dir.filePath(name), "long"));
    EXPECT_EQ(Contents(dir.filePath(name)), "long");
    EXPECT_EQ(Entries(), QStringList{name});
}

TEST_F(SaveFileTest, CancelledOrAbandonedSaveLeavesTheOldFile) {
    Put(Path(), kOld);
    {
        SaveFile file(Path());
        ASSERT_TRUE(file.Open());
        file.write("half of a new");
        file.Cancel();
        EXPECT_FALSE(file.Commit());
    }
    {
        SaveFile file(Path());
        ASSERT_TRUE(file.Open());
        file.write("half of a new");
    }  // dropped without a commit, as when the writer gave up
    EXPECT_EQ(Contents(Path()), kOld);
    EXPECT_EQ(Entries(), QStringList{"out.bin"});
}

// Writes that fail as on a full disk, from the first byte and half-way: the save reports the
// failure, the old file stays byte for byte and no temporary file is left.
TEST_F(SaveFileTest, FullDiskFailsTheSaveAndKeepsTheOldFile) {
    struct Case {
        rlim_t limit;
        qsizetype size;
    };
    for (const Case& c : {Case{0, 100}, Case{2048, 3968}, Case{0, 20000}, Case{2048, 40000}}) {
        Put(Path(), kOld);
        const QByteArray bytes(c.size, 'n');
        EXPECT_FALSE(test_support::SavedUnderLimit(
            c.limit,
            [&] {
                QString error;
                return SaveWholeFile(Path(), bytes, &error) || error.isEmpty();
            }))
            << c.limit << " " << c.size;
        EXPECT_EQ(Contents(Path()), kOld) << c.limit << " " << c.size;
        EXPECT_EQ(Entries(), QStringList{"out.bin"});
    }
}

TEST_F(SaveFileTest, FullDiskIsReportedInWords) {
    Put(Path(), kOld);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    test_support::SavedUnderLimit(0, [&] {
        QString error;
        SaveWholeFile(Path(), "new", &error);
        const QByteArray text = error.toUtf8();
        return write(fds[1], text.constData(), text.size()) == text.size();
    });
    close(fds[1]);
    char text[256] = {};
    EXPECT_GT(read(fds[0], text, sizeof text - 1), 0);
    close(fds[0]);
    EXPECT_EQ(QString::fromUtf8(text), "файл превышает допустимый размер");
}

TEST_F(SaveFileTest, LinkIsFollowedAndStaysALink) {
    Put(Path("real.bin"), kOld);
    ASSERT_EQ(symlink("real.bin", QFile::encodeName(Path("link.bin")).constData()), 0);
    ASSERT_TRUE(SaveWholeFile(Path("link.bin"), "new"));
    EXPECT_EQ(Type(Path("link.bin")), static_cast<mode_t>(S_IFLNK));
    EXPECT_EQ(Contents(Path("real.bin")), "new");
    // A link to nothing yet creates its target.
    ASSERT_EQ(symlink("later.bin", QFile::encodeName(Path("dangling")).constData()), 0);
    ASSERT_TRUE(SaveWholeFile(Path("dangling"), "made"));
    EXPECT_EQ(Contents(Path("later.bin")), "made");
}

TEST_F(SaveFileTest, FolderIsNeverReplaced) {
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    for (const SpecialTarget special : {SpecialTarget::Refuse, SpecialTarget::WriteThrough}) {
        QString error;
        EXPECT_FALSE(SaveWholeFile(Path("folder"), "x", &error, special));
        EXPECT_EQ(error, "это папка, а не файл");
        EXPECT_EQ(Type(Path("folder")), static_cast<mode_t>(S_IFDIR));
    }
}

TEST_F(SaveFileTest, PipeIsRefusedOrWrittenIntoButNeverReplaced) {
    const QByteArray fifo = QFile::encodeName(Path("fifo"));
    ASSERT_EQ(mkfifo(fifo.constData(), 0600), 0);
    QString error;
    EXPECT_FALSE(SaveWholeFile(Path("fifo"), "x", &error));
    EXPECT_FALSE(error.isEmpty());

    QByteArray received;
    std::thread reader([&] {
        QFile in(Path("fifo"));
        if (in.open(QIODevice::ReadOnly)) received = in.readAll();
    });
    EXPECT_TRUE(
        SaveWholeFile(Path("fifo"), "through the pipe", &error, SpecialTarget::WriteThrough));
    reader.join();
    EXPECT_EQ(received, "through the pipe");
    EXPECT_EQ(Type(Path("fifo")), static_cast<mode_t>(S_IFIFO));
    EXPECT_EQ(Entries(), QStringList{"fifo"});
}

// "-o /dev/stdout" with the output piped on: the name leads through /proc/self/fd to a pipe,
// which no path names.
TEST_F(SaveFileTest, PipeReachedThroughProcFdIsWrittenInto) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    QString error;
    EXPECT_TRUE(SaveWholeFile(QStringLiteral("/proc/self/fd/%1").arg(fds[1]), "to stdout", &error,
                              SpecialTarget::WriteThrough))
        << error.toStdString();
    close(fds[1]);
    char text[32] = {};
    EXPECT_EQ(read(fds[0], text, sizeof text), 9);
    EXPECT_EQ(QByteArray(text), "to stdout");
    close(fds[0]);
}

TEST_F(SaveFileTest, SocketFailsWithoutBeingReplaced) {
    const int s = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(Path("socket"));
    ASSERT_LT(static_cast<std::size_t>(path.size()), sizeof address.sun_path);
    std::copy(path.begin(), path.end(), address.sun_path);
    ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    for (const SpecialTarget special : {SpecialTarget::Refuse, SpecialTarget::WriteThrough}) {
        QString error;
        EXPECT_FALSE(SaveWholeFile(Path("socket"), "x", &error, special));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(Type(Path("socket")), static_cast<mode_t>(S_IFSOCK));
    }
    close(s);
}

TEST_F(SaveFileTest, MissingFolderAndWriteProtectedFileFailWithReasons) {
    QString error;
    EXPECT_FALSE(SaveWholeFile(Path("missing/out.bin"), "x", &error));
    EXPECT_EQ(error, "папка не существует");
    if (geteuid() == 0) return;  // the superuser writes anything
    Put(Path(), kOld);
    ASSERT_EQ(chmod(QFile::encodeName(Path()).constData(), 0444), 0);
    EXPECT_FALSE(SaveWholeFile(Path(), "new", &error));
    EXPECT_EQ(error, "нет доступа на запись");
    EXPECT_EQ(Contents(Path()), kOld);
}

TEST_F(SaveFileTest, MoveIntoPlaceRenamesOnlyOverARegularFileOrNothing) {
    Put(Path("copy.part"), "copy");
    QString error;
    ASSERT_TRUE(MoveIntoPlace(Path("copy.part"), Path("copy.db"), &error)) << error.toStdString();
    EXPECT_EQ(Contents(Path("copy.db")), "copy");

    ASSERT_EQ(mkfifo(QFile::encodeName(Path("fifo")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(Path("copy.db"), Path("link")));
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    const struct {
        const char* target;
        mode_t type;
    } refused[] = {{"fifo", S_IFIFO}, {"link", S_IFLNK}, {"folder", S_IFDIR}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.target);
        Put(Path("next.part"), "next");
        error.clear();
        EXPECT_FALSE(MoveIntoPlace(Path("next.part"), Path(c.target), &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(Type(Path(c.target)), c.type);
        EXPECT_EQ(Contents(Path("next.part")), "next");  // left under its first name
    }
    EXPECT_EQ(Contents(Path("copy.db")), "copy");
}

}  // namespace
}  // namespace platform
