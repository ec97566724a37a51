#include "sim/controller/controller_sim.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "sim/controller/generated_image.h"

namespace sim {
namespace {

// Sends one command line at time 0 and collects everything the controller answers.
std::vector<std::uint8_t> Ask(ControllerSim& c, const std::string& line) {
    const std::string sent = line + "\r";
    c.Receive(reinterpret_cast<const std::uint8_t*>(sent.data()), sent.size(), 0);
    std::vector<std::uint8_t> out;
    c.TakeOutput(1'000'000'000, out);
    return out;
}

std::string Text(const std::vector<std::uint8_t>& b) {
    return {b.begin(), b.end()};
}

std::uint32_t Get32(const std::uint8_t* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t{p[3]} << 24;
}

bool TrailerOk(const std::vector<std::uint8_t>& reply) {
    const std::size_t n = reply.size() - 4;
    return crc32(0L, reply.data(), static_cast<uInt>(n)) == Get32(reply.data() + n);
}

ControllerSim MakeController() {
    // 100 hourly records before 5 Nov 2024 13:00 in slots 0..99, device 654321.
    return ControllerSim(ControllerImage::Synthetic(654321, {24, 11, 5, 13}, 100));
}

TEST(ControllerSim, StatusReplyHasVersionAndStatusLines) {
    ControllerSim c = MakeController();
    EXPECT_TRUE(Ask(c, "").empty());  // the lone CR
    EXPECT_EQ(Text(Ask(c, "getstatus")), "\r\nI-7188 LUCH-27B VERSION 1.05\r\nDATASTATUS=0\r\n");
    c.Faults().statusDigit = '3';
    EXPECT_EQ(Text(Ask(c, "GETSTATUS")).substr(32), "DATASTATUS=3\r\n");
    EXPECT_EQ(Text(Ask(c, "FOO")), "UNKNOWN COMMAND\r\n");
}

TEST(ControllerSim, BufferBlocksCarryTimerImageAndNewestRecords) {
    ControllerSim c = MakeController();
    const auto one = Ask(c, "GETBUF 1");
    ASSERT_EQ(one.size(), 260u);
    EXPECT_TRUE(TrailerOk(one));
    EXPECT_EQ(one[4], 0x13);  // the clock hour of the timer image

    const auto four = Ask(c, "GETBUF 8 4");
    ASSERT_EQ(four.size(), 4u * 256 + 4);
    EXPECT_TRUE(TrailerOk(four));
    EXPECT_EQ(four[0], c.Image().Timer()[7 * 256]);
    EXPECT_EQ(Get32(four.data() + 1792 - 7 * 256 + 0), Get32(c.Image().Timer().data() + 1792));
    // Block 9 holds the oldest of the 48 newest records: slot 52 of 0..99.
    EXPECT_TRUE(std::equal(four.begin() + 256, four.begin() + 384, c.Image().Record(52)));
    // Block 32, second half: the newest record, 5 Nov 12:00.
    const auto last = Ask(c, "GETBUF 32");
    EXPECT_EQ(std::vector<std::uint8_t>(last.begin() + 128, last.begin() + 132),
              (std::vector<std::uint8_t>{0x12, 0x05, 0x11, 0x24}));
}

TEST(ControllerSim, FlashBlocksGoThroughTheAuxiliaryBuffer) {
    ControllerSim c = MakeController();
    EXPECT_EQ(Text(Ask(c, "DREADFLASH 7")), "OK\r\n");
    const auto aux = Ask(c, "GETDBUF BIN");
    ASSERT_EQ(aux.size(), 260u);
    EXPECT_TRUE(TrailerOk(aux));
    EXPECT_TRUE(std::equal(aux.begin(), aux.begin() + 128, c.Image().Record(14)));
    EXPECT_TRUE(std::equal(aux.begin() + 128, aux.begin() + 256, c.Image().Record(15)));
    EXPECT_EQ(c.FlashBlock(2048 + 7), c.FlashBlock(7));  // the ring wraps
}

TEST(ControllerSim, FindHeadersAnswersRecordNumbersOrNone) {
    ControllerSim c = MakeController();
    // Slot k holds 5 Nov 2024 13:00 minus (100 - k) hours; 4 Nov 00:00 is slot 63.
    const auto found = Ask(c, "FINDHEADERS 24110400 24110423");
    ASSERT_EQ(found.size(), 12u);
    EXPECT_TRUE(TrailerOk(found));
    EXPECT_EQ(Get32(found.data()), 63u);
    EXPECT_EQ(Get32(found.data() + 4), 86u);
    const auto none = Ask(c, "FINDHEADERS 25010100 25010200");
    EXPECT_EQ(Get32(none.data()), 0xFFFFFFFFu);
    EXPECT_EQ(Text(Ask(c, "FINDHEADERS 2411 x")), "ERROR\r\n");
}

TEST(ControllerSim, SetTimeWritesTheClockBytes) {
    ControllerSim c = MakeController();
    EXPECT_EQ(Text(Ask(c, "SETTIME 09:41:07")), "TIME SET 09:41:07\r\nOK\r\n");
    EXPECT_EQ(c.Image().Timer()[4], 0x09);
    EXPECT_EQ(c.Image().Timer()[2], 0x41);
    EXPECT_EQ(c.Image().Timer()[0], 0x07);
    EXPECT_EQ(Text(Ask(c, "SETTIME 25:00:00")), "ERROR\r\n");
}

TEST(ControllerSim, InjectedFaults) {
    ControllerSim c = MakeController();
    c.Faults().badCrcReplies = 1;
    EXPECT_FALSE(TrailerOk(Ask(c, "GETBUF 1")));
    EXPECT_TRUE(TrailerOk(Ask(c, "GETBUF 1")));
    c.Faults().cutReplies = 1;
    EXPECT_EQ(Ask(c, "GETBUF 1").size(), 259u);
    c.Faults().busyReplies = 1;
    c.Faults().lowerCase = true;
    EXPECT_EQ(Text(Ask(c, "DREADFLASH 1")), "busy\r\n");
    EXPECT_EQ(Text(Ask(c, "DREADFLASH 1")), "ok\r\n");
    c.Faults().silent = true;
    EXPECT_TRUE(Ask(c, "getstatus").empty());

    ControllerSim slow = MakeController();
    slow.Faults().byteGapUs = 1000;
    const std::string cmd = "GETBUF 1\r";
    slow.Receive(reinterpret_cast<const std::uint8_t*>(cmd.data()), cmd.size(), 0);
    std::vector<std::uint8_t> out;
    slow.TakeOutput(9'999, out);
    EXPECT_EQ(out.size(), 10u);
    EXPECT_EQ(slow.NextEventTime(), 10'000);
}

TEST(ControllerImageDump, RefusesWrongSizesAndSplitsTheDump) {
    EXPECT_FALSE(ControllerImage::FromDump(std::vector<std::uint8_t>(1000)).has_value());
    std::vector<std::uint8_t> dump(ControllerImage::kDumpSize, 0);
    dump[0x80000 + 1792] = 0x42;
    dump[5 * 128] = 0x07;
    const auto image = ControllerImage::FromDump(dump);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->Timer()[1792], 0x42);
    EXPECT_EQ(image->Record(5)[0], 0x07);
}

}  // namespace
}  // namespace sim

namespace sim {
namespace {

TEST(ControllerSimGenerated, ServesAGeneratedArchive) {
    GeneratedImageOptions options;
    options.days = 10;
    options.deviceNumber = 0x0A0B0C;
    ControllerSim c(GeneratedImage(options));
    EXPECT_EQ(c.Image().Timer()[1792], 0x0C);
    EXPECT_EQ(c.Image().Timer()[1794], 0x0A);
    // Records up to the hour before the clock (5 Nov 2024 13:00) are in the interval.
    const auto found = Ask(c, "FINDHEADERS 24110500 24110523");
    ASSERT_EQ(found.size(), 12u);
    EXPECT_TRUE(TrailerOk(found));
    const std::uint32_t first = Get32(found.data()), last = Get32(found.data() + 4);
    ASSERT_LT(first, 4096u);
    EXPECT_EQ(c.Image().RecordHour(first)->day, 5);
    EXPECT_EQ(c.Image().RecordHour(first)->hour, 0);
    EXPECT_EQ(c.Image().RecordHour(last)->day, 5);
    EXPECT_LE(c.Image().RecordHour(last)->hour, 12);
    const auto block = Ask(c, "GETBUF 32");
    EXPECT_TRUE(TrailerOk(block));
    EXPECT_EQ(block[128 + 1], 0x05);  // the newest FLASH record is of 5 November
}

}  // namespace
}  // namespace sim
