// teplix-cli statement: an hourly or daily statement from a .sta file, computed as the program
// does, printed as its variables and written as .vst, PDF or PNG.
#include <QGuiApplication>
#include <QString>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli_command.h"
#include "teplix/report/report_render.h"
#include "teplix/stats/rep_doc_statement.h"
#include "teplix/stats/stat_record.h"
#include "teplix/stats/statement_start.h"

namespace teplix::cli {
namespace {

constexpr const char* kUsage =
    "statement hourly|daily FILE.sta --date DD.MM.YY [--to DD.MM.YY] [--system 1|2|3] [--temp "
    "0|1]\n"
    "      [--time-fraction] [--folder reports|reports1] [--p1p2] [--vars] [--vst OUT] [--pdf "
    "OUT]\n"
    "      [--png OUT] [--templates DIR]\n"
    "  --system: 1 \"Система I\" (default), 2 \"Система II\", 3 \"G3, G4\"; --temp: 0 "
    "mass-weighted\n"
    "  (default), 1 plain average; --time-fraction: durations in hundredths of an hour;\n"
    "  --folder: reports (with the row of operating times) or reports1 (default);\n"
    "  --templates: the folder that holds reports/ and reports1/ (default: the program's folder)";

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
    std::string vst, pdf, png, templates;
};

std::string Parse(const std::vector<std::string>& args, StatementArgs& r) {
    if (args.empty()) return "hourly or daily expected";
    if (args[0] == "daily")
        r.kind = StatementKind::Daily;
    else if (args[0] != "hourly")
        return "hourly or daily expected, got '" + args[0] + "'";
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--time-fraction") {
            r.hundredths = true;
            continue;
        }
        if (a == "--p1p2") {
            r.p1p2 = true;
            continue;
        }
        if (a == "--vars") {
            r.vars = true;
            continue;
        }
        const bool valued = a == "--date" || a == "--to" || a == "--system" || a == "--temp" ||
                            a == "--folder" || a == "--vst" || a == "--pdf" || a == "--png" ||
                            a == "--templates";
        if (valued) {
            if (i + 1 >= args.size()) return a + " needs a value";
            const std::string& v = args[++i];
            if (a == "--date" || a == "--to") {
                const auto d = ParseDate(v);
                if (!d) return a + " takes a date DD.MM.YY, got '" + v + "'";
                (a == "--date" ? r.date : r.to) = d;
            } else if (a == "--system") {
                if (v != "1" && v != "2" && v != "3") return "--system takes 1, 2 or 3";
                r.system = static_cast<StatementSystem>(v[0] - '0');
            } else if (a == "--temp") {
                if (v != "0" && v != "1") return "--temp takes 0 or 1";
                r.type = v == "1" ? TemperatureType::Plain : TemperatureType::Weighted;
            } else if (a == "--folder") {
                if (v != "reports" && v != "reports1") return "--folder takes reports or reports1";
                r.withTimes = v == "reports";
            } else if (a == "--vst") {
                r.vst = v;
            } else if (a == "--pdf") {
                r.pdf = v;
            } else if (a == "--png") {
                r.png = v;
            } else {
                r.templates = v;
            }
        } else if (!a.empty() && a[0] == '-') {
            return "unknown option '" + a + "'";
        } else if (r.sta.empty()) {
            r.sta = a;
        } else {
            return "more than one statistics file given";
        }
    }
    if (r.sta.empty()) return "no .sta file given";
    if (!r.date) return "--date is required";
    if (r.kind == StatementKind::Daily && !r.to) return "a daily statement needs --to";
    if (r.kind == StatementKind::Hourly && r.to) return "--to applies to daily statements only";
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

// A statement document that also records every value, for --vars.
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

int RunStatement(const std::vector<std::string>& args, Io& io) {
    StatementArgs r;
    if (const std::string problem = Parse(args, r); !problem.empty())
        return UsageError(io, kUsage, problem);
    const auto app = MakeGuiApplication();

    StderrMessages messages(io.err);
    CStatDoc doc(messages);
    if (!doc.OpenDocument(r.sta)) return 1;

    std::string folder = r.templates.empty() ? ProgramFolder() : r.templates;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    FixedStatementSettings settings(folder, r.withTimes ? 1 : 0, r.p1p2 ? 1 : 0);
    const StatementDates dates{*r.date, r.to ? *r.to : *r.date};
    PresetUi ui(dates, SystemChoice{r.system, r.type});

    RecordingSink recorded;
    HeadlessStatement* statement = nullptr;
    StatementCommand command{messages, ui,
                             [&]() -> std::unique_ptr<StatementDocument> {
                                 auto d = std::make_unique<RecordingStatement>(settings, messages,
                                                                               recorded);
                                 statement = &d->inner;
                                 return d;
                             },
                             StatementOptions{}};
    command.options.hundredths = r.hundredths;
    const auto shown = StartStatement(r.kind, doc, dates, command);
    if (!ui.Offered()) {
        io.err << "teplix-cli: the system " << static_cast<int>(r.system)
               << " is not offered for scheme code " << doc.Settings().SchemeCode() << "\n";
        return 1;
    }
    if (!shown || !statement) return 1;

    if (r.vars)
        for (const auto& [name, text] : recorded.calls)
            io.out << name << "=" << EscapeLineFeeds(text) << "\n";
    if (!r.vst.empty() && !statement->Doc().OnSaveDocument(r.vst, SpecialTarget::WriteThrough))
        return 1;
    std::string error;
    if (!r.pdf.empty() && !WriteReportPdf(statement->Report(), QString::fromStdString(r.pdf), 300,
                                          error, SpecialTarget::WriteThrough)) {
        io.err << "teplix-cli: " << error << "\n";
        return 1;
    }
    if (!r.png.empty() && !WriteReportPng(statement->Report(), QString::fromStdString(r.png), 96,
                                          100, error, SpecialTarget::WriteThrough)) {
        io.err << "teplix-cli: " << error << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

TEPLIX_CLI_COMMAND(statement, kUsage, RunStatement);

}  // namespace teplix::cli
