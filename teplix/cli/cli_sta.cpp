// teplix-cli sta: a statistics file shown (settings and every record) or exported as a table
// (CSV) or a JSON document of its decoded records.
#include <ostream>
#include <regex>
#include <sstream>

#include "cli_command.h"
#include "platform/cli_args.h"
#include "teplix/base/platform_names.h"
#include "teplix/stats/sta_listing.h"
#include "teplix/stats/stat_doc.h"

namespace teplix::cli {
namespace {

constexpr const char* kUsage =
    "sta show FILE.sta\n"
    "sta export FILE.sta (--csv OUT | --json OUT)";
constexpr const char* kHelp =
    "Файл статистики .sta: настройки прибора и каждая расшифрованная запись.\n"
    "  show          настройки по строке «имя: значение», затем по записи строкой JSON\n"
    "  export        расшифрованные записи в файл (UTF-8, числа с точкой):\n"
    "    --csv OUT   таблица с заголовком, по строке на запись\n"
    "    --json OUT  массив JSON, по объекту на запись; числа — числами\n"
    "Столбцы: index (номер записи), time (ГГГГ-ММ-ДД ЧЧ:ММ), Q1..Q4 (Гкал), M1..M4 (т),\n"
    "FineM1..FineM4 (т, масса за час), T1..T5 (°C), P1, P2 (МПа), TON и регистры времени\n"
    "TRB1, TMIN1, TMAX1, TDT1, TER1, TRB2, TMIN2, TMAX2, TDT2, TER2 (ч:мм), слова ошибок\n"
    "ER12K, ER22K, ER32K.\n";

std::string JsonValue(const std::string& text) {
    static const std::regex number(R"(-?(0|[1-9][0-9]*)(\.[0-9]+)?)");
    if (std::regex_match(text, number)) return text;
    if (text.empty()) return "null";
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string Table(const CStatDoc& doc, bool json) {
    std::ostringstream out;
    const auto records = doc.Records();
    if (json) out << "[";
    for (std::size_t i = 0; i < records.size(); ++i) {
        const auto fields = RecordFields(doc.Settings(), records[i]);
        if (!json && i == 0) {
            out << "index";
            for (const auto& [name, text] : fields) out << "," << name;
            out << "\n";
        }
        if (json) {
            out << (i ? ",\n " : "\n ") << "{\"index\":" << i;
            for (const auto& [name, text] : fields)
                out << ",\"" << name << "\":" << JsonValue(text);
            out << "}";
        } else {
            out << i;
            for (const auto& [name, text] : fields) out << "," << CsvField(text);
            out << "\n";
        }
    }
    if (json) out << "\n]\n";
    return out.str();
}

int RunSta(const std::vector<std::string>& args, Io& io) {
    const bool show = args.size() == 2 && args[0] == "show";
    const bool exporting =
        args.size() == 4 && args[0] == "export" && (args[2] == "--csv" || args[2] == "--json");
    if (!show && !exporting)
        return UsageError(io, kUsage,
                          "ожидается show FILE.sta или export FILE.sta --csv|--json OUT");
    StderrMessages messages(io.err);
    CStatDoc doc(messages);
    if (!doc.OpenDocument(args[1])) return kExitFailed;
    if (show) {
        WriteSettingsListing(doc.Settings(), doc.Count(), io.out);
        WriteRecordListing(doc.Settings(), doc.Records(), io.out);
        return io.out.good() ? kExitOk : kExitFailed;
    }
    std::string error;
    if (!platform::cli::WriteWholeFile(args[3], Table(doc, args[2] == "--json"), error)) {
        io.err << "teplix-cli: " << error << "\n";
        return kExitFailed;
    }
    io.out << args[3] << ": записей " << doc.Count() << "\n";
    return kExitOk;
}

}  // namespace
}  // namespace teplix::cli

TEPLIX_CLI_COMMAND(sta, teplix::cli::kUsage, teplix::cli::kHelp, teplix::cli::RunSta);
