// A statement as a table for a spreadsheet: one line per statement row (hours or days, weekly
// subtotals, "Итого:", "Разность", then the integrator readings at the start and end of the
// period and the consumption between), one column per quantity the statement shows, each
// titled with its unit. UTF-8, comma-separated, numbers with a dot, the cell texts as printed
// (marks such as "-----" kept).
#pragma once

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace teplix::cli {

// The statement's values in the order it set them (NAME=TEXT); `day` (DD.MM.YY) goes before
// each row's own label when not empty, so several hourly statements make one table.
struct StatementValues {
    std::string day;
    std::vector<std::pair<std::string, std::string>> values;
};

// Writes the header line and the rows of every statement in turn.
void WriteStatementCsv(const std::vector<StatementValues>& statements, std::ostream& out);

}  // namespace teplix::cli
