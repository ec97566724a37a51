#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "gathor/link/block_crc.h"
#include "gathor/link/kvx_i7188.h"
#include "sim_peer.h"

namespace gathor {
namespace {

using testing::PipeBench;
using testing::ScriptedPeer;
using testing::SimPeer;

TEST(TkvxI7188Properties, TimeoutAndRepeatCountSetters) {
    TkvxI7188 c;
    EXPECT_EQ(c.Timeout(), 100u);
    EXPECT_EQ(c.RepeatCount(), 3);
    EXPECT_EQ(c.LastError(), 0u);
    EXPECT_FALSE(c.AutoOpenPort());
    const std::pair<std::uint32_t, std::uint32_t> timeouts[] = {
        {1505, 1500}, {5, 1500} /* cut to 0: refused */, {10000, 1500}, {9999, 9990}, {10, 10},
        {0, 10}};
    for (auto [set, got] : timeouts) {
        c.SetTimeout(set);
        EXPECT_EQ(c.Timeout(), got) << set;
    }
    const std::pair<unsigned, unsigned> repeats[] = {{0, 3}, {25, 3}, {1, 1}, {24, 24}, {300, 24}};
    for (auto [set, got] : repeats) {
        c.SetRepeatCount(set);
        EXPECT_EQ(c.RepeatCount(), got) << set;
    }
    c.SetComPort(nullptr);  // ignored
    EXPECT_EQ(c.ComPort(), nullptr);
    std::array<std::uint8_t, 260> buffer{};
    c.ReadDataBlock(1, buffer);  // no port: the command cannot be written
    EXPECT_EQ(c.LastError(), 1u);
}

class ControllerLink : public ::testing::Test {
  protected:
    ControllerLink() : controller(testing::TestImage()), peer(controller), bench(peer) {
        EXPECT_TRUE(bench.port->Open());
        i7188.SetComPort(bench.port.get());
        i7188.SetTimeout(500);
    }
    sim::ControllerSim controller;
    SimPeer peer;
    PipeBench bench;
    TkvxI7188 i7188;
};

TEST_F(ControllerLink, BlocksArriveWholeWithGoodChecksumsAndWithoutSleeps) {
    std::vector<std::uint8_t> buffer(4 * 256 + 4);
    const auto block = std::span(buffer).first<260>();
    i7188.ReadDataBlock(1, block);
    EXPECT_EQ(i7188.LastError(), 0u);
    EXPECT_TRUE(BlockCrcMatches(block));
    EXPECT_TRUE(
        std::equal(buffer.begin(), buffer.begin() + 256, controller.Image().Timer().begin()));
    EXPECT_EQ(bench.NowUs(), 0);  // a healthy line is read in one pass

    i7188.ReadDataBlocks(8, 4, buffer);
    EXPECT_EQ(i7188.LastError(), 0u);
    EXPECT_TRUE(BlockCrcMatches(buffer));
    EXPECT_EQ(std::vector<std::uint8_t>(buffer.begin() + 256, buffer.begin() + 512),
              controller.BufferBlock(9));

    i7188.ReadHeaderBlocks(0, 2, buffer);
    EXPECT_EQ(i7188.LastError(), 0u);
    EXPECT_TRUE(BlockCrcMatches(std::span(buffer).first(516)));
    // A buffer that cannot hold the reply is refused before anything is sent.
    EXPECT_THROW(i7188.ReadDataBlocks(0, 5, buffer), std::length_error);

    std::string reply;
    i7188.SendCommand("DREADFLASH 5", 5, reply, true, 32);
    EXPECT_EQ(reply, "OK\r\n");
    i7188.ReadAuxBuff(block);
    EXPECT_EQ(i7188.LastError(), 0u);
    EXPECT_TRUE(BlockCrcMatches(block));
    EXPECT_EQ(std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + 256),
              controller.FlashBlock(5));

    EXPECT_EQ(controller.Commands(),
              (std::vector<std::string>{"GETBUF 1", "GETBUF 8 4", "GETHEADERS 0 2", "DREADFLASH 5",
                                        "GETDBUF BIN"}));
}

TEST_F(ControllerLink, IntervalQuerySendsTwoDigitFieldsWithoutMinutes) {
    std::array<std::uint8_t, 12> buffer{};
    i7188.GetInterval(buffer, {2024, 11, 4, 0, 30, 0}, {2024, 11, 4, 23, 59, 0});
    EXPECT_EQ(controller.Commands().back(), "FINDHEADERS 24110400 24110423");
    EXPECT_EQ(i7188.LastError(), 0u);
    EXPECT_TRUE(BlockCrcMatches(buffer));
    // 200 records up to 5 Nov 12:00 in slots 0..199: 4 Nov 00:00 is slot 163.
    EXPECT_EQ(buffer[0], 163);
    EXPECT_EQ(buffer[4], 186);
    i7188.GetInterval(buffer, {2024, 3, 1, 0, 0, 0}, {2024, 3, 2, 0, 0, 0});
    EXPECT_EQ(controller.Commands().back(), "FINDHEADERS 24030100 24030200");
}

TEST_F(ControllerLink, CutBlockGivesError2AfterTheByteBudgetAndPurges) {
    controller.Faults().cutReplies = 1;  // the 260th byte never comes
    std::array<std::uint8_t, 260> buffer;
    buffer.fill(0xEE);
    i7188.ReadDataBlock(1, buffer);
    EXPECT_EQ(i7188.LastError(), 2u);
    // 500 div 20 + 1 = 26 empty polls of 20 ms.
    EXPECT_EQ(bench.NowUs(), 26 * 20'000);
    EXPECT_TRUE(
        std::equal(buffer.begin(), buffer.begin() + 256, controller.Image().Timer().begin()));
    EXPECT_EQ(buffer[259], 0xEE);

    controller.Faults().badCrcReplies = 1;  // a corrupted block is the caller's to refuse
    i7188.ReadDataBlock(1, buffer);
    EXPECT_EQ(i7188.LastError(), 0u);
    EXPECT_FALSE(BlockCrcMatches(buffer));

    controller.Faults().silent = true;
    const auto before = bench.NowUs();
    i7188.ReadDataBlock(1, buffer);
    EXPECT_EQ(i7188.LastError(), 2u);
    EXPECT_EQ(bench.NowUs() - before, 26 * 20'000);

    bench.opener.LastOpened()->SetBroken(true);
    i7188.ReadDataBlock(1, buffer);
    EXPECT_EQ(i7188.LastError(), 1u);
}

// Counts the purges of the lines it opens: a purge leaves nothing to see on a line whose
// late bytes are still on the wire.
class PurgeCountingOpener final : public SerialLineOpener {
  public:
    explicit PurgeCountingOpener(SerialLineOpener& inner) : inner_(inner) {}
    std::unique_ptr<SerialLine> Open(const std::string& path, std::uint32_t baud) override {
        auto line = inner_.Open(path, baud);
        if (!line) return nullptr;
        return std::make_unique<Counting>(std::move(line), purges);
    }
    int purges = 0;

  private:
    class Counting final : public SerialLine {
      public:
        Counting(std::unique_ptr<SerialLine> line, int& purges)
            : line_(std::move(line)), purges_(purges) {}
        std::size_t Read(std::uint8_t* dest, std::size_t max) override {
            return line_->Read(dest, max);
        }
        bool Write(const std::uint8_t* data, std::size_t size) override {
            return line_->Write(data, size);
        }
        void Purge() override {
            ++purges_;
            line_->Purge();
        }
        void WaitReadable(Clock::Duration limit) override { line_->WaitReadable(limit); }

      private:
        std::unique_ptr<SerialLine> line_;
        int& purges_;
    };
    SerialLineOpener& inner_;
};

TEST(TkvxI7188Purges, AfterACutBinaryReplyAndAtTheLfStopOnly) {
    struct Case {
        const char* name;
        std::string answer;  // what the line brings after the command
        int purges;          // besides the one of the send
    };
    const Case cases[] = {
        {"whole block", std::string(260, 'b'), 0},
        {"cut block", std::string(259, 'b'), 1},
        {"text with LF", "OK\r\n", 1},
        {"text without LF", "OK", 0},
    };
    for (const Case& c : cases) {
        ScriptedPeer peer;
        PipeBench bench(peer);
        PurgeCountingOpener opener(bench.opener);
        TkvxComPort port({opener, bench.resolver, bench.clock, bench.dispatcher});
        ASSERT_TRUE(port.Open());
        TkvxI7188 i7188;
        i7188.SetComPort(&port);
        peer.Answer(c.answer, 1000);
        const int before = opener.purges;
        if (c.answer.size() > 100) {
            std::array<std::uint8_t, 260> buffer{};
            i7188.ReadDataBlock(1, buffer);
        } else {
            std::string reply;
            i7188.SendCommand("DREADFLASH 1", 5, reply, true, 32);
        }
        EXPECT_EQ(opener.purges - before, 1 + c.purges) << c.name;
    }
}

TEST_F(ControllerLink, SlowBytesWithinTheBudgetStillArrive) {
    controller.Faults().byteGapUs = 400'000;  // below the 520 ms budget of each byte
    std::array<std::uint8_t, 12> buffer{};
    i7188.GetInterval(buffer, {2024, 11, 4, 0, 0, 0}, {2024, 11, 4, 23, 0, 0});
    EXPECT_EQ(i7188.LastError(), 0u);
    EXPECT_TRUE(BlockCrcMatches(buffer));
}

TEST_F(ControllerLink, StatusReplySplitsIntoLinesLastFirst) {
    std::string reply;
    i7188.SendCommand("getstatus", 1, reply, false, 254);
    EXPECT_EQ(i7188.LastError(), 0u);
    const auto lines = SplitReplyLines(reply);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "DATASTATUS=0");
    EXPECT_EQ(lines[1], "I-7188 LUCH-27B VERSION 1.05");
    RecordingLog log;
    EXPECT_EQ(CheckDataStatus(lines, log, true), 0u);
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"DATASTATUS=0", "ОК", "I-7188 LUCH-27B VERSION 1.05"}));

    controller.Faults().statusDigit = '7';
    i7188.SendCommand("getstatus", 1, reply, false, 254);
    RecordingLog quiet;
    EXPECT_EQ(CheckDataStatus(SplitReplyLines(reply), quiet, false), 4u);
    EXPECT_EQ(quiet.lines, (std::vector<std::string>{"DATASTATUS=7", "Неизвестная ошибка"}));
}

TEST(ReplyLines, SplitTable) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"version 1\r\ndatastatus 0\r\n", {"DATASTATUS 0", "VERSION 1"}},
        {"\r\n\r\nabc", {"ABC"}},
        {"one\rtwo\nthree", {"THREE", "TWO", "ONE"}},
        {"", {}},
        {"\r\n\n\r", {}},
        {std::string("a\0b\r", 4), {std::string("A\0B", 3)}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitReplyLines(c.text), c.lines) << c.text;
}

TEST(ReplyLines, DataStatusDigitsAndFlashReplies) {
    const std::pair<std::string, unsigned> statuses[] = {{"DATASTATUS=0", 0},
                                                         {"DATASTATUS=3", 3},
                                                         {"DATASTATUS=4", 4},
                                                         {"DATASTATUS=7", 4},
                                                         {"DATASTATUS=X", 4},
                                                         {"DATASTATUS=/", 4},
                                                         {"", 4}};
    for (const auto& [line, status] : statuses) EXPECT_EQ(DataStatusOf(line), status) << line;
    EXPECT_STREQ(StatusTexts[3], "Контроллер занят - повторите попытку позже");

    const std::pair<std::string, FlashReply> replies[] = {{"OK\r\n", FlashReply::Ok},
                                                          {"ok\r\n", FlashReply::Ok},
                                                          {" Ok ", FlashReply::Ok},
                                                          {"busy\r\n", FlashReply::Busy},
                                                          {"Controller BuSy", FlashReply::Busy},
                                                          {"OK OK", FlashReply::Other},
                                                          {"", FlashReply::Other},
                                                          {"ERROR\r\n", FlashReply::Other}};
    for (const auto& [reply, kind] : replies) EXPECT_EQ(ClassifyFlashReply(reply), kind) << reply;
}

class TextCommand : public ::testing::Test {
  protected:
    TextCommand() : bench(peer) {
        EXPECT_TRUE(bench.port->Open());
        i7188.SetComPort(bench.port.get());
        i7188.SetTimeout(100);  // 5 poll steps
    }
    // Virtual time a silent reply takes with the factor.
    std::int64_t SilentWait(int factor) {
        const auto before = bench.NowUs();
        std::string reply = "untouched";
        i7188.SendCommand("getstatus", factor, reply, false, 254);
        EXPECT_EQ(reply, "");
        EXPECT_EQ(i7188.LastError(), 0u);
        return bench.NowUs() - before;
    }
    ScriptedPeer peer;
    PipeBench bench;
    TkvxI7188 i7188;
};

TEST_F(TextCommand, FirstByteFactorIsClampedInto1To10) {
    EXPECT_EQ(SilentWait(1), 5 * 20'000);
    EXPECT_EQ(SilentWait(0), SilentWait(1));
    EXPECT_EQ(SilentWait(-3), SilentWait(1));
    EXPECT_EQ(SilentWait(5), 25 * 20'000);
    EXPECT_EQ(SilentWait(10), 50 * 20'000);
    EXPECT_EQ(SilentWait(12), SilentWait(10));
}

TEST_F(TextCommand, ReplyEndsAtLfAtTheMaximumOrAfterASilence) {
    std::string reply;
    // The first byte may come late with factor 5; later bytes get the plain budget.
    peer.Answer("OK\r\nrest", bench.NowUs() + 400'000);
    i7188.SendCommand("DREADFLASH 1", 5, reply, true, 32);
    EXPECT_EQ(reply, "OK\r\n");
    EXPECT_EQ(ClassifyFlashReply(reply), FlashReply::Ok);
    EXPECT_EQ(bench.port->ReadString(), "");  // purged at the LF

    peer.Answer(std::string(100, 'x'), bench.NowUs() + 1000);
    i7188.SendCommand("X", 1, reply, false, 32);
    EXPECT_EQ(reply, std::string(32, 'x'));

    peer.Answer("ab", bench.NowUs() + 1000, 90'000);  // 90 ms apart: within the 100 ms budget
    peer.Answer("c", bench.NowUs() + 400'000);        // after a silence
    i7188.SendCommand("X", 1, reply, false, 254);
    EXPECT_EQ(reply, "ab");

    peer.Answer("late", bench.NowUs() + 400'000);  // too late for factor 1
    i7188.SendCommand("X", 1, reply, false, 254);
    EXPECT_EQ(reply, "");

    reply = "kept";
    bench.opener.LastOpened()->SetBroken(true);
    i7188.SendCommand("X", 1, reply, false, 254);
    EXPECT_EQ(i7188.LastError(), 1u);
    EXPECT_EQ(reply, "kept");
}

TEST(SaveBlockFile, WritesTheBytesWholeAndReplacesOldFiles) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("gathor_saveblock_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "7188_dump.bin").string();
    const std::vector<std::uint8_t> first(1000, 0xAB), second = {1, 2, 3};
    ASSERT_TRUE(SaveBlock(first, path));
    ASSERT_TRUE(SaveBlock(second, path));
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> read{std::istreambuf_iterator<char>(in),
                                         std::istreambuf_iterator<char>()};
    EXPECT_EQ(read, second);
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir),
                            std::filesystem::directory_iterator()),
              1);
    EXPECT_FALSE(SaveBlock(second, (dir / "missing" / "x.bin").string()));

    // Names that are not regular files are left as they are.
    const auto folder = dir / "folder.bin";
    std::filesystem::create_directory(folder);
    const auto link = dir / "link.bin";
    std::filesystem::create_symlink(path, link);
    const auto pipe = dir / "pipe.bin";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const auto& name : {folder, link, pipe}) {
        EXPECT_FALSE(SaveBlock(first, name.string())) << name;
        EXPECT_FALSE(std::filesystem::is_regular_file(std::filesystem::symlink_status(name)));
    }
    std::ifstream again(path, std::ios::binary);  // the link's target is untouched
    EXPECT_EQ((std::vector<std::uint8_t>{std::istreambuf_iterator<char>(again),
                                         std::istreambuf_iterator<char>()}),
              second);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace gathor
