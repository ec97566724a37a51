// teplix-cli read: the meter chains headless, on a serial port or a simulator's pseudo-terminal.
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <ostream>
#include <set>
#include <thread>

#include "cli_command.h"
#include "platform/cli_args.h"
#include "platform/cli_progress.h"
#include "platform/stop_signals.h"
#include "teplix/base/platform_names.h"
#include "teplix/current/record_docs.h"
#include "teplix/link/exchange_chains.h"
#include "teplix/link/line_transcript.h"
#include "teplix/link/meter_protocol.h"
#include "teplix/link/termios_line.h"
#include "teplix/shell/settings_store.h"
#include "teplix/stats/archive_record.h"
#include "teplix/stats/stat_doc.h"

namespace teplix::cli {
namespace {

constexpr const char* kUsage =
    "read statistics|current|tech|dump|type|speed --port COMn|PATH [--from DATE --to DATE]\n"
    "     [--speed BAUD] [--address N] [--palm] [--blocks 1,2] [-o OUT] [--transcript FILE]\n"
    "     [--progress=json]";
constexpr const char* kHelp =
    "Чтение прибора по последовательному порту, как команды программы.\n"
    "  statistics   архив (статистика) -> .sta; у прибора типа 1 можно выбрать дни\n"
    "  current      текущие показания -> .cur\n"
    "  tech         техническая информация -> .tin\n"
    "  dump         дамп всей памяти -> memout.bin\n"
    "  type, speed  только определить тип прибора или скорость связи\n"
    "  --port COMn|PATH        порт: номер COM (по разделу [Ports] настроек) или путь устройства\n"
    "  --from DATE, --to DATE  дни архива, DD.MM.YY или DD.MM.YYYY\n"
    "  --speed BAUD            скорость, бит/с (по умолчанию 9600)\n"
    "  --address N             сетевой адрес прибора, 0..65535; --palm: адресация Palm\n"
    "  --blocks 1,2            блоки данных прибора с несколькими блоками (1..4)\n"
    "  -o OUT                  файл результата (при нескольких блоках к имени добавляется\n"
    "                          -blockN)\n"
    "  --transcript FILE       записать каждый байт линии в шестнадцатеричном виде\n"
    "  --progress=json         ход чтения строками JSON на стандартный вывод ошибок (в\n"
    "                          терминале по умолчанию показывается полоса хода)\n";

struct ReadOptions {
    std::string what;
    std::string port;
    std::uint32_t speed = 9600;
    int address = 0;
    bool palm = false;
    unsigned blocks = 0b0001;
    std::optional<DateTime> from, to;
    std::string out;
    std::string transcript;  // every byte on the line, as hex lines
    bool jsonProgress = false;
};

struct NoPanes final : StatusPanes {
    void SetPaneText(int, const std::string&) override {}
};

// Documents become files: the first one at OUT, further ones (more data blocks) at OUT with
// the block number before the extension.
class FileUi final : public ExchangeUi {
  public:
    FileUi(const ReadOptions& o, Messages& messages, Io& io, const ExchangeChains*& chains,
           platform::cli::ProgressReporter& progress)
        : o_(o), messages_(messages), io_(io), chains_(chains), progress_(progress) {}

    std::optional<unsigned> ChooseBlocks() override { return o_.blocks; }
    std::optional<DateRangeChoice> ChooseDateRange(const DateTime&, const DateTime&) override {
        if (!o_.from) return DateRangeChoice{};
        return DateRangeChoice{false, *o_.from, *o_.to};
    }
    // The progress window's messages drive the bar.
    void Progress(int what, long long value, const std::string& text) override {
        switch (what) {
            case progress::kRange:
                progress_.Start(value);
                break;
            case progress::kPosition:
                // Each step starts again from 0 before it sets its range: the range starts it.
                if (value > 0) progress_.Position(value);
                break;
            case progress::kStep:
                progress_.Step();
                break;
            case progress::kText:
                progress_.Label(text);
                break;
            case progress::kHide:
                progress_.End();
                break;
            default:
                break;
        }
    }

    void OpenStatistics(const StatSettings& settings,
                        const std::vector<StatRecord>& records) override {
        CStatDoc doc(messages_);
        const std::string path = NextPath("Stat.sta");
        if (doc.SetStatistics(settings, records) &&
            doc.SaveDocument(path, SpecialTarget::WriteThrough))
            Written(path, std::to_string(records.size()) + " records");
    }
    void OpenTechInfo(const CurrentRecord& record) override {
        CTechDoc doc(messages_);
        Save(doc, "Tech.tin", record);
    }
    std::string OpenCurrent(const CurrentRecord& record) override {
        CBinDoc doc(messages_, ProgramFolder());
        Save(doc, "Bin.cur", record);
        return {};
    }
    bool RefreshCurrent(const std::string&, const CurrentRecord&) override { return false; }
    void SetCyclicTimer(bool) override {}

    int written = 0;

  private:
    std::string NextPath(const std::string& fallback) {
        std::string path = o_.out.empty() ? fallback : o_.out;
        if (written > 0 ||
            (chains_ && HasSeveralBlocks(chains_->Type()) && std::popcount(o_.blocks) > 1)) {
            const QFileInfo info(QString::fromStdString(path));
            const std::string suffix =
                "-block" + std::to_string(chains_ ? chains_->BlockIndex() + 1 : written + 1);
            const std::string dir = info.path() == "." ? "" : info.path().toStdString() + "/";
            path = dir + info.completeBaseName().toStdString() + suffix +
                   (info.suffix().isEmpty() ? "" : "." + info.suffix().toStdString());
        }
        return path;
    }
    // A record its window cannot show opens no document in the program (the window closes
    // after its message), so nothing is written either.
    void Save(RecordDoc& doc, const char* fallback, const CurrentRecord& record) {
        if (!doc.SetRecord(record)) return;
        const std::string path = NextPath(fallback);
        QString error;
        if (doc.SaveDocument(QString::fromStdString(path), &error, SpecialTarget::WriteThrough))
            Written(path, "");
        else
            messages_.Show(std::string(kMsgSaveError) + path + ": " + error.toStdString(),
                           MsgIcon::Error);
    }
    void Written(const std::string& path, const std::string& note) {
        ++written;
        io_.out << path << (note.empty() ? "" : ": " + note) << "\n";
    }

    const ReadOptions& o_;
    Messages& messages_;
    Io& io_;
    const ExchangeChains*& chains_;
    platform::cli::ProgressReporter& progress_;
};

std::optional<unsigned> ParseBlocks(const std::string& text) {
    unsigned mask = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t comma = text.find(',', pos);
        const std::string item =
            text.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        if (item.size() != 1 || item[0] < '1' || item[0] > '4') return std::nullopt;
        mask |= 1u << (item[0] - '1');
        if (comma == std::string::npos) break;
        pos = comma + 1;
    }
    return mask ? std::optional<unsigned>(mask) : std::nullopt;
}

// Returns a problem text, empty when the arguments are fine.
std::string Parse(const std::vector<std::string>& args, ReadOptions& o) {
    static const std::set<std::string> kWhat = {"statistics", "current", "tech",
                                                "dump",       "type",    "speed"};
    if (args.empty() || !kWhat.count(args[0]))
        return "укажите, что читать: statistics, current, tech, dump, type или speed";
    o.what = args[0];
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool has = i + 1 < args.size();
        const std::string v = has ? args[i + 1] : "";
        if (a == "--palm" || a == "--progress=json") {
            (a == "--palm" ? o.palm : o.jsonProgress) = true;
            continue;
        }
        if (!has) return "после " + a + " нужно значение";
        ++i;
        if (a == "--port")
            o.port = v;
        else if (a == "-o")
            o.out = v;
        else if (a == "--transcript")
            o.transcript = v;
        else if (a == "--speed") {
            const auto n = platform::cli::ParseNumber(v, 1200, 115200);
            if (!n) return "--speed — скорость в бит/с от 1200 до 115200, а не «" + v + "»";
            o.speed = static_cast<std::uint32_t>(*n);
        } else if (a == "--address") {
            const auto n = platform::cli::ParseNumber(v, 0, 65535);
            if (!n) return "--address — целое число от 0 до 65535, а не «" + v + "»";
            o.address = static_cast<int>(*n);
        } else if (a == "--blocks") {
            const auto mask = ParseBlocks(v);
            if (!mask) return "--blocks — номера от 1 до 4 через запятую, а не «" + v + "»";
            o.blocks = *mask;
        } else if (a == "--from" || a == "--to") {
            const auto date = platform::cli::ParseDate(v);
            if (!date) return a + " — дата DD.MM.YY или DD.MM.YYYY, а не «" + v + "»";
            (a == "--from" ? o.from : o.to) = date;
        } else {
            return "неизвестный параметр «" + a + "»";
        }
    }
    if (o.port.empty()) return "не указан --port";
    if (o.from.has_value() != o.to.has_value()) return "--from и --to указываются вместе";
    if ((o.from || o.to) && o.what != "statistics")
        return "--from и --to относятся только к read statistics";
    if (o.from) {
        const std::string problem = ValidateDateRange({false, *o.from, *o.to});
        if (!problem.empty()) return problem;
    }
    return {};
}

int RunRead(const std::vector<std::string>& args, Io& io) {
    ReadOptions o;
    if (const std::string problem = Parse(args, o); !problem.empty())
        return UsageError(io, kUsage, problem);

    platform::cli::CatchStopSignals();
    SystemClock clock;
    ComPortResolver resolver;
    int portNumber = 1;
    if (const auto n = ComPortResolver::ParsePortName(o.port)) {
        portNumber = *n;
        // The program's [Ports] section, so the command line reaches the same device.
        resolver = ReadPortMapping(*OpenTeplixSettings());
    } else {
        resolver.Map(portNumber, o.port);
    }
    TermiosLineOpener opener(resolver, clock);
    CMeterPort port(opener);
    port.SetPalmMode(o.palm);
    std::ofstream transcriptFile;
    std::optional<HexTranscript> transcript;
    if (!o.transcript.empty()) {
        transcriptFile.open(o.transcript, std::ios::binary | std::ios::trunc);
        if (!transcriptFile) {
            io.err << "teplix-cli: не удалось записать " << o.transcript << ": "
                   << std::strerror(errno) << "\n";
            return 1;
        }
        transcript.emplace(transcriptFile, clock);
        port.SetTranscript(&*transcript);
    }
    // The transcript is written as the bytes pass, so that a killed run keeps what it saw; a
    // run whose transcript was lost has failed, whatever it read.
    const auto transcriptWritten = [&] {
        if (!transcript || transcriptFile.flush()) return true;
        io.err << "teplix-cli: не удалось записать " << o.transcript << "\n";
        return false;
    };
    StderrMessages messages(io.err);
    NoPanes panes;
    PortCommands commands(port, messages, panes);
    commands.ApplyDeviceAddress(o.address);
    commands.OpenSelectedPort(portNumber);
    if (!commands.PortOpen()) return 1;
    commands.ApplyBaud(o.speed);
    if (messages.errors) return 1;

    const ExchangeChains* chainsView = nullptr;
    platform::cli::ProgressReporter progress(
        io.err, platform::cli::ChooseProgressMode(o.jsonProgress), clock, "блоков");
    FileUi ui(o, messages, io, chainsView, progress);
    ExchangeChains chains(commands, messages, ui, clock);
    chainsView = &chains;

    if (o.what == "dump" && !o.out.empty()) chains.SetDumpFile(o.out);

    if (o.what == "type" || o.what == "speed") {
        if (o.what == "speed")
            chains.DetectSpeed();
        else {
            // The identification alone, as the chains start it.
            ExchangeJob& job = chains.Job();
            std::thread worker(DetectTypeJob, std::ref(job));
            worker.join();
            chains.Queue().Clear();
            if (job.meterType == MeterType::None) {
                messages.Show(ExchangeFailureText(exchange_op::kDeviceType), MsgIcon::Error);
                return 1;
            }
            if (!transcriptWritten()) return 1;
            io.out << "type " << static_cast<int>(job.meterType.load()) << "\n";
            return 0;
        }
    } else if (o.what == "statistics")
        chains.ReadStatistics();
    else if (o.what == "current")
        chains.ReadCurrent();
    else if (o.what == "tech")
        chains.ReadTechInfo();
    else
        chains.MemoryDump();
    chains.RunUntilIdle(platform::cli::StopSignalled);
    if (platform::cli::StopSignalled()) {
        // The exchange was cancelled as the progress window's close cancels it.
        io.err << "teplix-cli: операция прервана\n";
        return 1;
    }
    if (!transcriptWritten()) return 1;
    if (messages.errors) return 1;
    // Only type 1 meters offer a date range; the others always hand over the whole archive.
    if (o.from && chains.Type() != MeterType::Type1)
        io.err << "teplix-cli: --from и --to действуют только для приборов типа 1; прочитан весь "
                  "архив\n";

    if (o.what == "speed") io.out << commands.Speed() << "\n";
    if (o.what == "dump") io.out << (o.out.empty() ? std::string("memout.bin") : o.out) << "\n";
    return 0;
}

}  // namespace

TEPLIX_CLI_COMMAND(read, kUsage, kHelp, RunRead);

}  // namespace teplix::cli
