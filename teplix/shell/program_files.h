// Where Teplix keeps its files, as --paths and the About box tell the user.
#pragma once

#include <string>

#include "platform/program_paths.h"

namespace teplix {

// The paths of the running program ("teplix" share and data folders).
platform::ProgramPaths TeplixPaths();

// One "what: where" line per kind of file: templates, help, device list, temporary files,
// exchange outputs and the settings.
std::string DescribeTeplixFiles(const platform::ProgramPaths& paths);

}  // namespace teplix
