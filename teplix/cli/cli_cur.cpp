// teplix-cli cur show: the NAME=TEXT list that fills the current-values page of a .cur file.
#include <ostream>

#include "cli_command.h"
#include "current/current_page.h"
#include "current/record_files.h"

namespace teplix::cli {
namespace {

constexpr const char* kUsage = "cur show FILE.cur";

int RunCur(const std::vector<std::string>& args, Io& io) {
    if (args.size() != 2 || args[0] != "show")
        return UsageError(io, kUsage, "expected show FILE.cur");
    const auto record = LoadRecordFile(RecordFileKind::Current, QString::fromStdString(args[1]));
    if (!record) {
        io.err << "teplix-cli: " << kCurOpenErrorText << "\n";
        return 1;
    }
    // The page opens only when it has a template for the record.
    using Status = CurrentTemplateChoice::Status;
    switch (ChooseCurrentTemplate(*record).status) {
        case Status::UnsupportedScheme:
            io.err << "teplix-cli: " << kSchemeNotSupportedText << "\n";
            io.err << "teplix-cli: " << kCurOpenErrorText << "\n";
            return 1;
        case Status::NoTemplate:
            io.err << "teplix-cli: " << kReportLoadErrorText << "\n";
            io.err << "teplix-cli: " << kCurOpenErrorText << "\n";
            return 1;
        case Status::Ok:
            break;
    }
    for (const ReportVariable& v : FillVariables(*record))
        io.out << v.name << "=" << v.text << "\n";
    return 0;
}

}  // namespace

TEPLIX_CLI_COMMAND(cur, kUsage, RunCur);

}  // namespace teplix::cli
