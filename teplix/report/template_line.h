// Turning the raw lines of a template file into statements.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace teplix {

// Key text and argument text of one statement, still Windows-1251.
struct TemplateStatement {
    std::string key;
    std::string arguments;
};

// Splits file content into the lines a 2048-character line buffer reads in text mode: carriage
// returns before line feeds dropped, at most 2047 characters per read, line breaks removed, a
// line ending at its first zero byte, and the file ending at a Ctrl-Z.
std::vector<std::string_view> SplitTemplateLines(std::string_view content, std::string& storage);

// Comment cut, blanks outside quotes removed, "\n" made a line feed, split at the first "=".
// Empty when the line holds no statement (no key or no arguments).
std::optional<TemplateStatement> NormaliseTemplateLine(std::string_view line);

}  // namespace teplix
