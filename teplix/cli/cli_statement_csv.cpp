#include "cli_statement_csv.h"

#include <algorithm>
#include <map>
#include <optional>
#include <regex>

#include "cli_command.h"

namespace teplix::cli {
namespace {

struct Column {
    const char* name;   // the variable family: "Q1" for "Q1[5]"
    const char* title;  // as the statement heads it
    const char* unit;
};

// The statement's columns in the order the templates lay them out.
constexpr Column kColumns[] = {
    {"Q1", "Q1", "Гкал"},
    {"Q2", "Q2", "Гкал"},
    {"Q3", "Q3", "Гкал"},
    {"Q4", "Q4", "Гкал"},
    {"dQ12", "Q1-Q2", "Гкал"},
    {"dQ34", "Q3-Q4", "Гкал"},
    {"M1", "M1", "т"},
    {"M2", "M2", "т"},
    {"M3", "M3", "т"},
    {"M4", "M4", "т"},
    {"dM12", "M1-M2", "т"},
    {"ndM12", "M1-M2 (-)", "т"},
    {"dM34", "M3-M4", "т"},
    {"ndM34", "M3-M4 (-)", "т"},
    {"t1", "t1", "°C"},
    {"t2", "t2", "°C"},
    {"t3", "t3", "°C"},
    {"t4", "t4", "°C"},
    {"P1", "P1", "МПа"},
    {"P2", "P2", "МПа"},
    {"Tnarab1", "Тнараб.1", "ч"},
    {"Tnarab2", "Тнараб.2", "ч"},
    {"Errors1", "Ошибки1", ""},
    {"Errors2", "Ошибки2", ""},
};

// The differences of the totals stand under the first column of their pair.
const std::map<std::string, std::string> kDifferenceColumn = {
    {"deltaQ34", "Q3"}, {"deltaM12", "M1"}, {"deltaM34", "M3"},
    {"deltat12", "t1"}, {"deltat34", "t3"}, {"deltat45", "t4"},
};

// The integrator table: "iQ1[1]" is Q1 at the start of the period.
const char* const kIntegratorRows[] = {"Показания на начало", "Показания на конец",
                                       "Потребление за период"};

struct Row {
    std::string label;
    std::map<std::string, std::string> cells;
};

// A total's two-line cell ("7.845\n-0.012") becomes one line with a space.
std::string OneLineField(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return CsvField(text);
}

// The rows of one statement, in row order, with the integrator rows last.
std::vector<Row> Rows(const StatementValues& statement) {
    static const std::regex indexed(R"(^([A-Za-z]+[0-9]*)\[([0-9]+)(,0)?\]$)");
    std::map<int, Row> rows;
    Row integrators[3];
    std::optional<int> differenceRow;
    std::map<std::string, std::string> differences;
    for (const auto& [name, text] : statement.values) {
        std::smatch m;
        if (kDifferenceColumn.count(name)) {
            differences[kDifferenceColumn.at(name)] = text;
            continue;
        }
        if (!std::regex_match(name, m, indexed)) continue;
        const std::string family = m[1];
        const int index = std::stoi(m[2]);
        if (family[0] == 'i' && index >= 1 && index <= 3) {
            // "iQ1", "idQ12", "iTnarab1": the integrator table's cells.
            integrators[index - 1].cells[family.substr(1)] = text;
        } else if (family == "TIME" || family == "DATE" || family == "Grid1") {
            rows[index].label = text;
            if (text == "Разность") differenceRow = index;
        } else {
            rows[index].cells[family] = text;
        }
    }
    if (differenceRow) rows[*differenceRow].cells = differences;
    std::vector<Row> out;
    for (auto& [index, row] : rows)
        if (!row.label.empty() || !row.cells.empty()) out.push_back(std::move(row));
    for (int k = 0; k < 3; ++k) {
        integrators[k].label = kIntegratorRows[k];
        if (!integrators[k].cells.empty()) out.push_back(std::move(integrators[k]));
    }
    for (Row& row : out)
        if (!statement.day.empty()) row.label = statement.day + " " + row.label;
    return out;
}

}  // namespace

void WriteStatementCsv(const std::vector<StatementValues>& statements, std::ostream& out) {
    std::vector<std::vector<Row>> tables;
    std::map<std::string, bool> used;
    for (const StatementValues& s : statements) {
        tables.push_back(Rows(s));
        for (const Row& row : tables.back())
            for (const auto& [name, text] : row.cells) used[name] = true;
    }
    std::vector<const Column*> columns;
    for (const Column& c : kColumns)
        if (used.count(c.name)) columns.push_back(&c);

    out << "Строка";
    for (const Column* c : columns)
        out << "," << OneLineField(*c->unit ? std::string(c->title) + ", " + c->unit : c->title);
    out << "\n";
    for (const auto& table : tables) {
        for (const Row& row : table) {
            out << OneLineField(row.label);
            for (const Column* c : columns) {
                const auto it = row.cells.find(c->name);
                out << "," << (it == row.cells.end() ? "" : OneLineField(it->second));
            }
            out << "\n";
        }
    }
}

}  // namespace teplix::cli
