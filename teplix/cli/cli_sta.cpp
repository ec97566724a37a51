// teplix-cli sta show FILE.sta: the settings and every record of a statistics file.
#include <ostream>

#include "cli_command.h"
#include "teplix/base/platform_names.h"
#include "teplix/stats/sta_listing.h"
#include "teplix/stats/stat_doc.h"

namespace teplix::cli {
namespace {

constexpr const char* kUsage = "sta show FILE.sta";
constexpr const char* kHelp =
    "Файл статистики .sta: настройки прибора и каждая расшифрованная запись.\n";

int RunSta(const std::vector<std::string>& args, Io& io) {
    if (args.size() != 2 || args[0] != "show")
        return UsageError(io, kUsage, "ожидается show FILE.sta");
    StderrMessages messages(io.err);
    CStatDoc doc(messages);
    if (!doc.OpenDocument(args[1])) return 1;
    WriteSettingsListing(doc.Settings(), doc.Count(), io.out);
    WriteRecordListing(doc.Settings(), doc.Records(), io.out);
    return io.out.good() ? 0 : 1;
}

}  // namespace
}  // namespace teplix::cli

TEPLIX_CLI_COMMAND(sta, teplix::cli::kUsage, teplix::cli::kHelp, teplix::cli::RunSta);
