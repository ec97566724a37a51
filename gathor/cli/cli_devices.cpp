// gathor-cli devices: the meter list, and its buttons "Добавить", "Редактировать", "Удалить"
// and "Стереть данные" with every field and rule of the device dialog "Свойства".
#include <algorithm>
#include <ostream>

#include "cli_environment.h"
#include "gathor/core/device_form.h"
#include "gathor/core/message_log.h"
#include "platform/com_port_resolver.h"

namespace gathor::cli {
namespace {

constexpr const char* kUsage =
    "devices [list]\n"
    "devices add|edit --device ID [--abonent TEXT] [--address TEXT] [--port COMn]\n"
    "     [--baud BAUD] [--link serial|modem] [--phone NUMBER] [--dial tone|pulse]\n"
    "     [--hourly | --daily --hour H] [--minute M] [--retries N]\n"
    "devices delete|purge --device ID --yes";
constexpr const char* kHelp =
    "Список приборов и его изменение, как в окне «Свойства».\n"
    "  list (по умолчанию)  по строке на прибор, поля через табуляцию, по номеру\n"
    "  add                  новый прибор и его таблицы данных\n"
    "  edit                 изменить прибор (номер прибора не меняется); не указанные поля\n"
    "                       остаются прежними\n"
    "  delete               удалить прибор со всеми его данными\n"
    "  purge                стереть данные прибора (текущие и статистику), прибор остаётся\n"
    "Поля окна:\n"
    "  --device ID          «Номер прибора», не может быть пустым\n"
    "  --abonent TEXT       «Абонент»;  --address TEXT  «Адрес установки»\n"
    "  --port COMn          «Порт», COM1..COM255 (по умолчанию порт ручного опроса)\n"
    "  --baud BAUD          «Скорость»: 9600, 19200, 28800, 38400, 57600 или 115200\n"
    "  --link serial|modem  «Тип соединения»;  --phone NUMBER  «Номер телефона»\n"
    "  --dial tone|pulse    «Тон» или «Импульс»\n"
    "  --hourly             опрос «Ежечасно» (по умолчанию для нового прибора)\n"
    "  --daily --hour H     опрос «Ежедневно» в H часов, 0..23\n"
    "  --minute M           минута опроса, 0..59\n"
    "  --retries N          «Число попыток повтора при ошибке», 0..100\n"
    "  --yes                ответ «Да» на вопрос перед удалением или стиранием\n";

constexpr int kMaxRetries = 100;

struct DeviceArgs {
    std::string verb = "list";
    std::string device;
    bool yes = false;
    bool daily = false, hourly = false;
    std::vector<std::pair<std::string, std::string>> fields;  // option, value in order
};

std::string Parse(const std::vector<std::string>& args, DeviceArgs& a) {
    std::size_t i = 0;
    if (!args.empty() && args[0][0] != '-') a.verb = args[i++];
    static const char* const kVerbs[] = {"list", "add", "edit", "delete", "purge"};
    if (std::find(std::begin(kVerbs), std::end(kVerbs), a.verb) == std::end(kVerbs))
        return "неизвестное действие «" + a.verb + "»: list, add, edit, delete или purge";
    static const char* const kFields[] = {"--abonent", "--address", "--port", "--baud",
                                          "--link",    "--phone",   "--dial", "--hour",
                                          "--minute",  "--retries"};
    for (; i < args.size(); ++i) {
        const std::string& o = args[i];
        if (o == "--yes" || o == "--daily" || o == "--hourly") {
            (o == "--yes" ? a.yes : o == "--daily" ? a.daily : a.hourly) = true;
            continue;
        }
        const bool field =
            std::find(std::begin(kFields), std::end(kFields), o) != std::end(kFields);
        if (o != "--device" && !field) return "неизвестный параметр «" + o + "»";
        if (i + 1 >= args.size()) return "после " + o + " нужно значение";
        if (o == "--device")
            a.device = args[++i];
        else
            a.fields.emplace_back(o, args[++i]);
    }
    const bool changes = a.verb == "add" || a.verb == "edit";
    if (a.verb == "list") {
        if (!a.device.empty() || !a.fields.empty() || a.yes || a.daily || a.hourly)
            return "list не принимает параметров";
        return {};
    }
    if (a.device.empty() && a.verb != "add") return "не указан --device";
    if (!changes && (!a.fields.empty() || a.daily || a.hourly))
        return a.verb + " принимает только --device и --yes";
    if (a.daily && a.hourly) return "укажите что-то одно: --hourly или --daily";
    return {};
}

// The dialog's controls take the options; a problem text when a value is not one they take.
std::string Apply(DeviceForm& form, const DeviceArgs& a) {
    const bool wasHourly = form.hourly;
    if (a.daily) form.hourly = false;
    if (a.hourly) form.hourly = true;
    bool hourGiven = false;
    for (const auto& [option, value] : a.fields) {
        const QString v = QString::fromStdString(value);
        auto number = [&](int min, int max, int& into) -> std::string {
            const auto n = platform::cli::ParseNumber(value, min, max);
            if (!n)
                return option + " — целое число от " + std::to_string(min) + " до " +
                       std::to_string(max) + ", а не «" + value + "»";
            into = static_cast<int>(*n);
            return {};
        };
        std::string problem;
        if (option == "--abonent") {
            form.abonent = v;
        } else if (option == "--address") {
            form.address = v;
        } else if (option == "--phone") {
            form.phone = v;
        } else if (option == "--port") {
            if (!platform::ComPortResolver::ParsePortName(value) || v.trimmed().size() < 4)
                problem = "--port — COM1..COM255, а не «" + value + "»";
            form.port = v.trimmed().toUpper();
        } else if (option == "--baud") {
            form.baudIndex = static_cast<int>(DeviceBaudChoices().indexOf(v));
            if (form.baudIndex < 0)
                problem =
                    "--baud — одна из скоростей 9600, 19200, 28800, 38400, 57600, 115200, "
                    "а не «" +
                    value + "»";
        } else if (option == "--link") {
            const QString link = v.toUpper();
            if (!DeviceLinkChoices().contains(link))
                problem = "--link — serial или modem, а не «" + value + "»";
            form.linkType = link;
        } else if (option == "--dial") {
            if (value != "tone" && value != "pulse")
                problem = "--dial — tone или pulse, а не «" + value + "»";
            form.pulse = value == "pulse";
        } else if (option == "--hour") {
            problem = number(0, 23, form.hour);
            hourGiven = true;
        } else if (option == "--minute") {
            problem = number(0, 59, form.minute);
        } else {
            problem = number(0, kMaxRetries, form.retry);
        }
        if (!problem.empty()) return problem;
    }
    if (hourGiven && form.hourly) return "--hour задаёт час ежедневного опроса: укажите --daily";
    if (a.daily && !hourGiven && wasHourly) return "для ежедневного опроса нужен --hour";
    return {};
}

void PrintDevices(CliEnvironment& env, Io& io) {
    io.out << "DeviceID\tAbonent\tAddress\tPort\tBaud\tLinkType\tPhone\tPulse\tLastChecked\t"
              "QueryHour\tQueryMinute\tQueryRetry\tTableName\tStation\n";
    for (const DeviceRow& r : env.db->Devices()) {
        const QString checked = r.lastChecked ? FormatPcDateTime(*r.lastChecked) : QString();
        io.out << QStringList({r.deviceId, r.abonent, r.address, r.port, r.baud, r.linkType,
                               r.phone, QString::number(r.pulse), checked,
                               QString::number(r.queryHour), QString::number(r.queryMinute),
                               QString::number(r.queryRetry), r.tableName, r.station})
                      .join(u'\t')
                      .toStdString()
               << "\n";
    }
}

int Confirmed(CliEnvironment& env, const DeviceArgs& a, const Question& question) {
    if (a.yes) return kExitOk;
    env.messages->Show(std::string(question.text) + " Подтвердите параметром --yes.",
                       question.caption, question.icon);
    return kExitUsage;
}

int RunDevices(const std::vector<std::string>& args, Io& io) {
    DeviceArgs a;
    if (const std::string problem = Parse(args, a); !problem.empty())
        return UsageError(io, kUsage, problem);
    CliEnvironment env(io);
    if (!env.OpenDatabase()) return kExitFailed;
    if (a.verb == "list") {
        PrintDevices(env, io);
        return kExitOk;
    }
    if (a.verb == "add") {
        DeviceForm form;
        form.deviceId = QString::fromStdString(a.device);
        form.port = QStringLiteral("COM%1").arg(env.settings.port);
        form.baudIndex = env.settings.baud;
        if (const std::string problem = Apply(form, a); !problem.empty())
            return UsageError(io, kUsage, problem);
        // The dialog's own check comes first, with its message.
        if (form.deviceId.trimmed().isEmpty()) {
            env.messages->Show("Поле \"Номер прибора\" не может быть пустым!", "Ошибка",
                               MsgIcon::Error);
            return kExitFailed;
        }
        const DbOutcome added = env.db->AddDevice(RowFromForm(form, DeviceRow{}, true));
        ShowNotices(*env.messages, added.notices);
        return added.ok ? kExitOk : kExitFailed;
    }
    const auto row = env.db->FindDevice(QString::fromStdString(a.device));
    if (!row) {
        env.messages->Show("Прибор №" + a.device + " не найден в базе данных", "Ошибка",
                           MsgIcon::Error);
        return kExitFailed;
    }
    if (a.verb == "edit") {
        DeviceForm form = FormFromRow(*row);
        if (const std::string problem = Apply(form, a); !problem.empty())
            return UsageError(io, kUsage, problem);
        const DbOutcome edited = env.db->EditDevice(RowFromForm(form, *row, false));
        ShowNotices(*env.messages, edited.notices);
        return edited.ok ? kExitOk : kExitFailed;
    }
    const bool deleting = a.verb == "delete";
    if (const int code = Confirmed(env, a, deleting ? kDeleteDeviceQuestion : kPurgeDataQuestion))
        return code;
    return (deleting ? env.db->DeleteDevice(*row) : env.db->PurgeData(*row)) ? kExitOk
                                                                             : kExitFailed;
}

}  // namespace

GATHOR_CLI_COMMAND(devices, kUsage, kHelp, RunDevices);

}  // namespace gathor::cli
