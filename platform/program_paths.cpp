#include "platform/program_paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <filesystem>
#include <system_error>

namespace platform {

ProgramPaths LocateProgramPaths(const QString& app, const QString& programFolder) {
    ProgramPaths paths;
    paths.programFolder = QDir::cleanPath(QFileInfo(programFolder).absoluteFilePath());
    const QDir folder(paths.programFolder);
    const QString share = QDir::cleanPath(folder.filePath(QStringLiteral("../share/") + app));
    paths.installed = folder.dirName() == QLatin1String("bin") && QFileInfo(share).isDir();
    paths.shareFolder = paths.installed ? share : paths.programFolder;
    const bool besideProgram = !paths.installed && QFileInfo(paths.programFolder).isWritable();
    paths.dataFolder = besideProgram ? paths.programFolder
                                     : QDir::cleanPath(QStandardPaths::writableLocation(
                                                           QStandardPaths::GenericDataLocation) +
                                                       u'/' + app);
    return paths;
}

ProgramPaths LocateProgramPaths(const QString& app) {
    // Not QCoreApplication::applicationDirPath(): command lines ask before an application
    // object exists.
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    const QString folder =
        ec ? QDir::currentPath() : QString::fromStdString(exe.parent_path().string());
    return LocateProgramPaths(app, folder);
}

bool EnsureDataFolder(const ProgramPaths& paths, QString* error) {
    const QFileInfo info(paths.dataFolder);
    if (info.isDir()) return true;
    if (!info.exists() && QDir().mkpath(paths.dataFolder)) return true;
    if (error)
        *error = info.exists() ? QStringLiteral("это не папка")
                               : QStringLiteral("не удалось создать папку");
    return false;
}

}  // namespace platform
