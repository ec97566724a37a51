// Polling against the controller simulator on paced in-process lines.
//
// BM_ManualPoll / BM_IntervalRead31Days: one session at 115200 bit/s in real time. "ratio" is
// the session's elapsed time over the wire time of every byte it sent and received; the fixed
// waits of the session (1 s after the wake-up CR, the silence that ends a text reply) are part
// of it. "data_ratio" is the same for the data phase alone (the eight GETBUF reads, or the
// DREADFLASH/GETDBUF pairs), which the waits do not touch.
//
// BM_SimulatedDay200Meters: automatic polling of 200 hourly meters (a quarter by modem, some
// failing) for one day of virtual time into a SQLite database; reports the real time the day
// took, the peak memory of the process and how often each meter was stored.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <chrono>
#include <map>
#include <memory>

#include "gathor/core/auto_polling.h"
#include "gathor/core/poll_session.h"
#include "gathor/core/schema_sql.h"
#include "gathor/link/pipe_line.h"
#include "gathor/link/tests/sim_peer.h"
#include "sim/controller/controller_sim.h"
#include "sim/modem/modem_sim.h"

namespace {

using namespace gathor;

using gathor::testing::SimPeer;

// Counts the bytes of the whole session and of its data phase, which begins with the first
// line starting with `dataStart` and ends with the last byte received before SETTIME.
class PhaseTranscript final : public LineTranscript {
  public:
    explicit PhaseTranscript(std::string dataStart) : dataStart_(std::move(dataStart)) {}
    void OnBytes(Direction direction, Clock::Duration time, const std::uint8_t* data,
                 std::size_t size) override {
        bytes += size;
        const std::string text(reinterpret_cast<const char*>(data), size);
        if (direction == Direction::Sent && text.rfind(dataStart_, 0) == 0 && !inData_ &&
            !dataDone_) {
            inData_ = true;
            dataBegin = time;
        }
        if (direction == Direction::Sent && text.rfind("SETTIME", 0) == 0) {
            inData_ = false;
            dataDone_ = true;
        }
        if (inData_) {
            dataBytes += size;
            if (direction == Direction::Received) dataEnd = time;
        }
    }
    std::size_t bytes = 0, dataBytes = 0;
    Clock::Duration dataBegin{0}, dataEnd{0};

  private:
    std::string dataStart_;
    bool inData_ = false, dataDone_ = false;
};

struct NullHost final : SessionHost {
    void LogLine(const std::string&) override {}
    void ShowMessage(const std::string&, const std::string&, MsgIcon) override { ++errors; }
    void ProgressStart(int) override {}
    void ProgressPosition(int) override {}
    void ProgressEnd() override {}
    void ProcessMessages() override {}
    void StoreImage(ImageBuffer, ImageForm) override { ++stores; }
    std::optional<DateInterval> ChooseInterval(const DateTime&) override { return interval; }
    std::string ProgramFolder() const override { return "."; }
    std::optional<DateInterval> interval;
    int stores = 0, errors = 0;
};

constexpr double kByteSeconds = 10.0 / 115200.0;

void RunSession(benchmark::State& state, bool interval) {
    // 40 days of records ending 5 November 2024 13:00.
    sim::ControllerSim controller(sim::ControllerImage::Synthetic(123456, {24, 11, 5, 13}, 960));
    SimPeer peer(controller);
    SystemClock clock;
    PipeLineOpener opener(clock, /*paced=*/true);
    opener.Attach("sim:com1", peer);
    ComPortResolver resolver;
    resolver.Map(1, "sim:com1");
    DirectDispatcher dispatcher;
    TkvxComPort port({opener, resolver, clock, dispatcher});
    TkvxI7188 i7188;
    Settings settings;
    settings.port = 1;
    settings.baud = 5;
    settings.serialTimeout = 100;
    OperatingState operating(settings);
    NullHost host;
    host.interval = DateInterval{{2024, 10, 5, 0, 0, 0}, {2024, 11, 4, 0, 0, 0}};  // 31 days
    std::vector<std::uint8_t> buffer(kImageBufferSize);
    PollSession session(port, i7188, settings, operating, host, clock, buffer);
    double elapsed = 0, wire = 0, dataElapsed = 0, dataWire = 0;
    for (auto _ : state) {
        PhaseTranscript transcript(interval ? "DREADFLASH" : "GETBUF");
        port.SetTranscript(&transcript);
        const auto start = std::chrono::steady_clock::now();
        interval ? session.IntervalRead() : session.ManualPoll();
        elapsed += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        port.SetTranscript(nullptr);
        wire += static_cast<double>(transcript.bytes) * kByteSeconds;
        dataElapsed +=
            std::chrono::duration<double>(transcript.dataEnd - transcript.dataBegin).count();
        dataWire += static_cast<double>(transcript.dataBytes) * kByteSeconds;
    }
    if (host.errors != 0 || host.stores != static_cast<int>(state.iterations())) {
        state.SkipWithError("a session failed");
        return;
    }
    state.counters["wire_s"] = wire / static_cast<double>(state.iterations());
    state.counters["ratio"] = elapsed / wire;
    state.counters["data_wire_s"] = dataWire / static_cast<double>(state.iterations());
    state.counters["data_ratio"] = dataElapsed / dataWire;
}

void BM_ManualPoll(benchmark::State& state) {
    RunSession(state, false);
}
BENCHMARK(BM_ManualPoll)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5);

void BM_IntervalRead31Days(benchmark::State& state) {
    RunSession(state, true);
}
BENCHMARK(BM_IntervalRead31Days)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// ---- 200 meters for a simulated day ------------------------------------------------------

struct Meter {
    explicit Meter(int number, bool modemLink)
        : controller(sim::ControllerImage::Synthetic(static_cast<std::uint32_t>(number),
                                                     {24, 11, 5, 0}, 72)),
          modem(modemLink ? std::make_unique<sim::ModemSim>() : nullptr),
          peer(modem ? static_cast<sim::LineDevice&>(*modem) : controller) {
        if (modem) modem->Attach(&controller);
    }
    sim::ControllerSim controller;
    std::unique_ptr<sim::ModemSim> modem;
    SimPeer peer;
};

// Counts the stores per meter number.
struct CountingHost final : StandardSessionHost {
    using StandardSessionHost::StandardSessionHost;
    void StoreImage(ImageBuffer image, ImageForm form) override {
        ++stores[static_cast<int>(DeviceNumber(TimerImageOf(image, form)))];
        StandardSessionHost::StoreImage(image, form);
    }
    std::map<int, int> stores;
};

// The empty pattern database, made from the schema the program ships.
bool MakePattern(const QString& path) {
    bool ok = true;
    {
        QSqlDatabase make = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "bench-pattern");
        make.setDatabaseName(path);
        ok = make.open();
        QStringList lines;
        for (const QString& line : QString::fromUtf8(kSchemaSql).split(u'\n'))
            if (!line.trimmed().startsWith(QStringLiteral("--"))) lines << line;
        for (const QString& statement : lines.join(u'\n').split(u';'))
            if (ok && !statement.trimmed().isEmpty()) ok = QSqlQuery(make).exec(statement);
        make.close();
    }
    QSqlDatabase::removeDatabase("bench-pattern");
    return ok;
}

std::size_t PeakMemoryKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<std::size_t>(usage.ru_maxrss);
}

void BM_SimulatedDay200Meters(benchmark::State& state) {
    for (auto _ : state) {
        const DateTime start{2024, 11, 5, 0, 0, 0};
        VirtualClock clock(start);
        PipeLineOpener opener(clock, /*paced=*/true);
        ComPortResolver resolver;
        DirectDispatcher dispatcher;
        std::vector<std::unique_ptr<Meter>> meters;
        QTemporaryDir dir;
        MessageLog log(clock, dir.path());
        RecordingMessages messages;
        DatabaseConfig config;
        config.file = dir.filePath("data.db");
        config.patternFile = dir.filePath("data.dbk");
        config.backupFolder = dir.filePath("Backup");
        DeviceDatabase db(config, clock, log);
        if (!MakePattern(config.patternFile) || !db.Open().ok) {
            state.SkipWithError("no database");
            return;
        }
        int failing = 0;
        for (int i = 1; i <= 200; ++i) {
            const bool viaModem = i % 4 == 0;
            auto meter = std::make_unique<Meter>(i, viaModem);
            // Some never answer: a silent controller, a busy one, a busy telephone line.
            if (i % 20 == 7) meter->controller.Faults().silent = true;
            if (i % 25 == 3) meter->controller.Faults().statusDigit = '3';
            if (viaModem && i % 40 == 0) meter->modem->Settings().outcome = sim::DialOutcome::Busy;
            const std::string path = "sim:com" + std::to_string(i);
            resolver.Map(i, path);
            opener.Attach(path, meter->peer);
            DeviceRow row;
            row.deviceId = row.tableName = QString::asprintf("%.6d", i);
            row.port = QStringLiteral("COM%1").arg(i);
            row.baud = QStringLiteral("115200");
            row.linkType = viaModem ? QStringLiteral("MODEM") : QStringLiteral("SERIAL");
            row.phone = QStringLiteral("555%1").arg(i);
            row.queryHour = 25;
            row.queryMinute = i % 60;
            row.queryRetry = 3;
            db.AddDevice(row);
            meters.push_back(std::move(meter));
        }
        Settings settings;  // the defaults: 30 s between cycles, 500/1500 ms time-outs, 3 dials
        OperatingState operating(settings);
        CountingHost host(log, messages, db, settings, dir.path().toStdString());
        std::vector<std::uint8_t> buffer(kImageBufferSize);
        AutoPolling automatic({opener, resolver, clock, dispatcher}, dispatcher, settings,
                              operating, host, db, buffer);
        automatic.SetStartSuspended(true);

        const auto realStart = std::chrono::steady_clock::now();
        automatic.Start();
        const DateTime end = start.AddDays(1);
        int cycles = 0;
        while (clock.LocalNow() < end && automatic.Thread()->Cycle())
            if (++cycles % 20 == 0) log.ClearLog();  // as the ten-minute automatic save does
        automatic.Stop();
        const double realSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - realStart).count();

        int answering = 0, minStores = 1 << 30, total = 0, failedStored = 0, neverStored = 0;
        for (int i = 1; i <= 200; ++i) {
            Meter& m = *meters[static_cast<std::size_t>(i - 1)];
            const bool fails =
                m.controller.Faults().silent || m.controller.Faults().statusDigit != '0' ||
                (m.modem && m.modem->Settings().outcome != sim::DialOutcome::Connect);
            const int n = host.stores.count(i) ? host.stores.at(i) : 0;
            total += n;
            if (fails) {
                ++failing;
                failedStored += n;
                continue;
            }
            ++answering;
            minStores = std::min(minStores, n);
            neverStored += n == 0;
        }
        state.counters["real_s"] = realSeconds;
        state.counters["peak_rss_mb"] = static_cast<double>(PeakMemoryKb()) / 1024.0;
        state.counters["cycles"] = cycles;
        state.counters["answering"] = answering;
        state.counters["failing"] = failing;
        state.counters["stores"] = total;
        state.counters["stores_per_meter_min"] = minStores;
        state.counters["stores_per_meter_avg"] = static_cast<double>(total) / answering;
        state.counters["failing_stored"] = failedStored;
        // One meter per cycle of at least 30 s cannot serve 200 hourly meters; the choice takes
        // the first due entry in list order, so the end of the list waits longest.
        state.counters["answering_never_stored"] = neverStored;
    }
}
BENCHMARK(BM_SimulatedDay200Meters)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
