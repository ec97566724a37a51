// Where Gathor keeps its files, as --paths and the information window tell the user.
#pragma once

#include <QString>
#include <string>

#include "platform/program_paths.h"

namespace gathor {

// The paths of the running program ("gathor" share and data folders).
platform::ProgramPaths GathorPaths();

// The settings file when none is named: gathor.ini in the data folder.
QString DefaultSettingsPath(const platform::ProgramPaths& paths);

// One "what: where" line per kind of file. The settings file's folder holds the working
// database, "logs" and "Backup".
std::string DescribeGathorFiles(const platform::ProgramPaths& paths, const QString& iniPath);

}  // namespace gathor
