// teplix-cli chart: the statistics window's chart of an archive, drawn without a window into a
// PNG picture.
#include <QGuiApplication>
#include <QSize>
#include <QString>
#include <cstdio>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli_command.h"
#include "platform/cli_args.h"
#include "teplix/stats/archive_chart.h"
#include "teplix/stats/stat_doc.h"
#include "teplix/stats/statement_writer.h"
#include "teplix/stats/ui/archive_chart_image.h"

namespace teplix::cli {
namespace {

constexpr const char* kUsage =
    "chart FILE.sta --date DATE [--to DATE] --png OUT [--size WIDTHxHEIGHT]";
constexpr const char* kHelp =
    "График архива, как в окне статистики, в картинку PNG.\n"
    "  --date DATE, --to DATE  первый и последний день, DD.MM.YY или DD.MM.YYYY: каждый час\n"
    "                          с 01:00 первого дня до 24:00 последнего, в пределах архива\n"
    "  --png OUT               куда записать картинку\n"
    "  --size WIDTHxHEIGHT     размер в пикселях, 400x300..8000x6000 (по умолчанию 1400x900)\n";

constexpr QSize kDefaultSize(1400, 900);
constexpr QSize kMinSize(400, 300);
constexpr QSize kMaxSize(8000, 6000);

struct ChartArgs {
    std::string sta;
    std::optional<DateTime> date, to;
    std::string png;
    QSize size = kDefaultSize;
};

std::optional<QSize> ParseSize(const std::string& text) {
    int w = 0, h = 0;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%5dx%5d%c", &w, &h, &tail) != 2) return std::nullopt;
    const QSize size(w, h);
    if (size != size.expandedTo(kMinSize) || size != size.boundedTo(kMaxSize)) return std::nullopt;
    return size;
}

// Empty on success, otherwise what is wrong.
std::string Parse(const std::vector<std::string>& args, ChartArgs& r) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--date" || a == "--to" || a == "--png" || a == "--size") {
            if (i + 1 >= args.size()) return "после " + a + " нужно значение";
            const std::string& v = args[++i];
            if (a == "--png") {
                r.png = v;
            } else if (a == "--size") {
                const auto size = ParseSize(v);
                if (!size)
                    return "--size — ШИРИНАxВЫСОТА от 400x300 до 8000x6000, а не «" + v + "»";
                r.size = *size;
            } else {
                const auto d = platform::cli::ParseDate(v);
                if (!d) return a + " — дата DD.MM.YY или DD.MM.YYYY, а не «" + v + "»";
                (a == "--date" ? r.date : r.to) = d;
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
    if (r.png.empty()) return "не указан --png";
    if (r.to && *r.to < *r.date) return "--to раньше --date";
    return {};
}

// The charts are laid out by showing them off the screen; the offscreen platform says on every
// show that it keeps no window size hints, which tells a user nothing.
void QuietSizeHints(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text.contains("propagateSizeHints")) return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

int RunChart(const std::vector<std::string>& args, Io& io) {
    ChartArgs r;
    if (const std::string problem = Parse(args, r); !problem.empty())
        return UsageError(io, kUsage, problem);
    const auto app = MakeGuiApplication(NewWidgetApplication);
    qInstallMessageHandler(QuietSizeHints);

    StderrMessages messages(io.err);
    CStatDoc doc(messages);
    if (!doc.OpenDocument(r.sta)) return 1;
    const auto days = ChartDays(doc.Records(), r.date, r.to ? r.to : r.date);
    if (!days) {
        io.err << "teplix-cli: " << kMsgNoStatistics << "\n";
        return 1;
    }
    const ArchiveChart chart = BuildArchiveChart(doc.RecordSet(), days->first, days->second);
    if (!chart.SchemeKnown()) {
        io.err << "teplix-cli: " << kMsgSchemeUnsupported << "\n";
        return 1;
    }
    std::string error;
    const ChartHours all{0, static_cast<double>(chart.HourCount())};
    if (!WriteArchiveChartPng(chart, all, r.size, QString::fromStdString(r.png), error)) {
        io.err << "teplix-cli: " << error << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

TEPLIX_CLI_COMMAND(chart, kUsage, kHelp, RunChart);

}  // namespace teplix::cli
