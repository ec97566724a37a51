// teplix-cli cur show: the NAME=TEXT list that fills the current-values page of a .cur file.
#include <ostream>

#include "cli_command.h"
#include "teplix/current/current_page.h"
#include "teplix/current/record_docs.h"

namespace teplix::cli {
namespace {

constexpr const char* kUsage = "cur show FILE.cur";
constexpr const char* kHelp =
    "Текущие показания из файла .cur: значения страницы, по строке NAME=TEXT.\n";

int RunCur(const std::vector<std::string>& args, Io& io) {
    if (args.size() != 2 || args[0] != "show")
        return UsageError(io, kUsage, "ожидается show FILE.cur");
    StderrMessages messages(io.err);
    // Opens as the program does: the header, then the page's template check.
    CBinDoc doc(messages, ProgramFolder());
    if (!doc.OpenDocument(QString::fromStdString(args[1]))) return 1;
    for (const ReportVariable& v : FillVariables(doc.Record()))
        io.out << v.name << "=" << v.text << "\n";
    return 0;
}

}  // namespace

TEPLIX_CLI_COMMAND(cur, kUsage, kHelp, RunCur);

}  // namespace teplix::cli
