#include "teplix/link/meter_port.h"

#include <gtest/gtest.h>

#include <numeric>
#include <sstream>

#include "sim/meter/meter_memory_map.h"
#include "teplix/link/line_transcript.h"
#include "teplix/link/meter_frame.h"
#include "teplix/link/meter_protocol.h"
#include "teplix/link/tests/link_fixture.h"

namespace teplix {
namespace {

using testing::LinkFixture;
using Bytes = std::vector<std::uint8_t>;

TEST(MeterFrame, ChecksumAndFrames) {
    const std::uint8_t identity = 0xFF;
    EXPECT_EQ(Checksum(&identity, 1), 0x01);
    EXPECT_EQ(Checksum(nullptr, 0), 0x00);

    struct Case {
        std::uint8_t command;
        Bytes params, frame;
    };
    const Case cases[] = {
        {0x03, {0x00, 0x07, 0x00}, {4, 0xFB, 0x03, 0x00, 0x07, 0x00, 0xF6}},
        {0xFF, {}, {1, 0xFE, 0xFF, 0x01}},
        {0x13,
         {0xE2, 0x00, 0x01, 0x02},
         {5, 0xFA, 0x13, 0xE2, 0x00, 0x01, 0x02,
          static_cast<std::uint8_t>(-(0x13 + 0xE2 + 1 + 2))}},
    };
    for (const Case& c : cases) EXPECT_EQ(BuildRequestFrame(c.command, c.params), c.frame);

    EXPECT_EQ(BuildAddressFrame(0x1234),
              (Bytes{0x34, 0x12, static_cast<std::uint8_t>(-(0x34 + 0x12))}));
    EXPECT_EQ(BuildAddressFrame(0), (Bytes{0, 0, 0}));
}

TEST(MeterPort, OpenAppliesLineSettingsAndBudgetsOfTheAddressingMode) {
    for (const bool palm : {false, true}) {
        LinkFixture f(1, 5, 19200);
        f.port.SetPalmMode(palm);
        ASSERT_TRUE(f.Open(19200));
        EXPECT_TRUE(f.port.IsOpen());
        EXPECT_EQ(f.port.PortNumber(), 1);
        EXPECT_EQ(f.Line().Settings().baud, 19200u);
        EXPECT_EQ(f.Line().Settings().parity, Parity::Space);
        EXPECT_EQ(f.Line().Settings().dataBits, 8);
        EXPECT_FALSE(f.Line().Settings().rtsOn);
        EXPECT_FALSE(f.Line().Settings().dtrOn);
        const std::uint32_t base = palm ? 1350 : 50;
        EXPECT_EQ(f.Line().Timeouts(), (LineTimeouts{base, 5, base, 5, base}));

        // After an address phase PC mode returns to space parity; Palm mode stays at mark.
        ASSERT_TRUE(f.port.SelectDevice());
        EXPECT_EQ(f.Line().Settings().parity, palm ? Parity::Mark : Parity::Space);
        // Opening again starts at space parity in both modes.
        ASSERT_TRUE(f.Open(19200));
        EXPECT_EQ(f.Line().Settings().parity, Parity::Space);
    }
}

TEST(MeterPort, FailedOpenAndClosedPortRefuseEverything) {
    LinkFixture f;
    f.opener.missingPort = 9;
    EXPECT_FALSE(f.port.Open(9, 9600, 1000));
    EXPECT_FALSE(f.port.IsOpen());
    EXPECT_EQ(f.port.PortNumber(), 9);

    f.opener.acceptSettings = false;
    EXPECT_FALSE(f.port.Open(2, 9600, 1000));
    EXPECT_FALSE(f.port.IsOpen());

    std::uint8_t b[4];
    EXPECT_FALSE(f.port.Read(b, 1));
    EXPECT_FALSE(f.port.Write(b, 1));
    EXPECT_FALSE(f.port.SetBaud(19200));
    EXPECT_FALSE(f.port.SelectDevice());
    EXPECT_FALSE(f.port.ReadFlash(b, 0, 1));
    f.port.Close();  // closing a closed port does nothing
}

// A read cut short (the program killed, Ctrl-C) leaves the meter's reply on the line; the next
// open must not take those bytes for the answers of its own requests.
TEST(MeterPort, OpenDiscardsTheRestOfAnInterruptedReply) {
    LinkFixture f;
    ASSERT_TRUE(f.Open());
    ASSERT_TRUE(f.port.SelectDevice());
    const Bytes request = BuildRequestFrame(meter_cmd::kReadFlash, {0, 0, 0, 0});
    ASSERT_TRUE(f.port.SendRequest(request.data(), request.size()));
    f.port.Close();  // 256 data bytes and the checksum still on their way

    ASSERT_TRUE(f.Open());
    std::uint8_t b[16];
    EXPECT_TRUE(f.port.ReadFlash(b, 0, sizeof b));
    EXPECT_EQ(IdentifyDevice(f.port), MeterType::Type1);
}

TEST(MeterPort, SetBaudKeepsTheSpeedEvenWhenTheDriverRefuses) {
    LinkFixture f;
    ASSERT_TRUE(f.Open());
    f.Line().acceptSettings = false;
    EXPECT_FALSE(f.port.SetBaud(57600));
    EXPECT_EQ(f.port.Speed(), 57600u);
}

TEST(MeterProtocol, SilentMeterCostsTheFull120TriesOnce) {
    LinkFixture f;
    f.meter.Faults().silent = true;
    ASSERT_TRUE(f.Open());
    std::uint8_t b[16];
    const auto before = f.clock.Now();
    EXPECT_FALSE(f.port.ReadTimer(b, 0, 16));
    EXPECT_EQ(f.AddressWrites(), CMeterPort::kAddressTries);
    EXPECT_TRUE(f.TakeRequests().empty());
    // One try is a write and a one-byte read of 50 + 5 ms.
    EXPECT_EQ(f.clock.Now() - before, Clock::Millis(120 * 55));
}

TEST(MeterProtocol, WrongAddressAckFailsAtOnce) {
    LinkFixture f;
    f.meter.Faults().wrongAddressAckEvery = 1;
    ASSERT_TRUE(f.Open());
    std::uint8_t b[4];
    EXPECT_FALSE(f.port.ReadFlash(b, 0, 4));
    EXPECT_EQ(f.AddressWrites(), 1);
    EXPECT_TRUE(f.TakeRequests().empty());
}

TEST(MeterProtocol, AnotherAddressIsNotAnswered) {
    LinkFixture f;
    f.port.SetNetworkAddress(6);
    ASSERT_TRUE(f.Open());
    std::uint8_t b;
    EXPECT_FALSE(f.port.ReadFlash(&b, 0, 1));
    EXPECT_EQ(f.AddressWrites(), 120);

    // A meter that answers every address is heard although another one was meant.
    f.meter.Faults().answerAnyAddress = true;
    EXPECT_TRUE(f.port.ReadFlash(&b, 0, 1));
}

TEST(MeterProtocol, AttemptsPerCommand) {
    // The meter counts its data replies from 1; a read made first spends reply 1.
    struct Case {
        const char* name;
        int badEvery;  // bad checksum on every n-th reply
        bool warmUp;   // spend reply 1 before the read under test
        bool headers;  // the sector header request makes one attempt only
        bool ok;
        int requests;
    };
    const Case cases[] = {
        {"every reply bad", 1, false, false, false, 3},
        {"reply 2 bad, reply 3 good", 2, true, false, true, 2},
        {"headers, reply bad", 1, false, true, false, 1},
        {"headers, good", 0, false, true, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinkFixture f;
        f.meter.Faults().badChecksumEvery = c.badEvery;
        ASSERT_TRUE(f.Open());
        std::uint8_t b[256];
        if (c.warmUp) {
            ASSERT_TRUE(f.port.ReadTimer(b, 0, 8));
            f.TakeRequests();
        }
        const bool ok = c.headers ? f.port.ReadSectorHeaders(b, 0) : f.port.ReadTimer(b, 0, 8);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(static_cast<int>(f.TakeRequests().size()), c.requests);
    }
}

TEST(MeterProtocol, MissingRequestAckIsRetriedWithAFreshAddressPhase) {
    LinkFixture f;
    f.meter.Faults().wrongRequestAckEvery = 2;
    ASSERT_TRUE(f.Open());
    std::uint8_t b[4];
    ASSERT_TRUE(f.port.ReadFlash(b, 0, 4));  // ack 1 fine
    f.TakeRequests();
    ASSERT_TRUE(f.port.ReadFlash(b, 0, 4));  // ack 2 wrong, ack 3 fine
    EXPECT_EQ(f.AddressWrites(), 2);         // each attempt has its own address phase
    EXPECT_EQ(f.TakeRequests().size(), 2u);
}

TEST(MeterProtocol, LostBytesNeverYieldData) {
    LinkFixture f;
    f.meter.Faults().dropReplyByteEvery = 3;  // every reply loses bytes
    ASSERT_TRUE(f.Open());
    std::uint8_t b[64];
    EXPECT_FALSE(f.port.ReadFlash(b, 0, 64));
}

TEST(MeterProtocol, ReadsAreSplitInto256BytePieces) {
    struct Case {
        std::size_t count;
        std::vector<std::pair<std::uint16_t, std::uint8_t>> pieces;  // address, count byte
    };
    const Case cases[] = {
        {240, {{0x0500, 240}}},
        {256, {{0x0500, 0}}},
        {300, {{0x0500, 0}, {0x0600, 44}}},
        {512, {{0x0500, 0}, {0x0600, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        LinkFixture f;
        std::iota(f.meter.Timer().begin(), f.meter.Timer().end(), 0);
        ASSERT_TRUE(f.Open());
        std::vector<std::uint8_t> buffer(c.count);
        ASSERT_TRUE(f.port.ReadTimer(buffer.data(), 0x0500, c.count));
        const auto requests = f.TakeRequests();
        ASSERT_EQ(requests.size(), c.pieces.size());
        for (std::size_t i = 0; i < requests.size(); ++i) {
            EXPECT_EQ(requests[i],
                      BuildRequestFrame(0x03, {static_cast<std::uint8_t>(c.pieces[i].first),
                                               static_cast<std::uint8_t>(c.pieces[i].first >> 8),
                                               c.pieces[i].second}));
        }
        EXPECT_TRUE(std::equal(buffer.begin(), buffer.end(), f.meter.Timer().begin() + 0x0500));
    }
}

TEST(MeterProtocol, FlashAddressesHaveThreeBytes) {
    LinkFixture f(4);
    f.meter.Flash()[0x40000 + 300] = 0x5A;
    ASSERT_TRUE(f.Open());
    std::vector<std::uint8_t> buffer(301);
    ASSERT_TRUE(f.port.ReadFlash(buffer.data(), 0x40000, 301));
    EXPECT_EQ(buffer[300], 0x5A);
    const auto requests = f.TakeRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1], BuildRequestFrame(0x04, {0x00, 0x01, 0x04, 45}));
    EXPECT_FALSE(f.port.ReadFlash(buffer.data(), 0, 0));  // nothing to ask for
}

TEST(MeterProtocol, WritesAreSplitIntoFourBytePieces) {
    LinkFixture f;
    ASSERT_TRUE(f.Open());
    const std::uint8_t data[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    ASSERT_TRUE(f.port.WriteTimer(data, 0x0100, 9));
    const auto requests = f.TakeRequests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0], BuildRequestFrame(0x13, {0x00, 0x01, 4, 1, 2, 3, 4}));
    EXPECT_EQ(requests[1], BuildRequestFrame(0x13, {0x04, 0x01, 4, 5, 6, 7, 8}));
    EXPECT_EQ(requests[2], BuildRequestFrame(0x13, {0x08, 0x01, 1, 9}));
    EXPECT_TRUE(std::equal(data, data + 9, f.meter.Timer().begin() + 0x100));

    // The speed code: 5, 0xFA, 0x13, 0xE2, 0x00, 0x01, data, checksum.
    const std::uint8_t code = 2;
    ASSERT_TRUE(f.port.WriteTimer(&code, meter_map::kSpeedCode, 1));
    EXPECT_EQ(f.TakeRequests().at(0), (Bytes{5, 0xFA, 0x13, 0xE2, 0x00, 0x01, 0x02, 0x08}));

    EXPECT_FALSE(f.port.WriteTimer(data, 0, 0));
    EXPECT_FALSE(f.port.WriteArea2(data, 0, 0));
    EXPECT_TRUE(f.TakeRequests().empty());
    EXPECT_EQ(f.AddressWrites(), 0);
}

TEST(MeterProtocol, AreaReadsTakeOneRequestOf1To255Bytes) {
    LinkFixture f;
    f.meter.Area2()[3] = 0x42;
    f.meter.Area1()[7] = 0x17;
    ASSERT_TRUE(f.Open());
    std::uint8_t b[256];
    ASSERT_TRUE(f.port.ReadArea2(b, 3, 1));
    EXPECT_EQ(b[0], 0x42);
    ASSERT_TRUE(f.port.ReadArea1(b, 7, 1));
    EXPECT_EQ(b[0], 0x17);
    EXPECT_FALSE(f.port.ReadArea2(b, 0, 0));
    EXPECT_FALSE(f.port.ReadArea2(b, 0, 256));
    const std::uint8_t w[2] = {9, 8};
    ASSERT_TRUE(f.port.WriteArea1(w, 0x10, 2));
    ASSERT_TRUE(f.port.WriteArea2(w, 0x20, 2));
    EXPECT_EQ(f.meter.Area1()[0x11], 8);
    EXPECT_EQ(f.meter.Area2()[0x20], 9);
}

TEST(MeterProtocol, IdentificationWords) {
    struct Case {
        int simType;
        std::optional<std::uint32_t> word;
        MeterType expected;
    };
    const Case cases[] = {
        {1, std::nullopt, MeterType::Type1}, {2, std::nullopt, MeterType::Type2},
        {3, std::nullopt, MeterType::Type3}, {4, std::nullopt, MeterType::Type4},
        {3, 0x00010001u, MeterType::None},   {4, 0x00000100u, MeterType::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.simType);
        LinkFixture f(c.simType);
        f.meter.Faults().identityWord = c.word;
        ASSERT_TRUE(f.Open());
        EXPECT_EQ(IdentifyDevice(f.port), c.expected);
    }
    LinkFixture none;
    none.meter.Faults().silent = true;
    ASSERT_TRUE(none.Open());
    EXPECT_EQ(IdentifyDevice(none.port), MeterType::None);
}

TEST(MeterProtocol, SpeedCodes) {
    EXPECT_EQ(SpeedCode(9600), 0);
    EXPECT_EQ(SpeedCode(19200), 1);
    EXPECT_EQ(SpeedCode(38400), 2);
    EXPECT_EQ(SpeedCode(57600), 0);
}

TEST(MeterProtocol, MeterAtAnotherSpeedIsSilent) {
    LinkFixture f(1, 5, 19200);
    ASSERT_TRUE(f.Open(9600));
    std::uint8_t b;
    EXPECT_FALSE(f.port.ReadFlash(&b, 0, 1));
    ASSERT_TRUE(f.port.SetBaud(19200));
    EXPECT_TRUE(f.port.ReadFlash(&b, 0, 1));
}

}  // namespace
}  // namespace teplix

namespace teplix {
namespace {

TEST(MeterPort, PalmModeReadsWithMarkParityThroughout) {
    testing::LinkFixture f(4);
    f.meter.Flash()[7] = 0x77;
    f.port.SetPalmMode(true);
    ASSERT_TRUE(f.Open());
    std::uint8_t b[8];
    ASSERT_TRUE(f.port.ReadFlash(b, 0, 8));
    EXPECT_EQ(b[7], 0x77);
    for (const auto& w : f.Line().writes) EXPECT_EQ(w.parity, Parity::Mark);
}

TEST(MeterPort, TranscriptSeesEveryByte) {
    testing::LinkFixture f;
    f.meter.Timer()[0] = 0x42;
    ASSERT_TRUE(f.Open());
    std::ostringstream out;
    HexTranscript transcript(out, f.clock);
    f.port.SetTranscript(&transcript);
    std::uint8_t b;
    ASSERT_TRUE(f.port.ReadTimer(&b, 0, 1));
    f.port.SetTranscript(nullptr);
    ASSERT_TRUE(f.port.ReadTimer(&b, 0, 1));
    EXPECT_EQ(out.str(),
              "      0 ms >> 05 00 FB\n"
              "      0 ms << 70\n"
              "      0 ms >> 04 FB 03 00 00 01 FC\n"
              "      0 ms << 70\n"
              "      0 ms << 42\n"
              "      0 ms << BE\n");
}

// A stream that holds back what it was given until it is flushed, as a file stream does.
class HeldBackBuffer : public std::stringbuf {
  public:
    std::string flushed;

  protected:
    int sync() override {
        flushed = str();
        return 0;
    }
};

TEST(MeterPort, TranscriptLinesAreFlushedAsTheyAreWritten) {
    testing::LinkFixture f;
    HeldBackBuffer buffer;
    std::ostream out(&buffer);
    HexTranscript transcript(out, f.clock);
    const std::uint8_t sent[] = {0x05, 0x00};
    transcript.Record(LineTranscript::Direction::Sent, sent, sizeof sent);
    // A run killed now still leaves the line in the file.
    EXPECT_EQ(buffer.flushed, "      0 ms >> 05 00\n");
}

}  // namespace
}  // namespace teplix
