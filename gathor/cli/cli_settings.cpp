// gathor-cli settings: the settings file read and changed key by key, with the rules of the
// options dialog (ranges, lists, yes-or-no keys).
#include <QFileInfo>
#include <ostream>

#include "cli_command.h"
#include "gathor/core/options_rules.h"
#include "gathor/core/settings.h"
#include "platform/com_port_resolver.h"

namespace gathor::cli {
namespace {

constexpr const char* kUsage = "settings [get [SECTION/KEY] | set SECTION/KEY VALUE]";
constexpr const char* kHelp =
    "Настройки программы (файл gathor.ini или --ini FILE).\n"
    "  get                  все ключи со значениями, которые действуют (с умолчаниями)\n"
    "  get SECTION/KEY      значение одного ключа, например Serial/Port\n"
    "  set SECTION/KEY VALUE  записать ключ по правилам окна «Настройки»: числа в своих\n"
    "                       пределах (Serial/Port 1..16, Serial/Baud 0..5 — индекс скорости\n"
    "                       9600..115200, Timings/ThreadInterval 15..1000, ...), да/нет как 1\n"
    "                       или 0; профили модемов ModemInit/E1..E9, T1..T9, S11..S99;\n"
    "                       порты Ports/COMn — путь устройства (Ports/COM3 /dev/ttyUSB0),\n"
    "                       пустое значение убирает назначение\n"
    "Образец файла с пояснениями: gathor.ini.sample в папке share программы.\n";

struct Key {
    QString section;
    QString key;
};

std::optional<Key> ParseKey(const std::string& text) {
    const QString s = QString::fromStdString(text);
    const qsizetype slash = s.indexOf(u'/');
    if (slash <= 0 || slash == s.size() - 1) return std::nullopt;
    return Key{s.left(slash), s.mid(slash + 1)};
}

// The rule a value breaks, empty when it may be written.
std::string Problem(const Key& k, const QString& value) {
    for (const SettingKey& known : SettingKeys()) {
        if (known.section.compare(k.section, Qt::CaseInsensitive) != 0 ||
            known.key.compare(k.key, Qt::CaseInsensitive) != 0)
            continue;
        const std::string name = (known.section + u'/' + known.key).toStdString();
        if (known.kind == SettingKind::Boolean && value != "0" && value != "1")
            return name + " — 0 или 1, а не «" + value.toStdString() + "»";
        if (known.kind == SettingKind::Integer) {
            bool ok = false;
            const int n = value.toInt(&ok);
            if (!ok) return name + " — целое число, а не «" + value.toStdString() + "»";
            if (const auto range = OptionRange(known.section, known.key)) {
                if (n < range->min || n > range->max || (n - range->min) % range->step != 0)
                    return name + " — от " + std::to_string(range->min) + " до " +
                           std::to_string(range->max) +
                           (range->step > 1 ? " с шагом " + std::to_string(range->step) : "") +
                           ", а не " + std::to_string(n);
            }
        }
        return {};
    }
    return {};  // the modem profiles and unknown keys: StoreSetting decides
}

int RunSettings(const std::vector<std::string>& args, Io& io) {
    const std::string verb = args.empty() ? "get" : args[0];
    const QString iniPath = QFileInfo(QString::fromStdString(io.iniPath)).absoluteFilePath();
    ProfileFile file(iniPath);
    if (!file.LoadError().isEmpty()) {
        io.err << "gathor-cli: не удалось прочитать " << iniPath.toStdString() << ": "
               << file.LoadError().toStdString() << "\n";
        return kExitFailed;
    }
    Settings settings = LoadSettings(file);
    if (verb == "get" && args.size() <= 1) {
        for (const SettingKey& k : SettingKeys())
            io.out << (k.section + u'/' + k.key + u'=' + *SettingText(settings, k.section, k.key))
                          .toStdString()
                   << "\n";
        return kExitOk;
    }
    if ((verb == "get" && args.size() != 2) || (verb == "set" && args.size() != 3) ||
        (verb != "get" && verb != "set"))
        return UsageError(io, kUsage, "ожидается get [SECTION/KEY] или set SECTION/KEY VALUE");
    const auto key = ParseKey(args[1]);
    if (!key) return UsageError(io, kUsage, "ключ пишется SECTION/KEY, а не «" + args[1] + "»");
    if (verb == "get") {
        const auto text = SettingText(settings, key->section, key->key);
        const QString raw = file.ReadString(key->section, key->key, QString());
        if (!text && raw.isEmpty()) {
            io.err << "gathor-cli: неизвестный параметр " << args[1] << "\n";
            return kExitFailed;
        }
        io.out << (text ? *text : raw).toStdString() << "\n";
        return kExitOk;
    }
    const QString value = QString::fromStdString(args[2]).trimmed();
    if (const std::string problem = Problem(*key, value); !problem.empty())
        return UsageError(io, kUsage, problem);
    QString error;
    if (key->section.compare(QLatin1String("Ports"), Qt::CaseInsensitive) == 0) {
        const auto number = platform::ComPortResolver::ParsePortName(key->key.toStdString());
        if (!number)
            return UsageError(
                io, kUsage,
                "в разделе Ports ключи COM1..COM255, а не «" + key->key.toStdString() + "»");
        if (!file.WriteString(QStringLiteral("Ports"), QStringLiteral("COM%1").arg(*number), value,
                              &error)) {
            io.err << "gathor-cli: " << iniPath.toStdString() << ": " << error.toStdString()
                   << "\n";
            return kExitFailed;
        }
        return kExitOk;
    }
    if (!StoreSetting(settings, file, key->section, key->key, value, &error)) {
        io.err << "gathor-cli: " << iniPath.toStdString() << ": " << error.toStdString() << "\n";
        return kExitFailed;
    }
    return kExitOk;
}

}  // namespace

GATHOR_CLI_COMMAND(settings, kUsage, kHelp, RunSettings);

}  // namespace gathor::cli
