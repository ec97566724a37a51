// What the polling commands of gathor-cli stand on: COM ports as the settings map them
// ([Ports] COM3=/dev/ttyUSB0), the session host that reports to standard error, and the stop
// signals turned into the operator's stop.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cli_environment.h"
#include "gathor/base/platform_names.h"
#include "gathor/core/operating_state.h"
#include "gathor/core/poll_session.h"
#include "gathor/core/session_host.h"
#include "gathor/link/kvx_com_port.h"
#include "gathor/link/termios_line.h"
#include "gathor/link/ui_dispatcher.h"
#include "platform/stop_signals.h"

namespace gathor::cli {

// The host of a command-line session: the log on standard error, the messages, the database;
// it remembers whether anything was stored and whether an error was shown. A stop signal sets
// the abort flag at the session's next look at the event loop.
class CliSessionHost final : public StandardSessionHost {
  public:
    CliSessionHost(CliEnvironment& env, OperatingState& state, std::string programFolder);

    void ShowMessage(const std::string& text, const std::string& caption, MsgIcon icon) override;
    void StoreImage(ImageBuffer image, ImageForm form) override;
    void ProcessMessages() override;
    void ProgressStart(int maximum) override;
    void ProgressPosition(int position) override;
    void ProgressEnd() override;

    int Stores() const { return stores_; }
    int FailedStores() const { return failedStores_; }
    bool ErrorShown() const { return errorShown_; }

  private:
    CliEnvironment& env_;
    OperatingState& state_;
    int stores_ = 0;
    int failedStores_ = 0;
    bool errorShown_ = false;
};

// The COM ports of the settings file: every [Ports] entry mapped.
ComPortResolver ResolverFromSettings(const std::string& iniPath);

// The folder of the settings file: the program's home for dumps and logs.
std::string HomeFolder(const std::string& iniPath);

using platform::cli::CatchStopSignals, platform::cli::StopSignalled;

// The session buffer, the ports and the session of a polling command.
struct CliPolling {
    // `jsonProgress`: --progress=json was given.
    CliPolling(CliEnvironment& env, Io& io, bool jsonProgress = false);

    CliEnvironment& env;
    ComPortResolver resolver;
    TermiosLineOpener opener;
    DirectDispatcher direct;
    OperatingState state;
    CliSessionHost host;
    std::vector<std::uint8_t> buffer;
};

// The device row of a polling command; nothing after the message when it is not in the list.
std::optional<DeviceRow> FindPolledDevice(CliEnvironment& env, const std::string& deviceId);

// Runs one session of a polling command on its own port and controller; exit code 0 when
// something was stored, every store succeeded and no error was shown; 3 when a stop signal
// ended it.
int RunSession(CliPolling& polling, const std::function<void(PollSession&)>& run);

}  // namespace gathor::cli
