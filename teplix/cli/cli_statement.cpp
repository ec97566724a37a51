// teplix-cli statement: an hourly or daily statement from a .sta file, computed as the program
// does, printed as its variables and written as .vst, PDF, PNG or CSV.
#include <QGuiApplication>
#include <QString>
#include <charconv>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli_command.h"
#include "cli_statement_csv.h"
#include "platform/cli_args.h"
#include "teplix/report/report_render.h"
#include "teplix/stats/rep_doc_statement.h"
#include "teplix/stats/stat_record.h"
#include "teplix/stats/statement_start.h"

namespace teplix::cli {
namespace {

constexpr const char* kUsage =
    "statement hourly|daily FILE.sta --date DATE [--to DATE] [--subscriber N]\n"
    "     [--system-name TEXT] [--system 1|2|3] [--temp 0|1] [--time-fraction]\n"
    "     [--folder reports|reports1] [--p1p2] [--contract FILE] [CONTRACT OPTIONS]\n"
    "     [--vars] [--vst OUT] [--pdf OUT] [--png OUT] [--csv OUT] [--templates DIR]";

constexpr const char* kHelp =
    "Среднечасовая (hourly) или среднесуточная (daily) ведомость из файла статистики .sta.\n"
    "  --date DATE, --to DATE  дата ведомости, DD.MM.YY или DD.MM.YYYY; daily: первый и\n"
    "                     последний день (не более 31 дня); hourly с --to: ведомость на\n"
    "                     каждый день, в PDF по странице на день\n"
    "  --subscriber N     номер абонента, 0..99999999 (строка «Абонент №»)\n"
    "  --system-name TEXT название системы: Отопление, Вентиляция, Г.В.С.,\n"
    "                     Р-ПОДАЧА+ПОДПИТКА или любой текст\n"
    "  --system 1|2|3     1 «Система I» (по умолчанию), 2 «Система II», 3 «G3, G4»\n"
    "  --temp 0|1         0 средневзвешенная температура (по умолчанию), 1 средняя\n"
    "  --time-fraction    время в долях часа\n"
    "  --folder reports|reports1  reports: со строкой времён наработки и неисправностей;\n"
    "                     reports1 (по умолчанию) без неё\n"
    "  --p1p2             столбцы давлений P1 и P2\n"
    "  --templates DIR    папка с reports/ и reports1/ (по умолчанию шаблоны программы)\n"
    "Договорные параметры расчёта потреблённого тепла (только daily):\n"
    "  --contract FILE    файл строк КЛЮЧ=ЗНАЧЕНИЕ с ключами как у параметров ниже без\n"
    "                     «--» (heating-season=1, season-length=213, ...); «#» — комментарий;\n"
    "                     параметры командной строки важнее файла\n"
    "  --heating-season 0|1         отопительный сезон\n"
    "  --idle-over-15-days 0|1      время неработы в течение года > 15 суток\n"
    "  --pipe-losses GCAL           тепловые потери трубопроводов в год, Гкал\n"
    "  --season-length DAYS         длительность отопительного сезона, 1..360 (213)\n"
    "  --season-days DAYS           дней отопительного сезона в отчётном периоде\n"
    "  --air-temperature C          средняя температура воздуха, °C\n"
    "  --hot-water-load GCAL_H      среднесуточная нагрузка на ГВС, Гкал/ч\n"
    "  --heating-load GCAL_H        расчётная нагрузка на отопление и вентиляцию, Гкал/ч\n"
    "  --normative-leak T           нормативная годовая утечка, т\n"
    "Результаты:\n"
    "  --vars             все значения ведомости строками NAME=TEXT на стандартный вывод\n"
    "  --vst OUT, --png OUT  файл ведомости .vst, картинка PNG (hourly с --to: по файлу на\n"
    "                     день, к имени добавляется -ГГГГ-ММ-ДД)\n"
    "  --pdf OUT          PDF для печати\n"
    "  --csv OUT          таблица CSV (UTF-8, запятые, числа с точкой): столбец «Строка»\n"
    "                     (час, день, «Итого:», «Разность», показания интеграторов на начало\n"
    "                     и конец, потребление за период), затем по столбцу на величину\n"
    "                     ведомости с единицей в заголовке: Q1..Q4, Q1-Q2, Q3-Q4 (Гкал),\n"
    "                     M1..M4, M1-M2, M3-M4 (т), t1..t4 (°C), P1, P2 (МПа), Тнараб. (ч),\n"
    "                     Ошибки; пометки ячеек («-----») как в ведомости\n";

constexpr long kMaxSubscriber = 99999999;

struct StatementArgs {
    StatementKind kind = StatementKind::Hourly;
    std::string sta;
    std::optional<DateTime> date;
    std::optional<DateTime> to;
    StatementSystem system = StatementSystem::I;
    TemperatureType type = TemperatureType::Weighted;
    bool hundredths = false;
    bool withTimes = false;
    bool p1p2 = false;
    bool vars = false;
    long subscriber = 0;
    std::optional<std::string> systemName;
    ContractParams contract;
    bool contractGiven = false;
    std::string vst, pdf, png, csv, templates;
};

bool ParseReal(const std::string& text, float& out) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// One contract parameter by its key; a problem text, empty when it was taken.
std::string SetContract(ContractParams& c, const std::string& key, const std::string& value) {
    auto flag = [&](bool& into) -> std::string {
        if (value != "0" && value != "1") return key + " — 0 или 1, а не «" + value + "»";
        into = value == "1";
        return {};
    };
    auto real = [&](float& into) -> std::string {
        if (!ParseReal(value, into)) return key + " — число с точкой, а не «" + value + "»";
        return {};
    };
    auto days = [&](int& into, long long min, long long max) -> std::string {
        const auto n = platform::cli::ParseNumber(value, min, max);
        if (!n)
            return key + " — целое число от " + std::to_string(min) + " до " + std::to_string(max) +
                   ", а не «" + value + "»";
        into = static_cast<int>(*n);
        return {};
    };
    if (key == "heating-season") return flag(c.heatingSeason);
    if (key == "idle-over-15-days") return flag(c.idleOver15Days);
    if (key == "pipe-losses") return real(c.annualPipeLosses);
    if (key == "season-length")
        return days(c.seasonLength, ContractParams::kMinSeasonLength,
                    ContractParams::kMaxSeasonLength);
    if (key == "season-days")
        return days(c.seasonDaysInPeriod, 0, ContractParams::kMaxSeasonDaysInPeriod);
    if (key == "air-temperature") return real(c.airTemperature);
    if (key == "hot-water-load") return real(c.hotWaterLoad);
    if (key == "heating-load") return real(c.heatingLoad);
    if (key == "normative-leak") return real(c.normativeLeak);
    return "неизвестный договорной параметр «" + key + "»";
}

bool IsContractOption(const std::string& option) {
    ContractParams probe;
    return option.rfind("--", 0) == 0 &&
           SetContract(probe, option.substr(2), "0").rfind("неизвестный", 0) != 0;
}

// A few dozen KEY=VALUE lines; anything larger (a device, an endless pipe) is no such file.
constexpr std::size_t kMaxContractFile = 64 * 1024;

std::string ReadContractFile(const std::string& path, ContractParams& c) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return "не удалось открыть файл договорных параметров " + path;
    std::string text(kMaxContractFile + 1, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (file.bad()) return "не удалось прочитать файл договорных параметров " + path;
    text.resize(static_cast<std::size_t>(file.gcount()));
    if (text.size() > kMaxContractFile)
        return "файл договорных параметров " + path + " больше 64 КБ";
    std::istringstream in(text);
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        const std::size_t eq = line.find('=');
        auto trim = [](std::string s) {
            const std::size_t a = s.find_first_not_of(" \t");
            const std::size_t b = s.find_last_not_of(" \t");
            return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
        };
        const std::string problem =
            eq == std::string::npos
                ? std::string("ожидается КЛЮЧ=ЗНАЧЕНИЕ")
                : SetContract(c, trim(line.substr(0, eq)), trim(line.substr(eq + 1)));
        if (!problem.empty())
            return path + ", строка " + std::to_string(lineNumber) + ": " + problem;
    }
    return {};
}

std::string Parse(const std::vector<std::string>& args, StatementArgs& r) {
    if (args.empty()) return "ожидается hourly или daily";
    if (args[0] == "daily")
        r.kind = StatementKind::Daily;
    else if (args[0] != "hourly")
        return "ожидается hourly или daily, а не «" + args[0] + "»";
    std::vector<std::pair<std::string, std::string>> contractOptions;
    std::string contractFile;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--time-fraction" || a == "--p1p2" || a == "--vars") {
            (a == "--vars" ? r.vars : a == "--p1p2" ? r.p1p2 : r.hundredths) = true;
            continue;
        }
        static const char* const kValued[] = {
            "--date", "--to",  "--system",    "--temp",       "--folder",      "--vst",     "--pdf",
            "--png",  "--csv", "--templates", "--subscriber", "--system-name", "--contract"};
        const bool valued =
            std::find(std::begin(kValued), std::end(kValued), a) != std::end(kValued) ||
            IsContractOption(a);
        if (valued) {
            if (i + 1 >= args.size()) return "после " + a + " нужно значение";
            const std::string& v = args[++i];
            if (a == "--date" || a == "--to") {
                const auto d = platform::cli::ParseDate(v);
                if (!d) return a + " — дата DD.MM.YY или DD.MM.YYYY, а не «" + v + "»";
                (a == "--date" ? r.date : r.to) = d;
            } else if (a == "--system") {
                if (v != "1" && v != "2" && v != "3") return "--system — 1, 2 или 3";
                r.system = static_cast<StatementSystem>(v[0] - '0');
            } else if (a == "--temp") {
                if (v != "0" && v != "1") return "--temp — 0 или 1";
                r.type = v == "1" ? TemperatureType::Plain : TemperatureType::Weighted;
            } else if (a == "--folder") {
                if (v != "reports" && v != "reports1") return "--folder — reports или reports1";
                r.withTimes = v == "reports";
            } else if (a == "--subscriber") {
                const auto n = platform::cli::ParseNumber(v, 0, kMaxSubscriber);
                if (!n) return "--subscriber — целое число от 0 до 99999999, а не «" + v + "»";
                r.subscriber = static_cast<long>(*n);
            } else if (a == "--system-name") {
                r.systemName = v;
            } else if (a == "--contract") {
                contractFile = v;
            } else if (IsContractOption(a)) {
                contractOptions.emplace_back(a.substr(2), v);
            } else {
                (a == "--vst"   ? r.vst
                 : a == "--pdf" ? r.pdf
                 : a == "--png" ? r.png
                 : a == "--csv" ? r.csv
                                : r.templates) = v;
            }
        } else if (!a.empty() && a[0] == '-') {
            return "неизвестный параметр «" + a + "»";
        } else if (r.sta.empty()) {
            r.sta = a;
        } else {
            return "указано больше одного файла статистики";
        }
    }
    if (r.sta.empty()) return "не указан файл .sta";
    if (!r.date) return "не указана --date";
    if (r.kind == StatementKind::Daily && !r.to) return "среднесуточной ведомости нужна --to";
    if (r.kind == StatementKind::Hourly && r.to && *r.to < *r.date) return "--to раньше --date";
    r.contractGiven = !contractFile.empty() || !contractOptions.empty();
    if (r.contractGiven && r.kind != StatementKind::Daily)
        return "договорные параметры относятся только к среднесуточной ведомости";
    if (!contractFile.empty())
        if (std::string problem = ReadContractFile(contractFile, r.contract); !problem.empty())
            return problem;
    for (const auto& [key, value] : contractOptions)
        if (std::string problem = SetContract(r.contract, key, value); !problem.empty())
            return problem;
    return {};
}

// The dialogs answer with what the command line gave.
class PresetUi final : public StatementUi {
  public:
    PresetUi(StatementDates dates, SystemChoice choice) : dates_(dates), choice_(choice) {}
    std::optional<DateTime> AskDate() override { return dates_.first; }
    std::optional<StatementDates> AskDates() override { return dates_; }
    std::optional<SystemChoice> AskSystem(int dialogScheme) override {
        offered_ = SystemOffered(dialogScheme, choice_.system);
        if (!offered_) return std::nullopt;
        return choice_;
    }
    void SetWaitCursor(bool) override {}
    bool Offered() const { return offered_; }

  private:
    StatementDates dates_;
    SystemChoice choice_;
    bool offered_ = true;
};

// A statement document that also records every value, for --vars and --csv.
class RecordingStatement final : public StatementDocument {
  public:
    RecordingStatement(StatementSettings& settings, Messages& messages, RecordingSink& recorder)
        : inner(settings, messages), tee(inner.Sink(), recorder) {}
    bool LoadTemplateByCode(int code) override { return inner.LoadTemplateByCode(code); }
    StatementSink& Sink() override { return tee; }
    void Show() override { inner.Show(); }
    void Close() override { inner.Close(); }

    HeadlessStatement inner;
    TeeSink tee;
};

// One computed statement: its document and every value it set.
struct Made {
    DateTime day;
    std::unique_ptr<StatementDocument> document;
    HeadlessStatement* statement = nullptr;
    RecordingSink values;
};

// "OUT.png" for the day 05.11.26 of a range: "OUT-2026-11-05.png".
std::string DayPath(const std::string& path, const DateTime& day, bool range) {
    if (!range) return path;
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    const bool hasExtension =
        dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::string stem = hasExtension ? path.substr(0, dot) : path;
    return stem + day.Format("-%Y-%m-%d") + (hasExtension ? path.substr(dot) : "");
}

int RunStatement(const std::vector<std::string>& args, Io& io) {
    StatementArgs r;
    if (const std::string problem = Parse(args, r); !problem.empty())
        return UsageError(io, kUsage, problem);
    const auto app = MakeGuiApplication();

    StderrMessages messages(io.err);
    CStatDoc doc(messages);
    if (!doc.OpenDocument(r.sta)) return kExitFailed;

    std::string folder = r.templates.empty() ? ProgramFolder() : r.templates;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    FixedStatementSettings settings(folder, r.withTimes ? 1 : 0, r.p1p2 ? 1 : 0);
    StatementOptions options;
    options.hundredths = r.hundredths;
    options.subscriberNumber = r.subscriber;
    options.contract = r.contract;

    // An hourly statement with --to is one statement per day.
    std::vector<StatementDates> runs;
    if (r.kind == StatementKind::Daily)
        runs.push_back({*r.date, *r.to});
    else
        for (DateTime d = *r.date; d <= r.to.value_or(*r.date); d = d.AddDays(1))
            runs.push_back({d, d});
    const bool range = runs.size() > 1;

    std::vector<std::unique_ptr<Made>> made;
    int failedDays = 0;
    for (const StatementDates& dates : runs) {
        auto m = std::make_unique<Made>();
        m->day = dates.first;
        PresetUi ui(dates, SystemChoice{r.system, r.type});
        StatementCommand command{messages, ui,
                                 [&]() -> std::unique_ptr<StatementDocument> {
                                     auto d = std::make_unique<RecordingStatement>(
                                         settings, messages, m->values);
                                     m->statement = &d->inner;
                                     return d;
                                 },
                                 options};
        m->document = StartStatement(r.kind, doc, dates, command);
        if (!ui.Offered()) {
            io.err << "teplix-cli: система " << static_cast<int>(r.system)
                   << " не предусмотрена для схемы с кодом " << doc.Settings().SchemeCode() << "\n";
            return kExitFailed;
        }
        if (!m->document || !m->statement) {
            // The computation has said why; name the day when there are several.
            if (range)
                io.err << "teplix-cli: ведомость за " << dates.first.Format("%d.%m.%Y")
                       << " не составлена\n";
            ++failedDays;
            continue;
        }
        // Command 32802: the system name goes into the report as "SYSTEM".
        if (r.systemName) {
            m->statement->Doc().SetVariable("SYSTEM", *r.systemName);
            m->values.SetVariable("SYSTEM", *r.systemName);
        }
        made.push_back(std::move(m));
    }
    if (made.empty()) return kExitFailed;

    std::vector<StatementValues> tables;
    std::vector<CReport*> pages;
    for (const auto& m : made) {
        tables.push_back({range ? m->day.Format("%d.%m.%y") : "", m->values.calls});
        pages.push_back(&m->statement->Report());
    }
    if (r.vars)
        for (const StatementValues& t : tables) {
            if (range) io.out << "# " << t.day << "\n";
            for (const auto& [name, text] : t.values)
                io.out << name << "=" << EscapeLineFeeds(text) << "\n";
        }
    bool ok = true;
    auto failed = [&](const std::string& error) {
        io.err << "teplix-cli: " << error << "\n";
        ok = false;
    };
    for (const auto& m : made) {
        if (!r.vst.empty() && !m->statement->Doc().OnSaveDocument(DayPath(r.vst, m->day, range),
                                                                  SpecialTarget::WriteThrough))
            ok = false;
        std::string error;
        if (!r.png.empty() && !WriteReportPng(m->statement->Report(),
                                              QString::fromStdString(DayPath(r.png, m->day, range)),
                                              96, 100, error, SpecialTarget::WriteThrough))
            failed(error);
    }
    std::string error;
    if (!r.pdf.empty() && !WriteReportsPdf(pages, QString::fromStdString(r.pdf), 300, error,
                                           SpecialTarget::WriteThrough))
        failed(error);
    if (!r.csv.empty()) {
        std::ostringstream csv;
        WriteStatementCsv(tables, csv);
        if (!platform::cli::WriteWholeFile(r.csv, csv.str(), error)) failed(error);
    }
    return ok && failedDays == 0 ? kExitOk : kExitFailed;
}

}  // namespace

TEPLIX_CLI_COMMAND(statement, kUsage, kHelp, RunStatement);

}  // namespace teplix::cli
