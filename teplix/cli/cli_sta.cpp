// teplix-cli sta show FILE.sta: the settings and every record of a statistics file.
#include <ostream>

#include "base/messages.h"
#include "cli_command.h"
#include "stats/sta_listing.h"
#include "stats/stat_doc.h"

namespace teplix::cli {
namespace {

constexpr const char* kUsage = "sta show FILE.sta";

// The program's messages go to standard error on the command line.
class ErrorStreamMessages final : public Messages {
  public:
    explicit ErrorStreamMessages(std::ostream& err) : err_(err) {}
    MsgAnswer Show(const std::string& text, MsgIcon, MsgButtons) override {
        err_ << text << '\n';
        return MsgAnswer::Ok;
    }

  private:
    std::ostream& err_;
};

int RunSta(const std::vector<std::string>& args, Io& io) {
    if (args.size() != 2 || args[0] != "show")
        return UsageError(io, kUsage, "expected: show FILE.sta");
    ErrorStreamMessages messages(io.err);
    CStatDoc doc(messages);
    if (!doc.OpenDocument(args[1])) return 1;
    WriteSettingsListing(doc.Settings(), doc.Count(), io.out);
    WriteRecordListing(doc.Settings(), doc.Records(), io.out);
    return io.out.good() ? 0 : 1;
}

}  // namespace
}  // namespace teplix::cli

TEPLIX_CLI_COMMAND(sta, "sta show FILE.sta", teplix::cli::RunSta);
