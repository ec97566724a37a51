// teplix-cli render: a report template, filled with values, to a PNG image or a PDF page.
#include <QGuiApplication>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "cli_command.h"
#include "teplix/report/report.h"
#include "teplix/report/report_render.h"

namespace teplix::cli {
namespace {

constexpr const char* kUsage =
    "render TEMPLATE.rpt [--set NAME=TEXT]... [--zoom N] [--dpi N] (--png OUT | --pdf OUT)";
constexpr const char* kHelp =
    "Шаблон отчёта .rpt, заполненный значениями, в картинку PNG или страницу PDF.\n"
    "  --set NAME=TEXT  значение метки или ячейки; перевод строки в TEXT пишется как \\n\n"
    "  --zoom N         масштаб картинки PNG, 10..1000 (по умолчанию 100); страница PDF\n"
    "                   всегда в масштабе печати\n"
    "  --dpi N          разрешение, 10..2400 (по умолчанию 96 для --png и 300 для --pdf)\n"
    "  --png OUT, --pdf OUT  куда записать\n";

struct RenderArgs {
    std::string templatePath;
    std::vector<std::pair<std::string, std::string>> values;
    int zoom = 100;
    bool zoomGiven = false;
    int dpi = 0;
    std::string png;
    std::string pdf;
};

bool ReadInt(const std::string& text, int low, int high, int& out) {
    try {
        std::size_t used = 0;
        const long v = std::stol(text, &used);
        if (used != text.size() || v < low || v > high) return false;
        out = static_cast<int>(v);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::string Unescape(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Empty on success, otherwise what is wrong.
std::string Parse(const std::vector<std::string>& args, RenderArgs& r) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--set" || a == "--zoom" || a == "--dpi" || a == "--png" || a == "--pdf") {
            if (!hasValue) return "после " + a + " нужно значение";
            const std::string& v = args[++i];
            if (a == "--set") {
                const std::size_t eq = v.find('=');
                if (eq == std::string::npos || eq == 0)
                    return "--set ждёт NAME=TEXT, а не «" + v + "»";
                r.values.emplace_back(v.substr(0, eq), Unescape(v.substr(eq + 1)));
            } else if (a == "--zoom") {
                if (!ReadInt(v, 10, 1000, r.zoom)) return "--zoom — целое число от 10 до 1000";
                r.zoomGiven = true;
            } else if (a == "--dpi") {
                if (!ReadInt(v, 10, 2400, r.dpi)) return "--dpi — целое число от 10 до 2400";
            } else if (a == "--png") {
                r.png = v;
            } else {
                r.pdf = v;
            }
        } else if (!a.empty() && a[0] == '-') {
            return "неизвестный параметр «" + a + "»";
        } else if (r.templatePath.empty()) {
            r.templatePath = a;
        } else {
            return "указано больше одного шаблона";
        }
    }
    if (r.templatePath.empty()) return "не указан шаблон";
    if (r.png.empty() == r.pdf.empty()) return "укажите ровно одно из --png и --pdf";
    if (r.dpi == 0) r.dpi = r.png.empty() ? 300 : 96;
    return {};
}

int RunRender(const std::vector<std::string>& args, Io& io) {
    RenderArgs r;
    if (const std::string problem = Parse(args, r); !problem.empty())
        return UsageError(io, kUsage, problem);
    const auto app = MakeGuiApplication();

    CReport report;
    if (report.LoadTemplate(r.templatePath) != 0) {
        io.err << "teplix-cli: " << r.templatePath << ": Ошибка загрузки файла отчета.\n";
        return 1;
    }
    // A file that declares nothing to draw is no template: a blank page would hide that.
    if (report.Objects().empty()) {
        io.err << "teplix-cli: " << r.templatePath
               << ": в шаблоне нет ни одной надписи, линии или таблицы - это не шаблон отчета\n";
        return 1;
    }
    for (const auto& [name, text] : r.values)
        if (!report.SetVariable(name, text))
            io.err << "teplix-cli: предупреждение: в шаблоне нет метки или ячейки «" << name
                   << "»\n";

    if (r.zoomGiven && !r.pdf.empty())
        io.err << "teplix-cli: страница PDF всегда в масштабе печати, --zoom не действует\n";
    std::string error;
    const bool ok = r.png.empty() ? WriteReportPdf(report, QString::fromStdString(r.pdf), r.dpi,
                                                   error, SpecialTarget::WriteThrough)
                                  : WriteReportPng(report, QString::fromStdString(r.png), r.dpi,
                                                   r.zoom, error, SpecialTarget::WriteThrough);
    if (!ok) {
        io.err << "teplix-cli: " << error << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

TEPLIX_CLI_COMMAND(render, kUsage, kHelp, RunRender);

}  // namespace teplix::cli
