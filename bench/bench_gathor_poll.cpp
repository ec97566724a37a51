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
//
// BM_Day200MetersOn8Ports/workers:0 and /workers:1: the same 200 meters on 8 ports (the last two
// with a modem each, dialling the quarter reached by modem) for one day of virtual time, polled
// by the one thread and by one worker per port, both on real threads with their hand-overs on
// this program's main thread. Each thread lives its own virtual day, as workers do whose waits
// overlap. "slots_min" is the fewest hourly slots (of 24) in which an answering meter was
// stored, "meters_23_slots" how many answering meters were stored in at least 23.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <thread>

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

// Meter i of the day's 200, with the faults of some that never answer: a silent controller, a
// busy one, a busy telephone line.
std::unique_ptr<Meter> DayMeter(int i, bool viaModem) {
    auto meter = std::make_unique<Meter>(i, viaModem);
    if (i % 20 == 7) meter->controller.Faults().silent = true;
    if (i % 25 == 3) meter->controller.Faults().statusDigit = '3';
    if (viaModem && i % 40 == 0) meter->modem->Settings().outcome = sim::DialOutcome::Busy;
    return meter;
}

bool NeverAnswers(Meter& m) {
    return m.controller.Faults().silent || m.controller.Faults().statusDigit != '0' ||
           (m.modem && m.modem->Settings().outcome != sim::DialOutcome::Connect);
}

// Its row in the device list: hourly at minute i % 60, three attempts a slot.
DeviceRow DayMeterRow(int i, int port, bool viaModem) {
    DeviceRow row;
    row.deviceId = row.tableName = QString::asprintf("%.6d", i);
    row.port = QStringLiteral("COM%1").arg(port);
    row.baud = QStringLiteral("115200");
    row.linkType = viaModem ? QStringLiteral("MODEM") : QStringLiteral("SERIAL");
    row.phone = QStringLiteral("555%1").arg(i);
    row.queryHour = 25;
    row.queryMinute = i % 60;
    row.queryRetry = 3;
    return row;
}

// A SQLite database of the day in a folder of its own, made from the schema the program ships.
struct DayDatabase {
    explicit DayDatabase(Clock& clock) : log(clock, dir.path()), db(Config(dir), clock, log) {}
    static DatabaseConfig Config(const QTemporaryDir& dir) {
        DatabaseConfig config;
        config.file = dir.filePath("data.db");
        config.patternFile = dir.filePath("data.dbk");
        config.backupFolder = dir.filePath("Backup");
        return config;
    }
    bool Open() { return MakePattern(dir.filePath("data.dbk")) && db.Open().ok; }
    std::string Folder() const { return dir.path().toStdString(); }

    QTemporaryDir dir;
    MessageLog log;
    RecordingMessages messages;
    DeviceDatabase db;
};

// Starts a new peak of the resident memory (Linux keeps it per process); false where the
// kernel does not let us, and then the peak is the process's since its start.
bool ResetPeakMemory() {
    std::ofstream clear("/proc/self/clear_refs");
    return static_cast<bool>(clear << "5");
}

std::size_t PeakMemoryKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stoul(line.substr(6));
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<std::size_t>(usage.ru_maxrss);
}

void BM_SimulatedDay200Meters(benchmark::State& state) {
    for (auto _ : state) {
        ResetPeakMemory();
        const DateTime start{2024, 11, 5, 0, 0, 0};
        VirtualClock clock(start);
        PipeLineOpener opener(clock, /*paced=*/true);
        ComPortResolver resolver;
        DirectDispatcher dispatcher;
        std::vector<std::unique_ptr<Meter>> meters;
        DayDatabase store(clock);
        if (!store.Open()) {
            state.SkipWithError("no database");
            return;
        }
        int failing = 0;
        for (int i = 1; i <= 200; ++i) {
            const bool viaModem = i % 4 == 0;
            auto meter = DayMeter(i, viaModem);
            const std::string path = "sim:com" + std::to_string(i);
            resolver.Map(i, path);
            opener.Attach(path, meter->peer);
            store.db.AddDevice(DayMeterRow(i, i, viaModem));
            meters.push_back(std::move(meter));
        }
        Settings settings;  // the defaults: 30 s between cycles, 500/1500 ms time-outs, 3 dials
        OperatingState operating(settings);
        CountingHost host(store.log, store.messages, store.db, settings, store.Folder());
        std::vector<std::uint8_t> buffer(kImageBufferSize);
        AutoPolling automatic({opener, resolver, clock, dispatcher}, dispatcher, settings,
                              operating, host, store.db, buffer);
        automatic.SetStartSuspended(true);

        const auto realStart = std::chrono::steady_clock::now();
        automatic.Start();
        const DateTime end = start.AddDays(1);
        int cycles = 0;
        while (clock.LocalNow() < end && automatic.Thread()->Cycle())
            if (++cycles % 20 == 0) store.log.ClearLog();  // as the ten-minute automatic save does
        automatic.Stop();
        const double realSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - realStart).count();

        int answering = 0, minStores = 1 << 30, total = 0, failedStored = 0, neverStored = 0;
        for (int i = 1; i <= 200; ++i) {
            const bool fails = NeverAnswers(*meters[static_cast<std::size_t>(i - 1)]);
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

// ---- 200 meters on 8 ports, one thread or one worker per port --------------------------------

namespace {

// Virtual time of its own for every thread: a thread's waits move its time alone. The main
// thread takes over the time of the worker whose hand-over it runs.
class ThreadTimeClock final : public Clock {
  public:
    explicit ThreadTimeClock(DateTime start) : start_(start) {}

    Duration Now() const override { return Duration(Own().load()); }
    void Sleep(Duration duration) override {
        if (duration.count() > 0) Own().fetch_add(duration.count());
    }
    DateTime LocalNow() const override {
        return start_.AddSeconds(std::chrono::duration_cast<std::chrono::seconds>(Now()).count());
    }
    void SetThreadTime(Duration time) { Own().store(time.count()); }
    // The least time of the other threads that have kept time (zero before any has).
    Duration SlowestOther() const {
        std::lock_guard lock(mutex_);
        std::optional<std::int64_t> slowest;
        for (const auto& [id, time] : times_)
            if (id != std::this_thread::get_id())
                slowest = std::min(slowest.value_or(time->load()), time->load());
        return Duration(slowest.value_or(0));
    }

  private:
    std::atomic<std::int64_t>& Own() const {
        // A clock made later may sit where an old one was: the cache goes by the clock's number.
        thread_local std::uint64_t cachedFor = 0;
        thread_local std::atomic<std::int64_t>* cached = nullptr;
        if (cachedFor != number_) {
            std::lock_guard lock(mutex_);
            auto& slot = times_[std::this_thread::get_id()];
            if (!slot) slot = std::make_unique<std::atomic<std::int64_t>>(0);
            cachedFor = number_;
            cached = slot.get();
        }
        return *cached;
    }

    static inline std::atomic<std::uint64_t> made_{0};
    const std::uint64_t number_ = ++made_;
    DateTime start_;
    mutable std::mutex mutex_;
    mutable std::map<std::thread::id, std::unique_ptr<std::atomic<std::int64_t>>> times_;
};

// Runs a hand-over at the time of the thread that asked for it.
class TimedDispatcher final : public UiDispatcher {
  public:
    TimedDispatcher(UiDispatcher& inner, ThreadTimeClock& clock) : inner_(inner), clock_(clock) {}
    bool RunSync(const std::function<void()>& fn, const std::atomic<bool>& cancel) override {
        const Clock::Duration asked = clock_.Now();
        return inner_.RunSync(
            [&] {
                clock_.SetThreadTime(asked);
                fn();
            },
            cancel);
    }

  private:
    UiDispatcher& inner_;
    ThreadTimeClock& clock_;
};

// The line of one port: it reaches the meter whose poll was announced last, as a line
// switch would.
class SwitchPeer final : public LinePeer {
  public:
    void Select(LinePeer* peer) { selected_ = peer; }
    void Receive(const std::uint8_t* data, std::size_t size, std::int64_t nowUs) override {
        if (selected_) selected_->Receive(data, size, nowUs);
    }
    void TakeOutput(std::int64_t nowUs, std::vector<std::uint8_t>& out) override {
        if (selected_) selected_->TakeOutput(nowUs, out);
    }
    std::optional<std::int64_t> NextEventTime() const override {
        return selected_ ? selected_->NextEventTime() : std::nullopt;
    }

  private:
    LinePeer* selected_ = nullptr;
};

constexpr int kPorts = 8;
constexpr int kModemPorts = 2;  // the last two

int PortOfMeter(int meter) {
    return (meter - 1) % kPorts + 1;
}

// Turns each announced poll into the switch of its port, and counts the hourly slots of the
// day in which every meter was stored: a store serves the slot its task was due in (a poll due
// at 10:59 that ends at 11:00 serves the slot of 10 o'clock).
struct SlotHost final : StandardSessionHost {
    SlotHost(MessageLog& log, Messages& messages, DeviceDatabase& db, const Settings& settings,
             std::string folder, DateTime start, std::vector<SwitchPeer>& switches,
             std::vector<std::unique_ptr<Meter>>& meters)
        : StandardSessionHost(log, messages, db, settings, std::move(folder)),
          start_(start),
          switches_(switches),
          meters_(meters) {}
    void LogLine(const std::string& text) override {
        static const QRegularExpression polled(QStringLiteral("Опрос прибора №(\\d+)\\.\\.\\."));
        const auto m = polled.match(QString::fromStdString(text));
        if (m.hasMatch()) {
            const int meter = m.captured(1).toInt();
            switches_[static_cast<std::size_t>(PortOfMeter(meter) - 1)].Select(
                &meters_[static_cast<std::size_t>(meter - 1)]->peer);
        }
        StandardSessionHost::LogLine(text);
    }
    // The polling thread waits for this hand-over: its task may be read.
    void StoreImage(ImageBuffer image, ImageForm form) override {
        const int meter = static_cast<int>(DeviceNumber(TimerImageOf(image, form)));
        const PollTask& task = automatic->Table().Task(meter);  // the list is in number order
        const auto hour = (task.NextQuery.ToSerialSeconds() - start_.ToSerialSeconds()) / 3600;
        if (hour < 24) storedHours[meter].insert(hour);
        StandardSessionHost::StoreImage(image, form);
    }
    const AutoPolling* automatic = nullptr;
    std::map<int, std::set<long>> storedHours;  // by meter number

  private:
    DateTime start_;
    std::vector<SwitchPeer>& switches_;
    std::vector<std::unique_ptr<Meter>>& meters_;
};

QCoreApplication& Application() {
    static int argc = 1;
    static char name[] = "bench_gathor_poll";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

}  // namespace

void BM_Day200MetersOn8Ports(benchmark::State& state) {
    const bool workers = state.range(0) != 0;
    Application();
    for (auto _ : state) {
        ResetPeakMemory();
        const DateTime start{2024, 11, 5, 0, 0, 0};
        ThreadTimeClock clock(start);
        PipeLineOpener opener(clock, /*paced=*/true);
        ComPortResolver resolver;
        std::vector<SwitchPeer> switches(kPorts);
        for (int port = 1; port <= kPorts; ++port) {
            const std::string path = "sim:com" + std::to_string(port);
            resolver.Map(port, path);
            opener.Attach(path, switches[static_cast<std::size_t>(port - 1)]);
        }
        DayDatabase store(clock);
        if (!store.Open()) {
            state.SkipWithError("no database");
            return;
        }
        std::vector<std::unique_ptr<Meter>> meters;
        for (int i = 1; i <= 200; ++i) {
            const int port = PortOfMeter(i);
            const bool viaModem = port > kPorts - kModemPorts;
            meters.push_back(DayMeter(i, viaModem));
            store.db.AddDevice(DayMeterRow(i, port, viaModem));
        }
        Settings settings;  // the defaults: 30 s between cycles, 500/1500 ms time-outs, 3 dials
        settings.portWorkers = workers;
        OperatingState operating(settings);
        SlotHost host(store.log, store.messages, store.db, settings, store.Folder(), start,
                      switches, meters);
        QtUiDispatcher application;
        TimedDispatcher dispatcher(application, clock);
        DirectDispatcher portEvents;  // the ports' receive threads are never used
        std::vector<std::uint8_t> buffer(kImageBufferSize);
        AutoPolling automatic({opener, resolver, clock, portEvents}, dispatcher, settings,
                              operating, host, store.db, buffer);
        host.automatic = &automatic;

        const auto realStart = std::chrono::steady_clock::now();
        automatic.Start();
        const auto day = std::chrono::hours(24);
        while (automatic.Running() && clock.SlowestOther() < day) {
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
            if (store.log.Lines().size() > 5000)
                store.log.ClearLog();  // as the automatic save does
        }
        const int threads = static_cast<int>(automatic.Threads().size());
        automatic.Stop();
        const double realSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - realStart).count();

        int answering = 0, failing = 0, slotsMin = 24, with23 = 0, failedStored = 0;
        long slotsTotal = 0;
        for (int i = 1; i <= 200; ++i) {
            const bool fails = NeverAnswers(*meters[static_cast<std::size_t>(i - 1)]);
            const int n =
                host.storedHours.count(i) ? static_cast<int>(host.storedHours.at(i).size()) : 0;
            if (fails) {
                ++failing;
                failedStored += n;
                continue;
            }
            ++answering;
            slotsTotal += n;
            slotsMin = std::min(slotsMin, n);
            with23 += n >= 23;
        }
        state.counters["threads"] = threads;
        state.counters["real_s"] = realSeconds;
        state.counters["peak_rss_mb"] = static_cast<double>(PeakMemoryKb()) / 1024.0;
        state.counters["answering"] = answering;
        state.counters["failing"] = failing;
        state.counters["slots_min"] = slotsMin;
        state.counters["slots_avg"] = static_cast<double>(slotsTotal) / answering;
        state.counters["meters_23_slots"] = with23;
        state.counters["failing_stored"] = failedStored;
    }
}
BENCHMARK(BM_Day200MetersOn8Ports)
    ->ArgName("workers")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
