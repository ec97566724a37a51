// teplix-cli vst show: the statement code and the NAME=TEXT records of a .vst file.
#include <QFile>
#include <ostream>
#include <string>
#include <vector>

#include "cli_command.h"
#include "teplix/report/vst_file.h"

namespace teplix::cli {
namespace {

constexpr const char* kUsage = "vst show FILE.vst";
constexpr const char* kHelp =
    "Сохранённая ведомость .vst: код ведомости и её значения, по строке NAME=TEXT\n"
    "(перевод строки внутри значения записан как \\n).\n";

int RunVst(const std::vector<std::string>& args, Io& io) {
    if (args.size() != 2 || args[0] != "show")
        return UsageError(io, kUsage, "ожидается show FILE.vst");
    QFile file(QString::fromStdString(args[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        io.err << "teplix-cli: " << args[1] << ": " << file.errorString().toStdString() << "\n";
        return 1;
    }
    const QByteArray bytes = file.readAll();
    const auto contents =
        ReadVstFile(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (!contents) {
        io.err << "teplix-cli: " << args[1] << ": " << kVstFormatError << "\n";
        return 1;
    }
    io.out << "code " << contents->code << "\n";
    for (const std::string& record : contents->records) io.out << EscapeLineFeeds(record) << "\n";
    return 0;
}

}  // namespace

TEPLIX_CLI_COMMAND(vst, kUsage, kHelp, RunVst);

}  // namespace teplix::cli
