#include "sim/meter/meter_device.h"

#include <gtest/gtest.h>

#include "sim/meter/meter_line.h"
#include "sim/meter/meter_memory_map.h"

namespace sim {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Address(std::uint16_t a) {
    const std::uint8_t lo = a & 0xFF, hi = a >> 8;
    return {lo, hi, static_cast<std::uint8_t>(-(lo + hi))};
}

Bytes Request(std::uint8_t command, Bytes params) {
    Bytes frame;
    frame.push_back(static_cast<std::uint8_t>(params.size() + 1));
    frame.push_back(static_cast<std::uint8_t>(~(params.size() + 1)));
    frame.push_back(command);
    for (std::uint8_t p : params) frame.push_back(p);
    frame.push_back(MeterChecksum(frame.data() + 2, frame.size() - 2));
    return frame;
}

// Feeds bytes with the given ninth bit at one time; returns everything the meter sent.
Bytes Feed(MeterDevice& m, const Bytes& bytes, bool ninth, std::int64_t t = 0) {
    Bytes out;
    for (std::uint8_t b : bytes) {
        const Bytes r = m.Receive(b, ninth, t);
        out.insert(out.end(), r.begin(), r.end());
    }
    return out;
}

TEST(MeterDevice, AddressPhaseThenRequestWithNinthBit) {
    MeterDevice m(1, 0x1234);
    m.Timer()[10] = 0xAB;
    // An idle meter ignores data characters (ninth bit clear).
    EXPECT_TRUE(Feed(m, Address(0x1234), false).empty());
    EXPECT_EQ(Feed(m, Address(0x1234), true), Bytes{'p'});
    const Bytes reply = Feed(m, Request(0x03, {10, 0, 1}), false);
    EXPECT_EQ(reply, (Bytes{'p', 0xAB, static_cast<std::uint8_t>(-0xAB)}));
    // After the request the meter is idle again: a request without address phase is ignored.
    EXPECT_TRUE(Feed(m, Request(0x03, {10, 0, 1}), false).empty());
    // Another meter's address deselects.
    EXPECT_TRUE(Feed(m, Address(0x1235), true).empty());
}

TEST(MeterDevice, FramesByStateWithoutNinthBit) {
    MeterDevice m(4, 7);
    m.SetNinthBitAware(false);
    m.Flash()[0x40000] = 0x5A;
    EXPECT_TRUE(Feed(m, Address(8), false).empty());
    EXPECT_EQ(Feed(m, Address(7), false), Bytes{'p'});
    // A repeated address frame while selected is an address frame, not a request.
    EXPECT_EQ(Feed(m, Address(7), false), Bytes{'p'});
    const Bytes reply = Feed(m, Request(0x04, {0x00, 0x00, 0x04, 1}), false);
    EXPECT_EQ(reply, (Bytes{'p', 0x5A, static_cast<std::uint8_t>(-0x5A)}));
    // Identity words of types 3 and 4.
    EXPECT_EQ(Feed(m, Address(7), false), Bytes{'p'});
    EXPECT_EQ(Feed(m, Request(0xFF, {}), false), (Bytes{'p', 0x00, 0x01, 0x01, 0x00, 0xFE}));
}

TEST(MeterDevice, BadFramesAndUnknownCommandsGetNoAnswer) {
    MeterDevice m(2, 1);
    struct Case {
        const char* name;
        Bytes frame;
    };
    Bytes badSum = Request(0x04, {0, 0, 0, 1});
    badSum.back() ^= 1;
    const Case cases[] = {
        {"bad checksum", badSum},
        {"type 2 has no identity", Request(0xFF, {})},
        {"type 2 has no timer", Request(0x03, {0, 0, 1})},
        {"beyond FLASH", Request(0x04, {0xFF, 0xFF, 0x7F, 0})},
        {"write piece of 5", Request(0x13, {0, 0, 5, 1, 2, 3, 4, 5})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Feed(m, Address(1), true), Bytes{'p'});
        EXPECT_TRUE(Feed(m, c.frame, false).empty());
    }
    EXPECT_EQ(m.Counters().requests, 0);
    EXPECT_EQ(m.Counters().rejectedFrames, 5);
}

TEST(MeterDevice, PartialFrameEndsAfterAGap) {
    MeterDevice m(1, 0);
    const Bytes a = Address(0);
    m.Receive(a[0], true, 0);
    m.Receive(a[1], true, 100);
    // The third byte comes too late: the frame starts again from it.
    EXPECT_TRUE(m.Receive(a[2], true, 100 + 50000).empty());
    EXPECT_EQ(Feed(m, a, true, 200000), Bytes{'p'});
}

TEST(MeterDevice, SpeedByteWriteChangesTheSpeedAfterTheAcknowledge) {
    MeterDevice m(1, 0, 9600);
    EXPECT_EQ(m.Timer()[226], 0);
    ASSERT_EQ(Feed(m, Address(0), true), Bytes{'p'});
    EXPECT_EQ(Feed(m, Request(0x13, {226, 0, 1, 2}), false), Bytes{'p'});
    EXPECT_EQ(m.Baud(), 38400u);
    m.SetBaud(19200);
    EXPECT_EQ(m.Timer()[226], 1);
}

TEST(MeterDevice, Faults) {
    MeterDevice m(1, 0);
    m.Faults().wrongAddressAckEvery = 2;
    EXPECT_EQ(Feed(m, Address(0), true), Bytes{'p'});
    EXPECT_EQ(Feed(m, Address(0), true), Bytes{'q'});
    m.Faults() = {};
    m.Faults().badChecksumEvery = 1;
    m.Timer()[0] = 1;
    Feed(m, Address(0), true);
    EXPECT_EQ(Feed(m, Request(0x03, {0, 0, 1}), false),
              (Bytes{'p', 1, 0x00}));  // right sum is 0xFF
    m.Faults() = {};
    m.Faults().dropReplyByteEvery = 2;
    Feed(m, Address(0), true);
    EXPECT_LT(Feed(m, Request(0x03, {0, 0, 1}), false).size(), 3u);  // bytes of the reply are lost
    m.Faults() = {};
    m.Faults().silent = true;
    EXPECT_TRUE(Feed(m, Address(0), true).empty());
}

TEST(MeterLine, PacingTurnaroundSpeedAndMultiDrop) {
    MeterDevice a(1, 1), b(1, 2, 19200);
    MeterLine line;
    line.Attach(&a);
    line.Attach(&b);
    line.SetPacing(true, 11, 1000);
    line.SetHostBaud(9600);
    const std::int64_t charUs = line.CharTimeUs();
    EXPECT_EQ(charUs, 1146);
    const Bytes addr = Address(1);
    const std::int64_t end = line.Send(addr.data(), 3, true, 0);
    EXPECT_EQ(end, 3 * charUs);
    ASSERT_NE(line.Peek(), nullptr);
    EXPECT_EQ(line.Peek()->value, 'p');
    EXPECT_EQ(line.Peek()->atUs, 3 * charUs + 1000 + charUs);
    line.Pop();
    // The meter at 19200 bit/s hears nothing at 9600.
    const Bytes addr2 = Address(2);
    line.Send(addr2.data(), 3, true, end);
    EXPECT_EQ(line.Peek(), nullptr);
    line.SetHostBaud(19200);
    line.Send(addr2.data(), 3, true, 100000);
    ASSERT_NE(line.Peek(), nullptr);
    line.Purge();
    EXPECT_EQ(line.Peek(), nullptr);
}

TEST(MeterMemoryMap, BlocksOfEachType) {
    EXPECT_EQ(MeterMemoryMap::BlockBase(2, 0), 256u);
    EXPECT_EQ(MeterMemoryMap::BlockBase(3, 3), 3u * 114688);
    EXPECT_EQ(MeterMemoryMap::BlockBase(4, 1), 262144u);
    EXPECT_EQ(2048 + 880 * 128, 114688);
    EXPECT_EQ(256 + 2048 + 3566 * 128, 458752);

    MeterDevice m(3);
    std::vector<std::uint8_t> timer(2048, 0x11);
    std::vector<ArchiveSlot> records(900);  // more than the block holds
    ASSERT_TRUE(LoadBlock(m, 1, timer, records));
    EXPECT_EQ(m.Flash()[114688 + 4], 0x11);
    EXPECT_EQ(m.Flash()[4], 0xFF);  // block 0 never written: absent
    EXPECT_EQ(m.Flash()[114688 + 2048 + 879 * 128], 0x00);
    EXPECT_EQ(m.Flash()[2 * 114688], 0xFF);  // the 900th record did not spill into block 2
    EXPECT_FALSE(LoadBlock(m, 4, timer, records));
    MeterDevice one(1);
    EXPECT_FALSE(LoadBlock(one, 0, timer, records));
    EXPECT_FALSE(LoadType1Dump(one, std::vector<std::uint8_t>(100)));
}

}  // namespace
}  // namespace sim
