// teplix-cli tin show: the rows of the technical-information table of a .tin file.
#include <ostream>

#include "cli_command.h"
#include "current/current_page.h"
#include "current/record_files.h"
#include "current/tech_layout.h"

namespace teplix::cli {
namespace {

constexpr const char* kUsage = "tin show FILE.tin";

int RunTin(const std::vector<std::string>& args, Io& io) {
    if (args.size() != 2 || args[0] != "show")
        return UsageError(io, kUsage, "expected show FILE.tin");
    const auto record = LoadRecordFile(RecordFileKind::TechInfo, QString::fromStdString(args[1]));
    if (!record) {
        io.err << "teplix-cli: " << kTinOpenErrorText << "\n";
        return 1;
    }
    const auto layout = CTechLayout::ForRecord(*record);
    if (!layout) {
        io.err << "teplix-cli: " << kSchemeNotSupportedText << "\n";
        return 1;
    }
    for (const TechRow& row : layout->Rows()) io.out << row.label << ": " << row.value << "\n";
    return 0;
}

}  // namespace

TEPLIX_CLI_COMMAND(tin, kUsage, RunTin);

}  // namespace teplix::cli
