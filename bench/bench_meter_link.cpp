// The link against the meter simulator on a line that paces characters at 38400 bit/s
// (11 bits each) and answers after a fixed turn-around. The wire time of a run follows from
// the bytes of each request; "virtual_over_wire" is the line time the link took over that wire
// time (1.0: no waits of its own), "cpu_over_wire" the real time the link and the simulator
// spent per wire second (the link's own overhead).
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <chrono>
#include <thread>

#include "sim/meter/meter_device.h"
#include "sim/meter/meter_line.h"
#include "sim/meter/meter_memory_map.h"
#include "teplix/link/exchange_job.h"
#include "teplix/link/meter_port.h"
#include "teplix/link/tests/sim_meter_line.h"

namespace {

using namespace teplix;

constexpr std::uint32_t kBaud = 38400;
constexpr std::int64_t kTurnaroundUs = 1000;

struct PacedLink {
    explicit PacedLink(int type) : meter(type, 1, kBaud), opener(line, clock), port(opener) {
        line.Attach(&meter);
        line.SetPacing(true, 11, kTurnaroundUs);
        port.SetNetworkAddress(1);
        port.Open(1, kBaud, CMeterPort::kQueueSize);
        opener.last->recordWrites = false;
        job.window = &queue;
        job.port = &port;
        job.lock = &lock;
        job.clock = &clock;
        job.current = &current;
        job.records = &records;
        job.outputDir = dir.path().toStdString();
    }
    // Wire time of one read request: address frame, 'p', request frame, 'p', data, checksum.
    double WireUs(std::size_t frameBytes, std::size_t dataBytes) const {
        return static_cast<double>((3 + 1 + frameBytes + 1 + dataBytes + 1) * line.CharTimeUs() +
                                   2 * kTurnaroundUs);
    }
    void Run(WorkerProc proc) {
        std::thread worker(proc, std::ref(job));
        worker.join();
        queue.Clear();
    }

    VirtualClock clock;
    sim::MeterDevice meter;
    sim::MeterLine line;
    testing::SimLineOpener opener;
    CMeterPort port;
    QTemporaryDir dir;
    MessageQueue queue;
    std::mutex lock;
    ExchangeJob job;
    CurrentRecord current;
    std::vector<StatRecord> records;
};

void Report(benchmark::State& state, double wireUs, double virtualUs, double realUs) {
    state.counters["wire_s"] = wireUs / 1e6;
    state.counters["virtual_over_wire"] = virtualUs / wireUs;
    state.counters["cpu_over_wire"] = realUs / static_cast<double>(state.iterations()) / wireUs;
}

double ElapsedUs(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - since)
        .count();
}

void BM_FullMemoryDump(benchmark::State& state) {
    PacedLink link(1);
    const double wireUs = 2048 * link.WireUs(8, 256) + 8 * link.WireUs(7, 256);
    double virtualUs = 0, realUs = 0;
    for (auto _ : state) {
        const std::int64_t start = link.opener.last->NowUs();
        const auto realStart = std::chrono::steady_clock::now();
        link.Run(DumpMemoryJob);
        realUs += ElapsedUs(realStart);
        virtualUs = static_cast<double>(link.opener.last->NowUs() - start);
    }
    Report(state, wireUs, virtualUs, realUs);
}
BENCHMARK(BM_FullMemoryDump)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FullType4ArchiveRead(benchmark::State& state) {
    PacedLink link(4);
    std::vector<sim::ArchiveSlot> records(2032);
    for (std::size_t i = 0; i < records.size(); ++i) {
        records[i].fill(static_cast<std::uint8_t>(i));
        records[i][0] = static_cast<std::uint8_t>(((i % 24) / 10) << 4 | (i % 24) % 10);
        records[i][1] = 0x01;
        records[i][2] = 0x02;
        records[i][3] = 0x24;
    }
    std::vector<std::uint8_t> timer(2048, 0);
    timer[1839] = 2;
    sim::LoadBlock(link.meter, 0, timer, records);
    link.records.resize(2034);
    // 2032 records, the count byte, then both timer records in one request.
    const double wireUs = 2032 * link.WireUs(8, 128) + link.WireUs(8, 1) + link.WireUs(8, 256);
    double virtualUs = 0, realUs = 0;
    for (auto _ : state) {
        link.job.meterType = MeterType::Type4;
        link.job.number = 0;
        const std::int64_t start = link.opener.last->NowUs();
        const auto realStart = std::chrono::steady_clock::now();
        link.Run(ReadArchiveJob);
        realUs += ElapsedUs(realStart);
        virtualUs = static_cast<double>(link.opener.last->NowUs() - start);
        if (link.job.number != 2034) state.SkipWithError("archive read incomplete");
    }
    Report(state, wireUs, virtualUs, realUs);
}
BENCHMARK(BM_FullType4ArchiveRead)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
