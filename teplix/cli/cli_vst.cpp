// teplix-cli vst show: the statement code and the NAME=TEXT records of a .vst file, read piece
// by piece as the program reads it, so that a damaged file of any size takes little memory.
#include <QFile>
#include <ostream>
#include <string>
#include <vector>

#include "cli_command.h"
#include "teplix/base/platform_names.h"
#include "teplix/report/vst_file.h"

namespace teplix::cli {
namespace {

constexpr const char* kUsage = "vst show FILE.vst";
constexpr const char* kHelp =
    "Сохранённая ведомость .vst: код ведомости и её значения, по строке NAME=TEXT\n"
    "(перевод строки внутри значения записан как \\n).\n";
constexpr qint64 kReadPiece = 64 * 1024;

int RunVst(const std::vector<std::string>& args, Io& io) {
    if (args.size() != 2 || args[0] != "show")
        return UsageError(io, kUsage, "ожидается show FILE.vst");
    QFile file(QString::fromStdString(args[1]));
    const auto readError = [&] {
        io.err << "teplix-cli: " << args[1] << ": " << file.errorString().toStdString() << "\n";
        return 1;
    };
    if (!file.open(QIODevice::ReadOnly)) return readError();
    const QByteArray head = file.read(static_cast<qint64>(kVstRecordsOffset));
    if (file.error() != QFileDevice::NoError) return readError();
    const auto code =
        ReadVstHeader(std::string_view(head.constData(), static_cast<std::size_t>(head.size())));
    if (!code) {
        io.err << "teplix-cli: " << args[1] << ": " << kVstFormatError << "\n";
        return 1;
    }
    io.out << "code " << *code << "\n";
    VstValueReader reader([&io](std::string_view name, std::string_view text) {
        io.out << Cp1251ToUtf8(name) << "=" << EscapeLineFeeds(Cp1251ToUtf8(text)) << "\n";
    });
    for (QByteArray piece; !(piece = file.read(kReadPiece)).isEmpty();)
        reader.Feed(std::string_view(piece.constData(), static_cast<std::size_t>(piece.size())));
    if (file.error() != QFileDevice::NoError) return readError();
    if (reader.Skipped() > 0)
        io.err << "teplix-cli: " << args[1] << ": пропущено повреждённых записей (без имени или "
               << "длиннее " << kMaxVstRecord << " байт): " << reader.Skipped() << "\n";
    return io.out.good() ? 0 : 1;
}

}  // namespace

TEPLIX_CLI_COMMAND(vst, kUsage, kHelp, RunVst);

}  // namespace teplix::cli
