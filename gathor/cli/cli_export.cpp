// gathor-cli export: one meter's archive over a date range as a Teplix dump, then Teplix.
#include <QFileInfo>

#include "cli_environment.h"
#include "gathor/core/program_files.h"
#include "gathor/core/program_starter.h"
#include "gathor/core/teplix_export.h"

namespace gathor::cli {
namespace {

constexpr const char* kUsage =
    "export --device ID --from DATE --to DATE [-o FILE.bin] [--no-start]\n"
    "export --device ID --from DATE --to DATE --csv OUT";
constexpr const char* kHelp =
    "Экспорт в программу Teplix: архив прибора за дни с --from по --to включительно и его\n"
    "новейшие текущие показания записываются дампом .bin, затем запускается Teplix с этим\n"
    "файлом. Последний день берётся целиком, вместе с записью 00:00 следующего дня.\n"
    "  --device ID             номер прибора в списке\n"
    "  --from DATE, --to DATE  DD.MM.YY или DD.MM.YYYY\n"
    "  -o FILE.bin             куда записать дамп (по умолчанию рядом с программой Teplix\n"
    "                          из настроек или в папке данных Gathor)\n"
    "  --no-start              только записать дамп, Teplix не запускать\n"
    "  --csv OUT               вместо дампа таблица CSV записей архива за те же дни (UTF-8):\n"
    "                          столбцы «Дата» (ДД.ММ.ГГГГ ЧЧ:ММ:СС) и «Запись» (128 байт\n"
    "                          записи прибора шестнадцатеричными цифрами, как в базе)\n"
    "Teplix по умолчанию — программа teplix рядом с gathor-cli или найденная в PATH;\n"
    "ключ Settings/Teplix настроек задаёт другую. Если в папку Teplix писать нельзя\n"
    "(установленная программа), дамп пишется в папку данных Gathor.\n"
    "Код завершения 1 и тогда, когда дамп записан, а Teplix запустить не удалось.\n";

// The meter's archive rows of the days as the database holds them, with the 00:00 record of
// the next day that closes the last one, as the export takes them.
int WriteCsv(CliEnvironment& env, const DeviceRow& row, const DateTime& fromDay,
             const DateTime& toDay, const std::string& path, Io& io) {
    const auto rows =
        env.db->ArchiveRows(row.tableName, fromDay.StartOfDay(), toDay.StartOfDay().AddDays(1), -1);
    if (!rows) return kExitFailed;  // the log has said why
    std::string text = "Дата,Запись\n";
    for (const DataRow& r : *rows)
        text += r.date.Format("%d.%m.%Y %H:%M:%S") + "," + r.data.toStdString() + "\n";
    std::string error;
    if (!platform::cli::WriteWholeFile(path, text, error)) {
        io.err << "gathor-cli: " << error << "\n";
        return kExitFailed;
    }
    io.out << path << ": записей " << rows->size() << "\n";
    return kExitOk;
}

int RunExport(const std::vector<std::string>& args, Io& io) {
    std::optional<std::string> device, from, to, output, csv;
    bool start = true;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::optional<std::string>& into) {
            if (i + 1 >= args.size()) return false;
            into = args[++i];
            return true;
        };
        bool ok = true;
        if (a == "--device") {
            ok = value(device);
        } else if (a == "--from") {
            ok = value(from);
        } else if (a == "--to") {
            ok = value(to);
        } else if (a == "-o") {
            ok = value(output);
        } else if (a == "--csv") {
            ok = value(csv);
        } else if (a == "--no-start") {
            start = false;
        } else {
            return UsageError(io, kUsage, "неизвестный параметр «" + a + "»");
        }
        if (!ok) return UsageError(io, kUsage, "после " + a + " нужно значение");
    }
    if (!device || !from || !to) return UsageError(io, kUsage, "нужны --device, --from и --to");
    const auto fromDay = platform::cli::ParseDate(*from);
    if (!fromDay) return UsageError(io, kUsage, BadDate("--from", *from));
    const auto toDay = platform::cli::ParseDate(*to);
    if (!toDay) return UsageError(io, kUsage, BadDate("--to", *to));

    CliEnvironment env(io);
    if (!env.OpenDatabase()) return 1;
    const auto row = env.db->FindDevice(QString::fromStdString(*device));
    if (!row) {
        env.messages->Show("Прибор №" + *device + " не найден в базе данных", "Ошибка",
                           MsgIcon::Error);
        return 1;
    }
    if (csv) return WriteCsv(env, *row, *fromDay, *toDay, *csv, io);
    DetachedProcessStarter starter;
    TeplixExport transfer(*env.db, *env.log, *env.messages, starter);
    transfer.SetFolders(
        GathorPaths().programFolder,
        QFileInfo(QFileInfo(QString::fromStdString(io.iniPath)).absoluteFilePath()).path());
    const auto out =
        output ? std::optional<QString>(QString::fromStdString(*output)) : std::nullopt;
    const ExportResult result = transfer.Export(*row, *fromDay, *toDay, env.settings, out, start);
    if (!result.written) return kExitFailed;
    io.out << result.file.toStdString() << "\n";
    if (start && !result.started) {
        io.err << "gathor-cli: не удалось запустить Teplix "
               << transfer.TeplixProgram(env.settings).toStdString() << ": "
               << result.startError.toStdString() << "\n";
        return kExitFailed;
    }
    return kExitOk;
}

}  // namespace

GATHOR_CLI_COMMAND(export, kUsage, kHelp, RunExport);

}  // namespace gathor::cli
