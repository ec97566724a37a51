// GETBUF of 4 blocks against the controller simulator on a paced in-process line at
// 115200 bit/s, in real time. The counter "wire_ratio" is elapsed time over the time the
// command and the 1028-byte reply need on the wire (10 bits a byte).
#include <benchmark/benchmark.h>

#include <chrono>

#include "gathor/base/platform_names.h"
#include "gathor/link/block_crc.h"
#include "gathor/link/kvx_i7188.h"
#include "gathor/link/pipe_line.h"
#include "gathor/link/tests/sim_peer.h"
#include "sim/controller/controller_sim.h"

namespace {

using gathor::testing::SimPeer;

void BM_GetBuf4BlocksPaced115200(benchmark::State& state) {
    sim::ControllerSim controller(sim::ControllerImage::Synthetic(123456, {24, 11, 5, 13}, 200));
    SimPeer peer(controller);
    gathor::SystemClock clock;
    gathor::PipeLineOpener opener(clock, /*paced=*/true);
    opener.Attach("sim:com1", peer);
    gathor::ComPortResolver resolver;
    resolver.Map(1, "sim:com1");
    gathor::DirectDispatcher dispatcher;
    gathor::TkvxComPort port({opener, resolver, clock, dispatcher});
    port.SetBaudRate(115200);
    if (!port.Open()) {
        state.SkipWithError("cannot open the simulated port");
        return;
    }
    gathor::TkvxI7188 i7188;
    i7188.SetComPort(&port);
    i7188.SetTimeout(500);
    std::vector<std::uint8_t> buffer(4 * 256 + 4);
    const double wireSeconds =
        (std::string("GETBUF 8 4\r").size() + buffer.size()) * 10.0 / 115200.0;
    double elapsed = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        i7188.ReadDataBlocks(8, 4, buffer);
        elapsed += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (i7188.LastError() != 0 || !gathor::BlockCrcMatches(buffer)) {
            state.SkipWithError("bad block");
            return;
        }
    }
    state.counters["wire_ms"] = wireSeconds * 1000;
    state.counters["wire_ratio"] = elapsed / static_cast<double>(state.iterations()) / wireSeconds;
}
BENCHMARK(BM_GetBuf4BlocksPaced115200)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30)
    ->Repetitions(5);

}  // namespace
