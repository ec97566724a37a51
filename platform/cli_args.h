// Arguments that both command-line companions read alike.
#pragma once

#include <optional>
#include <string>

#include "platform/date_time.h"

namespace platform::cli {

// A day as an engineer writes it: DD.MM.YY or DD.MM.YYYY; two-digit years below 39 mean 20yy,
// the others 19yy, as in the meter's records. The time of day is 00:00.
std::optional<DateTime> ParseDate(const std::string& text);

// A whole decimal number from `min` to `max`, digits only (a leading minus when min < 0).
std::optional<long long> ParseNumber(const std::string& text, long long min, long long max);

// Writes a file the command produced, whole (platform/save_file.h): a full disk or a kill
// leaves the old file; a device or pipe named as the output is written into, as other tools
// do. False with `error` naming the file and the system's reason.
bool WriteWholeFile(const std::string& path, const std::string& bytes, std::string& error);

}  // namespace platform::cli
