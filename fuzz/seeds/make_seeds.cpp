// Writes a seed corpus for every fuzz target into FOLDER/<target>/: files the programs read,
// made by the archive generator, and the replies of the meter and controller simulators, in the
// input layout each target documents.
#include <QCoreApplication>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/meter_job.h"
#include "sim/archive/archive_generator.h"
#include "sim/controller/controller_image.h"
#include "sim/controller/controller_sim.h"
#include "sim/meter/meter_device.h"
#include "sim/meter/meter_line.h"
#include "sim/meter/meter_memory_map.h"
#include "teplix/base/platform_names.h"
#include "teplix/current/record_files.h"
#include "teplix/link/meter_port.h"
#include "teplix/link/tests/sim_meter_line.h"
#include "teplix/report/vst_file.h"
#include "zlib.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

fs::path root;

void Put(const std::string& target, const std::string& name, const Bytes& bytes) {
    const fs::path folder = root / target;
    fs::create_directories(folder);
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "fuzz_seeds: cannot write %s\n", (folder / name).c_str());
        std::exit(1);
    }
}

void PutText(const std::string& target, const std::string& name, const std::string& text) {
    Put(target, name, Bytes(text.begin(), text.end()));
}

Bytes ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void AppendCrc(Bytes& bytes, std::size_t from) {
    const auto crc = static_cast<std::uint32_t>(
        crc32(0, bytes.data() + from, static_cast<uInt>(bytes.size() - from)));
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
}

sim::ArchiveResult Archive(int scheme, int days, std::uint64_t seed) {
    sim::ArchiveOptions options;
    options.schemeCode = scheme;
    options.days = days;
    options.seed = seed;
    options.start = {2024, 10, 1, 0, 0, 0};
    options.randomGaps = 1;
    options.randomErased = 1;
    return sim::GenerateArchive(options);
}

// Timer image, then the archive records: the compact dump of dump_import and store_image.
Bytes CompactDump(const sim::ArchiveResult& archive, std::size_t records) {
    const sim::TimerImage timer = sim::BuildTimerImage(archive);
    Bytes out(timer.begin(), timer.end());
    const Bytes flash = sim::FlashImage(archive);
    out.insert(out.end(), flash.begin(), flash.begin() + 128 * records);
    return out;
}

void FileSeeds() {
    const int schemes[] = {1, 3, 5, 7, 9, 11, 13, 15};
    for (int scheme : schemes) {
        const sim::ArchiveResult archive = Archive(scheme, 3, 100 + scheme);
        const std::string tag = "scheme" + std::to_string(scheme);
        Put("sta_file", tag + ".sta", sim::StaBytes(archive));
        Put("dump_import", tag + ".bin", CompactDump(archive, 80));
        Put("store_image", tag + "-dump.bin", [&] {
            Bytes b{1};
            const Bytes c = CompactDump(archive, 40);
            b.insert(b.end(), c.begin(), c.end());
            return b;
        }());
        const sim::TimerImage timer = sim::BuildTimerImage(archive);
        // Block A (with the six bytes at 354 over its 225..230), then block C.
        Bytes blocks(240 + 96);
        std::copy_n(timer.begin(), 240, blocks.begin());
        std::copy_n(timer.begin() + 354, 6, blocks.begin() + 225);
        std::copy_n(timer.begin() + 1792, 96, blocks.begin() + 240);
        Put("cur_tin_files", tag + ".blocks", blocks);
        teplix::CurrentRecord record =
            teplix::DecodeCurrent(std::span<const std::uint8_t, 240>(blocks.data(), 240),
                                  std::span<const std::uint8_t, 96>(blocks.data() + 240, 96));
        for (const auto kind :
             {teplix::RecordFileKind::Current, teplix::RecordFileKind::TechInfo}) {
            const QByteArray file = teplix::SerializeRecordFile(kind, record);
            Put("cur_tin_files", tag + (kind == teplix::RecordFileKind::Current ? ".cur" : ".tin"),
                Bytes(file.begin(), file.end()));
        }
    }
    // An odd size also feeds the .fls and .tmr readers.
    const sim::ArchiveResult archive = Archive(3, 2, 7);
    Bytes pair = sim::TmrBytes(archive);
    const Bytes fls = sim::FlsBytes(archive, sim::FlsContent::FlashOnly);
    pair.insert(pair.end(), fls.begin(), fls.end());
    pair.push_back(0);
    Put("dump_import", "pair.odd", pair);
}

void TemplateSeeds() {
    const fs::path reports = fs::path(TG_SOURCE_DIR) / "teplix" / "reports";
    int taken = 0;
    for (const auto& entry : fs::directory_iterator(reports)) {
        if (entry.path().extension() != ".rpt" || taken++ % 4 != 0) continue;
        const Bytes bytes = ReadFile(entry.path());
        Put("rpt_template", entry.path().filename().string(), bytes);
        // The codec sees template text and its UTF-8 form.
        if (taken < 12) {
            Put("cp1251", entry.path().filename().string(), bytes);
            PutText("cp1251", entry.path().filename().string() + ".utf8",
                    teplix::Cp1251ToUtf8(std::string(bytes.begin(), bytes.end())));
        }
    }
    PutText("rpt_template", "grid.rpt",
            "OBJECT=FONT\nNUMBER=1\nNAME=\"Times New Roman\"\nSIZE=-30\nSTYLE=BOLD,ITALIC\n"
            "OBJECT=PEN\nNUMBER=1\nWIDTH=3\nOBJECT=REPORT\nSIZE=2090,2950\nPRINTMARGINS=50,100\n"
            "OBJECT=REPORTGRID\nDIM=3,4\nNAME=G\nLEFTTOP=100,100\nDEFROWHEIGHT=50\n"
            "DEFCOLWIDTH=200\nCELL[0,0].XCELLS=2\nROW[1].NAME=R\nCOL[2].CELLS.ALIGN=RIGHT\n"
            "CELLS.BORDERS=TOP,BOTTOM\nOBJECT=REPORTLABEL\nNAME=\"dt12\"\nRECT=0,0,300,60\n"
            "TEXT=\"one\\ntwo\" // comment\nBKMODE=TRANSPARENT\nOBJECT=REPORTLINE\nPEN=1\n"
            "POINT1=0,0\nPOINT2=0x10,010\n");
    PutText("cp1251", "russian.utf8", "Ведомость учёта тепла №5 — «Г.В.С.»");
}

void VstSeeds() {
    const std::string z(1, '\0');
    const std::pair<std::int32_t, std::string> files[] = {
        {81, "ABONNUM=12" + z + "SYSTEM=" + teplix::Utf8ToCp1251("Отопление") + z + "Q1[3]=1,25" +
                 z + "Grid1[2,0]=x" + z},
        {16, "DATE1=01.10.24" + z + "=skipped" + z + "tail"},
        {193, "T1[0]=70,5\n71" + z + z + "noequals" + z},
    };
    for (const auto& [code, body] : files) {
        const std::string bytes = teplix::VstHeaderBytes(code) + body;
        PutText("vst_file", "code" + std::to_string(code) + ".vst", bytes);
    }
}

void ReplyHelperSeeds() {
    PutText("reply_helpers", "status.txt", "\r\nI-7188 LUCH-27B VERSION 1.05\r\nDATASTATUS 0\r\n");
    PutText("reply_helpers", "busy.txt", "busy\r\n");
    PutText("reply_helpers", "hex.txt", "0123456789ABCDEF13051124");
    Bytes interval;
    for (std::uint32_t v : {10u, 15u})
        for (int i = 0; i < 4; ++i) interval.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    AppendCrc(interval, 0);
    Put("reply_helpers", "findheaders.bin", interval);
    Bytes block{0x13, 0x05, 0x11, 0x24};
    block.resize(256, 0x5A);
    AppendCrc(block, 0);
    Put("reply_helpers", "block.bin", block);
}

void SettingsSeeds() {
    PutText("settings_file", "full.ini",
            "[Settings]\r\nTeplix=.\\Teplix\\Teplix.exe\r\nAuto=0\r\nQCount=3\r\nDebug=1\r\n"
            "[Serial]\r\nPort=3\r\nBaud=5\r\n[Modem]\r\nUse=1\r\nPulse=0\r\nInit=ATZ\r\n"
            "Phone=5551234\r\n[Log]\r\nEnable=1\r\nAutoSave=1\r\nClearOnSave=0\r\n"
            "AutoSaveInterval=10\r\n[Timings]\r\nSerialTimeout=500\r\nSerialRetry=3\r\n"
            "ModemTimeout=1500\r\nModemRetry=4\r\nModemDials=3\r\nModemWait=40\r\n"
            "ThreadInterval=5\r\n[Query]\r\nStart=1\r\nStartHour=8\r\nStartMinute=30\r\n"
            "Stop=0\r\n[ModemInit]\r\nE1=ATZ\r\nT1=" +
                teplix::Utf8ToCp1251("Модем") +
                "\r\nS11=AT&F\r\n[Ports]\r\nCOM3=/dev/ttyUSB0\r\n[Database]\r\nDriver=SQLite\r\n"
                "File=data.db\r\n");
    PutText("settings_file", "postgres.ini",
            "[Database]\nDriver=PostgreSQL\nHost=db.example.lan\nPort=5432\nName=gathor\n"
            "User=gathor\nSchema=site\n; comment\n[settings]\nthreadinterval=5000\n");
}

// The controller session's script: each command line's reply as h, l and the bytes.
class Script {
  public:
    void Reply(const Bytes& bytes) {
        script_.push_back(static_cast<std::uint8_t>(bytes.size() >> 8));
        script_.push_back(static_cast<std::uint8_t>(bytes.size() & 0xFF));
        script_.insert(script_.end(), bytes.begin(), bytes.end());
    }
    void Text(const std::string& text) { Reply(Bytes(text.begin(), text.end())); }
    const Bytes& Done() const { return script_; }

  private:
    Bytes script_;
};

Bytes Blocks(const sim::ControllerSim& controller, unsigned first, unsigned count) {
    Bytes out;
    for (unsigned b = first; b < first + count; ++b) {
        const Bytes block = controller.BufferBlock(b);
        out.insert(out.end(), block.begin(), block.end());
    }
    AppendCrc(out, 0);
    return out;
}

void ControllerSeeds() {
    const sim::ControllerSim controller(
        sim::ControllerImage::Synthetic(654321, {24, 11, 5, 13}, 200));
    const std::string status = "I-7188 LUCH-27B VERSION 1.05\r\nDATASTATUS 0\r\n";
    for (std::uint8_t mode : {0x00, 0x02}) {
        Script manual;
        manual.Text("");  // the lone CR before getstatus
        manual.Text(status);
        for (unsigned d = 0; d < 8; ++d) manual.Reply(Blocks(controller, 4 * d, 4));
        manual.Text("OK\r\n");
        Bytes seed{mode};
        seed.insert(seed.end(), manual.Done().begin(), manual.Done().end());
        Put("controller_session", "manual" + std::to_string(mode) + ".script", seed);
    }
    Script interval;
    interval.Text("");
    interval.Text(status);
    for (unsigned b = 1; b <= 8; ++b) interval.Reply(Blocks(controller, b, 1));
    Bytes range;
    for (std::uint32_t v : {10u, 15u})
        for (int i = 0; i < 4; ++i) range.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    AppendCrc(range, 0);
    interval.Reply(range);
    for (std::uint32_t n = 5; n <= 8; ++n) {
        interval.Text("OK\r\n");
        Bytes block = controller.FlashBlock(n);
        AppendCrc(block, 0);
        interval.Reply(block);
    }
    interval.Text("OK\r\n");
    Bytes seed{0x31};
    seed.insert(seed.end(), interval.Done().begin(), interval.Done().end());
    Put("controller_session", "interval.script", seed);
    Script busy;
    busy.Text("");
    busy.Text("DATASTATUS 3\r\n");
    seed = {0x01};
    seed.insert(seed.end(), busy.Done().begin(), busy.Done().end());
    Put("controller_session", "busy.script", seed);

    // The polled image of the store: the controller's blocks 0..32 as the manual poll lays them.
    Bytes polled{0};
    for (unsigned b = 1; b <= 32; ++b) {
        const Bytes block = controller.BufferBlock(b);
        polled.insert(polled.end(), block.begin(), block.end());
    }
    Put("store_image", "polled.bin", polled);
}

// Every read of the port during a job, as the meter simulator answered it: the script of
// meter_replies (a byte c, then the bytes; 0x7F: all that was asked).
class RecordingLine final : public teplix::SerialLine {
  public:
    RecordingLine(std::unique_ptr<teplix::SerialLine> inner, Bytes& script)
        : inner_(std::move(inner)), script_(script) {}
    bool ApplySettings(const teplix::LineSettings& s) override { return inner_->ApplySettings(s); }
    bool ApplyTimeouts(const teplix::LineTimeouts& t) override { return inner_->ApplyTimeouts(t); }
    bool SetQueueSizes(std::size_t i, std::size_t o) override {
        return inner_->SetQueueSizes(i, o);
    }
    std::size_t Read(std::uint8_t* buffer, std::size_t count) override {
        if (count == 0) return 0;
        const std::size_t got = inner_->Read(buffer, count);
        script_.push_back(
            got == count ? 0x7F : static_cast<std::uint8_t>(std::min<std::size_t>(got, 0x7E)));
        script_.insert(script_.end(), buffer,
                       buffer + std::min<std::size_t>(got, got == count ? got : 0x7E));
        return got;
    }
    std::size_t Write(const std::uint8_t* d, std::size_t n) override { return inner_->Write(d, n); }
    bool Purge() override { return inner_->Purge(); }
    bool ClearErrors() override { return inner_->ClearErrors(); }

  private:
    std::unique_ptr<teplix::SerialLine> inner_;
    Bytes& script_;
};

class RecordingOpener final : public teplix::SerialLineOpener {
  public:
    RecordingOpener(teplix::SerialLineOpener& inner, Bytes& script)
        : inner_(inner), script_(script) {}
    std::unique_ptr<teplix::SerialLine> Open(int port) override {
        return std::make_unique<RecordingLine>(inner_.Open(port), script_);
    }

  private:
    teplix::SerialLineOpener& inner_;
    Bytes& script_;
};

void MeterSeeds() {
    const sim::ArchiveResult archive = Archive(1, 2, 3);
    const Bytes dump = sim::DumpImage(archive);
    struct Chain {
        std::uint8_t mode;
        const char* name;
    };
    for (const Chain chain :
         {Chain{0x00, "statistics"}, Chain{0x01, "archive"}, Chain{0x03, "speed"}}) {
        teplix::VirtualClock clock;
        sim::MeterDevice meter(1, 5, 9600);
        sim::LoadType1Dump(meter, dump);
        sim::MeterLine line;
        line.Attach(&meter);
        teplix::testing::SimLineOpener simOpener(line, clock);
        Bytes script{chain.mode};
        RecordingOpener opener(simOpener, script);
        teplix::CMeterPort port(opener);
        port.SetNetworkAddress(5);
        if (!port.Open(1, 9600, teplix::CMeterPort::kQueueSize)) continue;
        const std::string out = (root / "meter_replies.out").string();
        fs::create_directories(out);
        fuzz::MeterJobRun run(port, clock, out);
        fuzz::RunMeterChain(run, chain.mode);
        Put("meter_replies", std::string(chain.name) + ".script", script);
    }
    fs::remove_all(root / "meter_replies.out");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds FOLDER\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    root = argv[1];
    FileSeeds();
    TemplateSeeds();
    VstSeeds();
    ReplyHelperSeeds();
    SettingsSeeds();
    ControllerSeeds();
    MeterSeeds();
    return 0;
}
