// What every database command of gathor-cli stands on, as the program has it: the settings
// file, the message log (echoed to standard error, saved into "logs" at exit), the messages,
// and the device database. The folder of the settings file is the program's home: the working
// database, "logs" and "Backup" live there; the pattern database comes from beside gathor-cli.
#pragma once

#include <memory>
#include <optional>
#include <ostream>

#include "cli_command.h"
#include "gathor/base/platform_names.h"
#include "gathor/core/device_database.h"
#include "gathor/core/message_log.h"
#include "gathor/core/settings.h"
#include "platform/cli_args.h"
#include "platform/cli_progress.h"

namespace gathor::cli {

class CliEnvironment {
  public:
    explicit CliEnvironment(Io& io);
    ~CliEnvironment();  // saves the exit log

    // Opens the database; false (after the message) when the program would end.
    bool OpenDatabase();

    Settings settings;
    SystemClock clock;
    std::unique_ptr<MessageLog> log;
    std::unique_ptr<Messages> messages;
    std::unique_ptr<DeviceDatabase> db;
    // The progress bar of a long exchange; log lines are printed around it.
    std::unique_ptr<platform::cli::ProgressReporter> progress;

  private:
    class StderrDisplay;
    Io& io_;
    std::unique_ptr<ProfileFile> ini_;
    std::unique_ptr<StderrDisplay> display_;
};

// The problem text of a date option that is not DD.MM.YY or DD.MM.YYYY.
std::string BadDate(const std::string& option, const std::string& text);

}  // namespace gathor::cli
