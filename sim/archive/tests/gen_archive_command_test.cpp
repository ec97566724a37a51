// The gen-archive command line: argument checks and the files it writes.
#include "sim/archive/gen_archive_command.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace sim {
namespace {

using Args = std::vector<std::string>;

TEST(GenArchiveCommand, ParsesOptionsAndOutputs) {
    GenArchiveCommand c;
    ASSERT_EQ(
        ParseGenArchiveArgs({"--scheme", "12",          "--days",   "3",         "--seed",
                             "99",       "--start",     "28.02.24", "--variant", "1",
                             "--size1",  "9",           "--ch3",    "pulse",     "--exp3",
                             "2",        "--gmin",      "3",        "--gap",     "5:30:120",
                             "--erase",  "4",           "--erase",  "6",         "--timer-records",
                             "1",        "--no-faults", "--sta",    "a.sta",     "--dump",
                             "a.bin"},
                            c),
        "");
    const ArchiveOptions& o = c.options;
    EXPECT_EQ(o.schemeCode, 12);
    EXPECT_EQ(o.TotalHours(), 72);
    EXPECT_EQ(o.seed, 99u);
    EXPECT_EQ(o.start, (SimDateTime{2024, 2, 28, 0, 0, 0}));
    EXPECT_EQ(o.variant, 1);
    EXPECT_EQ(o.sizeCode1, 9);
    EXPECT_FALSE(o.channel3.frequencyInput);
    EXPECT_EQ(o.channel3.pulseExponent, 2);  // the exponent of the chosen kind of input
    EXPECT_EQ(o.gminPercent, (std::array<std::uint8_t, 4>{3, 3, 3, 3}));
    ASSERT_EQ(o.gaps.size(), 1u);
    EXPECT_EQ(o.gaps[0].startHour, 5);
    EXPECT_EQ(o.gaps[0].startMinute, 30);
    EXPECT_EQ(o.gaps[0].minutes, 120);
    EXPECT_EQ(o.erasedRecords, (std::vector<int>{4, 6}));
    EXPECT_EQ(o.timerRecords, 1);
    EXPECT_EQ(o.faults.belowMin + o.faults.technical + o.faults.brief, 0);
    EXPECT_EQ(c.sta, "a.sta");
    EXPECT_EQ(c.dump, "a.bin");
    EXPECT_TRUE(c.fls.empty() && c.tmr.empty());

    ASSERT_EQ(ParseGenArchiveArgs({"--scheme", "1", "--hours", "5", "--start", "01.01.1999",
                                   "--fault-rate", "0.1", "--fls", "x.fls"},
                                  c),
              "");
    EXPECT_EQ(c.options.start.year, 1999);
    EXPECT_EQ(c.options.TotalHours(), 5);
    EXPECT_DOUBLE_EQ(c.options.faults.smallDt, 0.1);
}

TEST(GenArchiveCommand, RefusesBadArgumentsWithTheReason) {
    const Args out = {"--sta", "a.sta"};
    auto with = [&](Args args) {
        args.insert(args.end(), out.begin(), out.end());
        return args;
    };
    const std::vector<std::pair<Args, std::string>> cases = {
        {with({"--days", "2"}), "--scheme is required"},
        {with({"--scheme", "0", "--days", "2"}), "--scheme needs a whole number 1..15"},
        {with({"--scheme", "x", "--days", "2"}), "not 'x'"},
        {with({"--scheme", "1"}), "exactly one of --days and --hours"},
        {with({"--scheme", "1", "--days", "1", "--hours", "3"}), "exactly one"},
        {with({"--scheme", "1", "--days", "-1"}), "--days"},
        {with({"--scheme", "1", "--days", "2", "--start", "31.02.24"}), "--start needs a date"},
        {with({"--scheme", "1", "--days", "2", "--start", "1.1.-5"}), "--start"},
        {with({"--scheme", "1", "--days", "2", "--seed", "1e3"}), "--seed"},
        {with({"--scheme", "1", "--days", "2", "--ch3", "analog"}), "'freq' or 'pulse'"},
        {with({"--scheme", "1", "--days", "2", "--gap", "5:30"}), "HOUR:MINUTE:MINUTES"},
        {with({"--scheme", "1", "--days", "2", "--fault-rate", "0.5"}), "0..0.25"},
        {with({"--scheme", "1", "--days", "2", "--bogus", "1"}), "unknown option --bogus"},
        {with({"--scheme", "1", "--days", "2", "stray"}), "unexpected argument 'stray'"},
        {with({"--scheme", "3", "--days", "2", "--variant", "2"}), "variant 2"},
        {with({"--scheme", "1", "--days", "2", "--gap", "49:0:10"}), "gap must start inside"},
        {{"--scheme", "1", "--days", "2"}, "at least one output"},
        {{"--scheme", "1", "--days", "2", "--sta"}, "--sta needs a value"},
        {{"--scheme", "1", "--days", "2", "--sta", ""}, "--sta needs a value"},
        {{"--scheme", "1", "--days", "2", "--sta", "--fls", "a.fls"}, "--sta needs a value"},
    };
    for (const auto& [args, text] : cases) {
        GenArchiveCommand c;
        const std::string problem = ParseGenArchiveArgs(args, c);
        EXPECT_NE(problem.find(text), std::string::npos)
            << "'" << problem << "' lacks '" << text << "'";
    }
}

class GenArchiveRun : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = ::testing::TempDir() + "gen_archive_run_" + std::to_string(::getpid());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    std::string dir_;
};

TEST_F(GenArchiveRun, WritesEveryRequestedFileWhole) {
    GenArchiveCommand c;
    ASSERT_EQ(ParseGenArchiveArgs({"--scheme", "2", "--days", "2", "--sta", Path("a.sta"), "--fls",
                                   Path("a.fls"), "--tmr", Path("a.tmr"), "--dump", Path("a.bin")},
                                  c),
              "");
    const GenArchiveOutcome outcome = RunGenArchive(c);
    ASSERT_EQ(outcome.exitCode, 0) << outcome.message;
    EXPECT_NE(outcome.message.find("49 records 01.01.2024 00:00 .. 03.01.2024 00:00"),
              std::string::npos)
        << outcome.message;
    EXPECT_EQ(std::filesystem::file_size(Path("a.sta")), 23u + 4 + 49 * 156 + 40);
    EXPECT_EQ(std::filesystem::file_size(Path("a.fls")), 47u * 128);  // paired with the .tmr
    EXPECT_EQ(std::filesystem::file_size(Path("a.tmr")), 2304u);
    EXPECT_EQ(std::filesystem::file_size(Path("a.bin")), 526336u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 4);

    ASSERT_EQ(ParseGenArchiveArgs({"--scheme", "2", "--days", "2", "--fls", Path("a.fls")}, c), "");
    ASSERT_EQ(RunGenArchive(c).exitCode, 0);
    EXPECT_EQ(std::filesystem::file_size(Path("a.fls")), 49u * 128);  // on its own: every record
}

TEST_F(GenArchiveRun, ReportsUnwritableFilesAndRecordsOutsideFlash) {
    GenArchiveCommand c;
    ASSERT_EQ(
        ParseGenArchiveArgs({"--scheme", "1", "--days", "1", "--sta", Path("no/such/a.sta")}, c),
        "");
    const GenArchiveOutcome unwritable = RunGenArchive(c);
    EXPECT_EQ(unwritable.exitCode, 1);
    EXPECT_NE(unwritable.message.find("no/such/a.sta"), std::string::npos) << unwritable.message;

    ASSERT_EQ(ParseGenArchiveArgs(
                  {"--scheme", "1", "--days", "1", "--erase", "24", "--sta", Path("a.sta")}, c),
              "");
    const GenArchiveOutcome outside = RunGenArchive(c);
    EXPECT_EQ(outside.exitCode, 2);
    EXPECT_NE(outside.message.find("not among the FLASH records 0..22"), std::string::npos)
        << outside.message;
    EXPECT_FALSE(std::filesystem::exists(Path("a.sta")));
}

}  // namespace
}  // namespace sim
