// teplix-cli chart, run as the program users run: the picture of a generated archive, and the
// errors that leave no picture.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "run_cli.h"

namespace {

class ChartCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("teplix_cli_chart_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
        const Result r = RunCli({"gen-archive", "--scheme", "1", "--days", "10", "--start",
                                 "01.11.26", "--gaps", "1", "--sta", Sta()},
                                dir_);
        ASSERT_EQ(r.code, 0) << r.err;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string Sta() const { return (dir_ / "nov.sta").string(); }
    std::string Png() const { return (dir_ / "nov.png").string(); }

    std::filesystem::path dir_;
};

TEST_F(ChartCommand, DrawsTheChosenDaysAtTheChosenSize) {
    Result r =
        RunCli({"chart", Sta(), "--date", "02.11.26", "--to", "08.11.26", "--png", Png()}, dir_);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");  // nothing said on success
    EXPECT_EQ(PngSize(Slurp(Png())), (std::pair<unsigned, unsigned>{1400, 900}));

    // One day, and a range past the archive's end, which keeps to its days.
    r = RunCli({"chart", Sta(), "--date", "05.11.26", "--png", Png(), "--size", "800x500"}, dir_);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(PngSize(Slurp(Png())), (std::pair<unsigned, unsigned>{800, 500}));
    r = RunCli({"chart", Sta(), "--date", "05.11.26", "--to", "31.12.26", "--png", Png()}, dir_);
    EXPECT_EQ(r.code, 0) << r.err;
}

TEST_F(ChartCommand, BadInputLeavesNoPictureAndKeepsWhatWasThere) {
    const std::string folder = (dir_ / "folder.png").string();
    std::filesystem::create_directories(folder);
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* said;
    };
    const Case cases[] = {
        {{"chart", Sta(), "--date", "02.11.26"}, 2, "не указан --png"},
        {{"chart", Sta(), "--png", Png()}, 2, "не указана --date"},
        {{"chart", "--date", "02.11.26", "--png", Png()}, 2, "не указан файл .sta"},
        {{"chart", Sta(), "--date", "2.11.26", "--png", Png()}, 2, "DD.MM.YY"},
        {{"chart", Sta(), "--date", "31.11.26", "--png", Png()}, 2, "DD.MM.YY"},
        {{"chart", Sta(), "--date", "05.11.26", "--to", "04.11.26", "--png", Png()},
         2,
         "--to раньше --date"},
        {{"chart", Sta(), "--date", "02.11.26", "--png", Png(), "--size", "10x10"}, 2, "--size"},
        {{"chart", Sta(), "--date", "02.11.26", "--png", Png(), "--size", "800x"}, 2, "--size"},
        {{"chart", Sta(), "--date", "02.11.26", "--png", Png(), "--zoom", "2"},
         2,
         "неизвестный параметр"},
        {{"chart", Sta(), "--date", "01.01.27", "--png", Png()},
         1,
         "Статистика за указанную дату не найдена."},
        {{"chart", (dir_ / "none.sta").string(), "--date", "02.11.26", "--png", Png()}, 1, ""},
        {{"chart", Sta(), "--date", "02.11.26", "--png", folder}, 1, "это папка, а не файл"},
        {{"chart", Sta(), "--date", "02.11.26", "--png", (dir_ / "no/such.png").string()},
         1,
         "не удалось записать"},
    };
    for (const Case& c : cases) {
        const Result r = RunCli(c.args, dir_);
        EXPECT_EQ(r.code, c.code) << c.args.back() << ": " << r.err;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(Png())) << c.args.back();
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

}  // namespace
