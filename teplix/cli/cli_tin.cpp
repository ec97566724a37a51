// teplix-cli tin show: the rows of the technical-information table of a .tin file, one
// "label: value" line each.
#include <ostream>

#include "cli_command.h"
#include "teplix/current/record_docs.h"
#include "teplix/current/tech_layout.h"

namespace teplix::cli {
namespace {

constexpr const char* kUsage = "tin show FILE.tin";
constexpr const char* kHelp =
    "Техническая информация из файла .tin: строки таблицы, по строке «название: значение».\n";

int RunTin(const std::vector<std::string>& args, Io& io) {
    if (args.size() != 2 || args[0] != "show")
        return UsageError(io, kUsage, "ожидается show FILE.tin");
    StderrMessages messages(io.err);
    CTechDoc doc(messages);
    if (!doc.OpenDocument(QString::fromStdString(args[1]))) return 1;
    // An unknown scheme has been reported by the document: its table cannot be shown.
    const auto layout = CTechLayout::ForRecord(doc.Record());
    if (!layout) return 1;
    for (const TechRow& row : layout->Rows()) io.out << row.label << ": " << row.value << "\n";
    return 0;
}

}  // namespace

TEPLIX_CLI_COMMAND(tin, kUsage, kHelp, RunTin);

}  // namespace teplix::cli
