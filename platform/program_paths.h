// Where a program keeps its files. Run from the build folder or from a writable folder of its
// own, a program keeps everything beside itself, as on the original platform. Installed (its
// folder is PREFIX/bin and PREFIX/share/<app> exists), it reads what was delivered with it from
// the share folder and keeps what it writes (settings, devices.ini, logs, database, backups,
// temp, exchange outputs) in the user's data folder, $XDG_DATA_HOME/<app> (~/.local/share/<app>).
// A program folder that is neither installed nor writable also writes into the data folder.
#pragma once

#include <QString>

namespace platform {

struct ProgramPaths {
    bool installed = false;
    QString programFolder;  // the executable's folder
    QString shareFolder;    // read-only data delivered with the program
    QString dataFolder;     // the user's writable files

    QString ShareFile(const QString& name) const { return shareFolder + u'/' + name; }
    QString DataFile(const QString& name) const { return dataFolder + u'/' + name; }
};

// `app` names the program's share and data folders ("teplix", "gathor").
ProgramPaths LocateProgramPaths(const QString& app, const QString& programFolder);
// The same for the running executable.
ProgramPaths LocateProgramPaths(const QString& app);

// Creates the data folder when it is missing; false with `error` when it cannot.
bool EnsureDataFolder(const ProgramPaths& paths, QString* error = nullptr);

}  // namespace platform
