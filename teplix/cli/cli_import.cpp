// teplix-cli import: the dump and file imports of the program, headless. The statistics end in
// a .sta file, the current values in a .cur file; messages go to standard error.
#include <QTemporaryDir>
#include <ostream>

#include "cli_command.h"
#include "teplix/current/record_docs.h"
#include "teplix/link/record_selection.h"
#include "teplix/shell/dump_import.h"
#include "teplix/stats/stat_doc.h"

namespace teplix::cli {
namespace {

constexpr const char* kUsage =
    "import (dump FILE.bin | fls FILE.fls FILE.tmr | tmr FILE.tmr) -o OUT";
constexpr const char* kHelp =
    "Импорт дампа памяти или файлов архива, как в программе.\n"
    "  dump FILE.bin         дамп прибора или выгрузка Gathor (526336 байт) -> статистика .sta\n"
    "  fls FILE.fls FILE.tmr архив и память таймера -> статистика .sta\n"
    "  tmr FILE.tmr          память таймера -> текущие показания .cur\n"
    "  -o OUT                файл, который будет записан\n";

// The documents the program would open, written to the output path instead.
class FileSteps final : public ImportSteps {
  public:
    FileSteps(std::string out, Messages& messages, Io& io)
        : out_(std::move(out)), messages_(messages), io_(io) {}

    // A record its page cannot show opens no document in the program (the document closes
    // after message 137 or 140), so nothing is written either.
    void CurrentValuesStep(const CurrentRecord& record) override {
        CBinDoc doc(messages_, ProgramFolder());
        if (!doc.SetRecord(record)) return;
        QString error;
        written_ =
            doc.SaveDocument(QString::fromStdString(out_), &error, SpecialTarget::WriteThrough);
        if (written_) {
            io_.out << "записан " << out_ << ": текущие показания прибора №"
                    << record.SerialNumber() << "\n";
        } else {
            io_.err << "teplix-cli: не удалось записать " << out_ << ": " << error.toStdString()
                    << "\n";
        }
    }

    void StatisticsStep(const CurrentRecord&, const StatSettings& settings,
                        std::vector<StatRecord> records) override {
        SortByTime(records, records.size());  // the order a live read gives
        CStatDoc doc(messages_);
        written_ = doc.SetStatistics(settings, records) &&
                   doc.SaveDocument(out_, SpecialTarget::WriteThrough);
        if (written_) io_.out << "записан " << out_ << ": записей " << records.size() << "\n";
    }

    bool Written() const { return written_; }

  private:
    std::string out_;
    Messages& messages_;
    Io& io_;
    bool written_ = false;
};

int RunImport(const std::vector<std::string>& args, Io& io) {
    std::vector<std::string> inputs;
    std::string out;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "-o") {
            if (i + 1 >= args.size()) return UsageError(io, kUsage, "после -o нужен путь");
            out = args[++i];
        } else {
            inputs.push_back(args[i]);
        }
    }
    if (out.empty()) return UsageError(io, kUsage, "не указан -o OUT");
    if (inputs.empty()) return UsageError(io, kUsage, "не указано, что импортировать");
    const std::string& kind = inputs[0];
    const std::size_t wanted = kind == "fls" ? 3 : 2;
    if ((kind != "dump" && kind != "fls" && kind != "tmr") || inputs.size() != wanted) {
        return UsageError(io, kUsage,
                          "ожидается dump FILE.bin, fls FILE.fls FILE.tmr или tmr FILE.tmr");
    }

    StderrMessages messages(io.err);
    FileSteps steps(out, messages, io);
    const QString first = QString::fromStdString(inputs[1]);
    bool imported = false;
    if (kind == "dump") {
        // The program converts into its own "temp" folder; here a private one that goes away.
        QTemporaryDir temp;
        if (!temp.isValid()) {
            io.err << "teplix-cli: не удалось создать временную папку\n";
            return 1;
        }
        imported = ImportDumpFromCommandLine(first, temp.path(), messages, steps);
    } else if (kind == "fls") {
        imported = ImportStatisticsFiles(first, QString::fromStdString(inputs[2]), messages, steps);
    } else {
        imported = ImportCurrentFile(first, messages, steps);
    }
    return imported && steps.Written() ? 0 : 1;
}

}  // namespace

TEPLIX_CLI_COMMAND(import, kUsage, kHelp, RunImport);

}  // namespace teplix::cli
