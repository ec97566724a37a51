// Gathor's settings file: checked as the command line checks it, read with its defaults and
// corrections and its [Database] section, then one key written and read back, as the options
// dialog writes it.
#include <QFile>
#include <cstdlib>

#include "fuzz/fuzz_support.h"
#include "gathor/base/platform_names.h"
#include "gathor/core/database_config.h"
#include "gathor/core/settings.h"
#include "gathor/core/settings_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::EnsureCoreApplication();
    const QString folder = QString::fromStdString(fuzz::ScratchFolder());
    const QString path = folder + QStringLiteral("/gathor.ini");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) !=
            static_cast<qint64>(size))
        return 0;
    file.close();

    const bool settingsFile = gathor::SettingsFileProblem(path, true).isEmpty();
    if (static_cast<qint64>(size) <= gathor::kMaxSettingsFileSize &&
        settingsFile !=
            gathor::SettingsTextProblem(QByteArray::fromRawData(reinterpret_cast<const char*>(data),
                                                                static_cast<qsizetype>(size)))
                .isEmpty())
        std::abort();
    gathor::ProfileFile ini(path);
    const gathor::Settings settings = gathor::LoadSettings(ini);
    if (settings.threadInterval < gathor::kMinThreadInterval ||
        settings.threadInterval > gathor::kMaxThreadInterval)
        std::abort();
    QString warning;
    gathor::ReadDatabaseConfig(ini, folder, folder, &warning);

    const QString value = QStringLiteral("COM%1 Тест").arg(size);
    if (ini.WriteString(QStringLiteral("Modem"), QStringLiteral("Phone"), value)) {
        const gathor::ProfileFile reread(path);
        if (reread.ReadString(QStringLiteral("Modem"), QStringLiteral("Phone"), {}) != value)
            std::abort();
    }
    return 0;
}
