// Every fault of the line and of the meter, one row each, on the current-values chain of a type 1
// meter in virtual time: the chain ends with the message of the step that failed (or reads
// through a fault the protocol rides out), within the time the budgets allow, opens no document
// with wrong values, and the next read on a healed line works.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

#include "sim/meter/meter_memory_map.h"
#include "teplix/link/tests/chain_fixture.h"

namespace teplix {
namespace {

using namespace std::chrono_literals;
using testing::ChainFixture;

constexpr const char* kTypeFailed = "Ошибка определения типа устройства!";
constexpr const char* kCurrentFailed = "Ошибка чтения текущих данных!";

// The three 1000 ms waits of a type 1 current read.
constexpr auto kCurrentWaits = 3000ms;
// One address phase of a silent meter: 120 tries of a one-byte read, 50 + 5 ms each (PC mode).
constexpr auto kSilentAddressPhase = 120 * 55ms;

struct FaultRow {
    const char* name;
    std::function<void(ChainFixture&, sim::MeterDevice& rogue)> inject;
    const char* message;  // nullptr: the read rides the fault out
    std::chrono::milliseconds budget;
    bool palm = false;
};

const std::vector<FaultRow>& Rows() {
    static const std::vector<FaultRow> rows = {
        {"silence", [](ChainFixture& f, auto&) { f.meter.Faults().silent = true; }, kTypeFailed,
         kSilentAddressPhase},
        {"meter at another speed", [](ChainFixture& f, auto&) { f.meter.SetBaud(19200); },
         kTypeFailed, kSilentAddressPhase},
        {"wrong address acknowledge",
         [](ChainFixture& f, auto&) { f.meter.Faults().wrongAddressAckEvery = 1; }, kTypeFailed,
         1s},
        {"wrong request acknowledge",
         [](ChainFixture& f, auto&) { f.meter.Faults().wrongRequestAckEvery = 1; }, kTypeFailed,
         1s},
        {"every third byte lost",
         [](ChainFixture& f, auto&) { f.meter.Faults().dropReplyByteEvery = 3; }, kTypeFailed, 3s},
        {"a byte too many after every checksum",
         [](ChainFixture& f, auto&) { f.meter.Faults().extraByteEvery = 1; }, kCurrentFailed, 1s},
        {"bad checksum in every reply",
         [](ChainFixture& f, auto&) { f.meter.Faults().badChecksumEvery = 1; }, kTypeFailed, 2s},
        {"bad checksum in every second reply",
         [](ChainFixture& f, auto&) { f.meter.Faults().badChecksumEvery = 2; }, nullptr,
         kCurrentWaits + 2s},
        {"another meter answers the address as well",
         [](ChainFixture& f, sim::MeterDevice& rogue) {
             rogue.Faults().answerAnyAddress = true;
             f.line.Attach(&rogue);
         },
         kTypeFailed, 1s},
        {"the meter answers after the data reads stopped",
         [](ChainFixture& f, auto&) { f.meter.Faults().silentAfterRequests = 4; }, kCurrentFailed,
         kCurrentWaits + kSilentAddressPhase},
        // The inter-byte budget is 50 ms in PC mode and 1350 ms in Palm mode.
        {"pause of 49 ms inside a reply",
         [](ChainFixture& f, auto&) { f.meter.Faults().replyGapUs = 49'000; }, nullptr,
         kCurrentWaits + 1s},
        {"pause of 51 ms inside a reply",
         [](ChainFixture& f, auto&) { f.meter.Faults().replyGapUs = 51'000; }, kCurrentFailed,
         kCurrentWaits / 3 + 3 * 110ms},  // the probe's wait, three attempts
        {"pause of 1349 ms inside a reply, Palm mode",
         [](ChainFixture& f, auto&) { f.meter.Faults().replyGapUs = 1'349'000; }, nullptr,
         kCurrentWaits + 10s, true},
        {"pause of 1351 ms inside a reply, Palm mode",
         [](ChainFixture& f, auto&) { f.meter.Faults().replyGapUs = 1'351'000; }, kCurrentFailed,
         15s, true},
    };
    return rows;
}

CurrentRecord ExpectedRecord(const std::vector<std::uint8_t>& timer) {
    std::array<std::uint8_t, 240> blockA;
    std::copy_n(timer.begin(), 240, blockA.begin());
    std::copy_n(timer.begin() + 354, 6, blockA.begin() + 225);
    return DecodeCurrent(blockA, std::span<const std::uint8_t, 96>(timer.data() + 1792, 96));
}

TEST(FaultMatrix, EveryFaultEndsWithItsMessageInItsBudgetAndTheNextReadWorks) {
    for (const FaultRow& row : Rows()) {
        SCOPED_TRACE(row.name);
        ChainFixture f;
        sim::MeterDevice rogue(1, 9);
        std::vector<std::uint8_t> timer = testing::TimerImage(0x42);
        for (std::size_t i = 1; i < 240; ++i) timer[i] = static_cast<std::uint8_t>(i * 3);
        sim::LoadType1(f.meter, timer, {});
        if (row.palm) {
            f.port.SetPalmMode(true);
            f.commands.OpenSelectedPort(1);
        }
        row.inject(f, rogue);

        const auto started = f.clock.Now();
        f.chains.ReadCurrent();
        f.chains.RunUntilIdle();
        const auto took =
            std::chrono::duration_cast<std::chrono::milliseconds>(f.clock.Now() - started);
        EXPECT_LE(took, row.budget);
        if (row.message) {
            EXPECT_EQ(f.Texts(), std::vector<std::string>{row.message});
            EXPECT_TRUE(f.ui.current.empty());
        } else {
            EXPECT_TRUE(f.Texts().empty());
            ASSERT_EQ(f.ui.current.size(), 1u);
            EXPECT_EQ(f.ui.current[0].bytes, ExpectedRecord(timer).bytes);
        }
        EXPECT_FALSE(f.chains.Busy());

        // The line heals; the next read, on a port opened again, gets the meter's values.
        f.meter.Faults() = {};
        f.meter.SetBaud(9600);
        rogue.Faults().silent = true;
        f.messages.shown.clear();
        f.ui.current.clear();
        f.commands.OpenSelectedPort(1);
        f.chains.ReadCurrent();
        f.chains.RunUntilIdle();
        EXPECT_TRUE(f.Texts().empty());
        ASSERT_EQ(f.ui.current.size(), 1u);
        EXPECT_EQ(f.ui.current[0].bytes, ExpectedRecord(timer).bytes);
    }
}

}  // namespace
}  // namespace teplix
