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
    "render TEMPLATE.rpt [--set NAME=TEXT]... [--zoom N] [--dpi N] (--png OUT | --pdf OUT)\n"
    "  TEXT may write a line feed as \\n; --zoom (10..1000, default 100) scales the PNG\n"
    "  (a PDF page is the printed page, always at 100);\n"
    "  --dpi (10..2400) defaults to 96 for --png and 300 for --pdf";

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
            if (!hasValue) return a + " needs a value";
            const std::string& v = args[++i];
            if (a == "--set") {
                const std::size_t eq = v.find('=');
                if (eq == std::string::npos || eq == 0)
                    return "--set takes NAME=TEXT, got '" + v + "'";
                r.values.emplace_back(v.substr(0, eq), Unescape(v.substr(eq + 1)));
            } else if (a == "--zoom") {
                if (!ReadInt(v, 10, 1000, r.zoom))
                    return "--zoom must be a whole number from 10 to 1000";
                r.zoomGiven = true;
            } else if (a == "--dpi") {
                if (!ReadInt(v, 10, 2400, r.dpi))
                    return "--dpi must be a whole number from 10 to 2400";
            } else if (a == "--png") {
                r.png = v;
            } else {
                r.pdf = v;
            }
        } else if (!a.empty() && a[0] == '-') {
            return "unknown option '" + a + "'";
        } else if (r.templatePath.empty()) {
            r.templatePath = a;
        } else {
            return "more than one template given";
        }
    }
    if (r.templatePath.empty()) return "no template given";
    if (r.png.empty() == r.pdf.empty()) return "give exactly one of --png and --pdf";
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
            io.err << "teplix-cli: warning: no label or cell is named '" << name << "'\n";

    if (r.zoomGiven && !r.pdf.empty())
        io.err << "teplix-cli: note: a PDF page is the printed page, always at zoom 100\n";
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

TEPLIX_CLI_COMMAND(render, kUsage, RunRender);

}  // namespace teplix::cli
