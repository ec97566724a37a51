#include "cli_polling.h"

#include <QFileInfo>

#include "gathor/base/platform_names.h"

namespace gathor::cli {

CliSessionHost::CliSessionHost(CliEnvironment& env, OperatingState& state,
                               std::string programFolder)
    : StandardSessionHost(*env.log, *env.messages, *env.db, env.settings, std::move(programFolder)),
      env_(env),
      state_(state) {}

void CliSessionHost::ShowMessage(const std::string& text, const std::string& caption,
                                 MsgIcon icon) {
    if (icon == MsgIcon::Error) errorShown_ = true;
    StandardSessionHost::ShowMessage(text, caption, icon);
}

void CliSessionHost::StoreImage(ImageBuffer image, ImageForm form) {
    ++stores_;
    StandardSessionHost::StoreImage(image, form);
    if (LastStoreFailed()) ++failedStores_;
}

void CliSessionHost::ProgressStart(int maximum) {
    StandardSessionHost::ProgressStart(maximum);
    env_.progress->Start(maximum);
}

void CliSessionHost::ProgressPosition(int position) {
    StandardSessionHost::ProgressPosition(position);
    env_.progress->Position(position);
}

void CliSessionHost::ProgressEnd() {
    StandardSessionHost::ProgressEnd();
    env_.progress->End();
}

void CliSessionHost::ProcessMessages() {
    if (StopSignalled() && state_.Flags().manualRunning) state_.Flags().abortRequested = true;
}

ComPortResolver ResolverFromSettings(const std::string& iniPath) {
    return ComPortResolver::FromProfile(ProfileFile(QString::fromStdString(iniPath)));
}

std::string HomeFolder(const std::string& iniPath) {
    return QFileInfo(QFileInfo(QString::fromStdString(iniPath)).absoluteFilePath())
        .path()
        .toStdString();
}

CliPolling::CliPolling(CliEnvironment& environment, Io& io, bool jsonProgress)
    : env(environment),
      resolver(ResolverFromSettings(io.iniPath)),
      state(environment.settings),
      host(environment, state, HomeFolder(io.iniPath)),
      buffer(kImageBufferSize, 0) {
    env.progress = std::make_unique<platform::cli::ProgressReporter>(
        io.err, platform::cli::ChooseProgressMode(jsonProgress), env.clock, "блоков");
}

std::optional<DeviceRow> FindPolledDevice(CliEnvironment& env, const std::string& deviceId) {
    auto row = env.db->FindDevice(QString::fromStdString(deviceId));
    if (!row)
        env.messages->Show("Прибор №" + deviceId + " не найден в базе данных", "Ошибка",
                           MsgIcon::Error);
    return row;
}

int RunSession(CliPolling& polling, const std::function<void(PollSession&)>& run) {
    TkvxComPort port({polling.opener, polling.resolver, polling.env.clock, polling.direct});
    TkvxI7188 i7188;
    PollSession session(port, i7188, polling.env.settings, polling.state, polling.host,
                        polling.env.clock, polling.buffer);
    run(session);
    if (StopSignalled()) return kExitStopped;
    if (polling.host.FailedStores() > 0) {
        polling.env.messages->Show(
            "данные прибора не сохранены в базу данных: ошибка базы "
            "данных в протоколе выше",
            "Ошибка", MsgIcon::Error);
        return kExitFailed;
    }
    return polling.host.Stores() > 0 && !polling.host.ErrorShown() ? kExitOk : kExitFailed;
}

}  // namespace gathor::cli
