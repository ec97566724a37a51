// Gathor's files saved on a disk that fills up during the save: each save reports the failure
// and leaves the previous file byte for byte.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <vector>

#include "gathor/core/message_log.h"
#include "gathor/core/settings.h"
#include "gathor/link/kvx_i7188.h"
#include "tests/support/file_size_limit.h"

namespace gathor {
namespace {

const QByteArray kOld = "the previous file, byte for byte\r\n";

struct FileKind {
    const char* what;
    QString file;                              // relative to the folder
    std::function<bool(const QString&)> save;  // the folder; true when it reported success
};

TEST(FullDisk, EverySaveFailsAndKeepsThePreviousFile) {
    VirtualClock clock{{2026, 3, 7, 9, 5, 0}};
    const std::vector<FileKind> kinds = {
        {"settings file", "gathor.ini",
         [](const QString& folder) {
             ProfileFile file(folder + "/gathor.ini");
             Settings settings;
             QString error;
             return StoreSetting(settings, file, "Modem", "Phone", QString(3000, u'7'), &error) ||
                    error.isEmpty();
         }},
        // The exit log of the same minute adds to the earlier one, so it replaces a file.
        {"exit log", "logs/logfile-autosave-exit-2026-03-07@09-05.log",
         [&clock](const QString& folder) {
             MessageLog log(clock, folder);
             for (int i = 0; i < 100; ++i) log.LogLine(QStringLiteral("Опрос устройства..."));
             const LogSaveResult result = log.SaveExitLog();
             return result.saved || result.error.isEmpty();
         }},
        {"debug dump", "7188_dump.bin",
         [](const QString& folder) {
             const std::vector<std::uint8_t> image(65536, 0x5A);
             return SaveBlock(image, (folder + "/7188_dump.bin").toStdString());
         }},
    };
    for (const FileKind& kind : kinds) {
        QTemporaryDir dir;
        ASSERT_TRUE(QDir(dir.path()).mkdir("logs"));
        for (const rlim_t limit : {rlim_t{0}, rlim_t{1000}}) {
            SCOPED_TRACE(std::string(kind.what) + ", limit " + std::to_string(limit));
            const QString path = dir.filePath(kind.file);
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
            old.write(kOld);
            old.close();
            EXPECT_FALSE(
                test_support::SavedUnderLimit(limit, [&] { return kind.save(dir.path()); }));
            ASSERT_TRUE(old.open(QIODevice::ReadOnly));
            EXPECT_EQ(old.readAll(), kOld);
            old.close();
            EXPECT_EQ(QFileInfo(path).dir().entryList(QDir::Files | QDir::Hidden).size(), 1);
        }
    }
}

}  // namespace
}  // namespace gathor
