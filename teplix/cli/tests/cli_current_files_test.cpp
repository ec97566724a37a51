// teplix-cli import fls/tmr and tin show, run as users run them, on small fixtures.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "run_cli.h"

namespace {

class CurrentFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("teplix_cli_current_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    std::string Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
        return Path(name);
    }

    std::filesystem::path dir_;
};

// A .tmr whose timer image holds the meter's scheme number (C[4]) and variant (C[57]).
std::string Tmr(int meterScheme, int variant) {
    std::string tmr(256 + 2048, '\0');
    tmr[256 + 1792 + 4] = static_cast<char>(meterScheme);
    tmr[256 + 1792 + 57] = static_cast<char>(variant);
    return tmr;
}

// A record the current-values page cannot show opens no document, so no .cur is written.
TEST_F(CurrentFiles, TimerImageThePageCannotShowWritesNoCurrentValuesFile) {
    struct Case {
        int meterScheme, variant;
        const char* message;
    };
    const Case cases[] = {
        {0, 0, "Схема не поддерживается!"},
        {3, 3, "Ошибка загрузки файла отчета."},  // scheme 3 has a page only below variant 2
    };
    for (const Case& k : cases) {
        const std::string tmr = Write("a.tmr", Tmr(k.meterScheme, k.variant));
        const Result r = RunCli({"import", "tmr", tmr, "-o", Path("a.cur")}, dir_);
        EXPECT_EQ(r.code, 1) << k.message;
        EXPECT_EQ(r.err, std::string("teplix-cli: ") + k.message + "\n");
        EXPECT_FALSE(std::filesystem::exists(Path("a.cur"))) << k.message;
    }
    const Result r =
        RunCli({"import", "tmr", Write("b.tmr", Tmr(8, 0)), "-o", Path("b.cur")}, dir_);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(std::filesystem::exists(Path("b.cur")));
}

// An archive file in reverse order gives the statistics a live read would: in time order.
TEST_F(CurrentFiles, ArchiveFileInAnyOrderImportsInTimeOrder) {
    const Result generated =
        RunCli({"gen-archive", "--scheme", "4", "--days", "2", "--seed", "3", "--start", "01.11.26",
                "--sta", Path("g.sta"), "--fls", Path("g.fls"), "--tmr", Path("g.tmr")},
               dir_);
    ASSERT_EQ(generated.code, 0) << generated.err;
    const std::string fls = Slurp(Path("g.fls"));
    ASSERT_GT(fls.size(), 256u);
    std::string reversed;
    for (std::size_t at = fls.size(); at >= 128; at -= 128) reversed += fls.substr(at - 128, 128);
    Write("r.fls", reversed);

    const Result r =
        RunCli({"import", "fls", Path("r.fls"), Path("g.tmr"), "-o", Path("r.sta")}, dir_);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Slurp(Path("r.sta")), Slurp(Path("g.sta")));
}

// A scheme-5 record: layout D with channels 1 and 2.
std::string Tin(int scheme) {
    std::string record(252, '\0');
    record[124] = static_cast<char>(70123 & 0xFF);
    record[125] = static_cast<char>(70123 >> 8 & 0xFF);
    record[126] = static_cast<char>(70123 >> 16);
    record[128] = 5;  // version byte
    record[129] = static_cast<char>(scheme);
    record[130] = 4;  // size code of channel 1: DN 15, Gmax 2.5
    record[131] = 4;
    record[134] = 2;  // Gmin percent of channel 1
    record[135] = 4;
    return std::string("Tech Info File Ver. 1.0") + '\0' + record;
}

TEST_F(CurrentFiles, TechnicalInformationRows) {
    Result r = RunCli({"tin", "show", Write("a.tin", Tin(5))}, dir_);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out,
              "Схема: 5\n"
              "Номер: 70123\n"
              "Версия: 406\n"
              "D1, мм: 15\n"
              "G1max, м^3: 2.500000\n"
              "G1min, м^3: 0.050000\n"
              "D2, мм: 15\n"
              "G2max, м^3: 2.500000\n"
              "G2min, м^3: 0.100000\n");

    r = RunCli({"tin", "show", Write("b.tin", Tin(16))}, dir_);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "teplix-cli: Схема не поддерживается!\n");

    std::string otherVersion = Tin(5);
    otherVersion[20] = '2';
    r = RunCli({"tin", "show", Write("c.tin", otherVersion)}, dir_);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "teplix-cli: Ошибка открытия документа!\n");
}

}  // namespace
