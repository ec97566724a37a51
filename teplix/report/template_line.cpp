#include "teplix/report/template_line.h"

namespace teplix {
namespace {

constexpr std::size_t kLineBuffer = 2048;  // one read takes at most kLineBuffer - 1 characters

}  // namespace

std::vector<std::string_view> SplitTemplateLines(std::string_view content, std::string& storage) {
    // Text mode: a Ctrl-Z ends the file, a carriage return before a line feed is dropped.
    const std::size_t eof = content.find('\x1A');
    if (eof != std::string_view::npos) content = content.substr(0, eof);
    storage.clear();
    storage.reserve(content.size());
    for (std::size_t i = 0; i < content.size(); ++i) {
        if (content[i] == '\r' && i + 1 < content.size() && content[i + 1] == '\n') continue;
        storage.push_back(content[i]);
    }
    std::vector<std::string_view> lines;
    std::string_view rest = storage;
    while (!rest.empty()) {
        std::size_t length = std::min(rest.size(), kLineBuffer - 1);
        const std::size_t lf = rest.substr(0, length).find('\n');
        if (lf != std::string_view::npos) length = lf + 1;
        std::string_view line = rest.substr(0, length);
        rest.remove_prefix(length);
        if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
        const std::size_t zero = line.find('\0');
        if (zero != std::string_view::npos) line = line.substr(0, zero);
        lines.push_back(line);
    }
    return lines;
}

std::optional<TemplateStatement> NormaliseTemplateLine(std::string_view line) {
    // The comment search ignores quotes on purpose: a "//" inside a quoted text starts one too.
    const std::size_t comment = line.find("//");
    if (comment != std::string_view::npos) line = line.substr(0, comment);

    std::string text;
    text.reserve(line.size());
    bool quoted = false;
    for (char c : line) {
        if (c == '"') quoted = !quoted;
        if (!quoted && (c == ' ' || c == '\t')) continue;
        text.push_back(c);
    }
    if (text.empty()) return std::nullopt;

    std::string expanded;
    expanded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            expanded.push_back('\n');
            ++i;
        } else {
            expanded.push_back(text[i]);
        }
    }

    const std::size_t eq = expanded.find('=');
    if (eq == std::string::npos || eq == 0) return std::nullopt;  // no arguments
    TemplateStatement statement{expanded.substr(0, eq), expanded.substr(eq + 1)};
    if (statement.arguments.empty()) return std::nullopt;
    return statement;
}

}  // namespace teplix
