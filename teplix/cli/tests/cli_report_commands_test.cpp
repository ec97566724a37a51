// teplix-cli render and vst show, run as the program users run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "run_cli.h"

namespace {

class ReportCommands : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("teplix_cli_report_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    void Write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }

    std::filesystem::path dir_;
    const std::string template_ =
        std::string(TG_SOURCE_DIR) + "/teplix/report/tests/data/sample_statement.rpt";
};

TEST_F(ReportCommands, RenderToPngAndPdf) {
    const auto png = (dir_ / "s.png").string();
    Result r = RunCli(
        {"render", template_, "--set", "ABONNUM=57", "--set", "SYSTEM=Отопление\\nI", "--png", png},
        dir_);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(PngSize(Slurp(png)), (std::pair<unsigned, unsigned>{789, 1114}));

    r = RunCli({"render", template_, "--zoom", "200", "--dpi", "96", "--png", png}, dir_);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(PngSize(Slurp(png)), (std::pair<unsigned, unsigned>{1578, 2228}));

    const auto pdf = (dir_ / "s.pdf").string();
    r = RunCli({"render", template_, "--set", "NOBODY=1", "--pdf", pdf}, dir_);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Slurp(pdf).substr(0, 5), "%PDF-");
    EXPECT_NE(r.err.find("NOBODY"), std::string::npos);  // a warning, not a failure

    // The zoom is the screen's; the printed page keeps its size and says so.
    r = RunCli({"render", template_, "--zoom", "150", "--pdf", pdf}, dir_);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("масштабе печати"), std::string::npos);
    EXPECT_EQ(Slurp(pdf).substr(0, 5), "%PDF-");
}

TEST_F(ReportCommands, RenderRefusesBadArguments) {
    const auto png = (dir_ / "x.png").string();
    const std::vector<std::vector<std::string>> bad = {
        {"render"},
        {"render", template_},
        {"render", template_, "--png", png, "--pdf", png},
        {"render", template_, "--zoom", "5", "--png", png},
        {"render", template_, "--dpi", "x", "--png", png},
        {"render", template_, "--set", "=x", "--png", png},
        {"render", template_, "--colour", "red", "--png", png},
        {"render", template_, "--png"},
    };
    for (const auto& args : bad) {
        const Result r = RunCli(args, dir_);
        EXPECT_EQ(r.code, 2) << args.size();
        EXPECT_NE(r.err.find("использование: teplix-cli render"), std::string::npos);
    }
    // No template: missing, a folder, larger than any page of text, or declaring nothing.
    Write("huge.rpt", "OBJECT=REPORTLABEL\nTEXT=\"x\"\n" + std::string(1 << 20, ' '));
    Write("empty.rpt", "OBJECT=FONT\nNUMBER=2\n// only a font\n");
    std::filesystem::create_directory(dir_ / "folder.rpt");
    const struct {
        const char* name;
        const char* message;
    } refused[] = {
        {"none.rpt", "Ошибка загрузки файла отчета."},
        {"folder.rpt", "Ошибка загрузки файла отчета."},
        {"huge.rpt", "Ошибка загрузки файла отчета."},
        {"empty.rpt", "в шаблоне нет ни одной надписи, линии или таблицы"},
    };
    for (const auto& c : refused) {
        const Result r = RunCli({"render", (dir_ / c.name).string(), "--png", png}, dir_);
        EXPECT_EQ(r.code, 1) << c.name;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
        EXPECT_FALSE(std::filesystem::exists(png)) << c.name;
    }
}

TEST_F(ReportCommands, VstShow) {
    const std::string z(1, '\0');
    // "Ит" in Windows-1251; a record with a line feed; an unterminated tail is no record.
    Write("a.vst", std::string("Vandrel Report File Ver. 2.0") + z + std::string("\x51\0\0\0", 4) +
                       "A=b\nc" + z + "\xC8\xF2=x" + z + "tail");
    Result r = RunCli({"vst", "show", (dir_ / "a.vst").string()}, dir_);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "code 81\nA=b\\nc\nИт=x\n");
    EXPECT_EQ(r.err, "");

    // A damaged tail of zero bytes lists nothing and is reported once.
    Write("t.vst", std::string("Vandrel Report File Ver. 2.0") + z + std::string("\x51\0\0\0", 4) +
                       "A=1" + z + std::string(1 << 20, '\0'));
    r = RunCli({"vst", "show", (dir_ / "t.vst").string()}, dir_);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "code 81\nA=1\n");
    EXPECT_NE(r.err.find("пропущено повреждённых записей"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(": 1048576\n"), std::string::npos) << r.err;

    Write("b.vst", std::string("Vandrel Report File Ver. 1.0") + z + std::string("\x51\0\0\0", 4));
    r = RunCli({"vst", "show", (dir_ / "b.vst").string()}, dir_);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("Ошибка формата файла!"), std::string::npos);

    Write("c.vst", std::string("Vandrel Report File Ver. 2.0") + z + "\x51");
    EXPECT_EQ(RunCli({"vst", "show", (dir_ / "c.vst").string()}, dir_).code, 1);
    EXPECT_EQ(RunCli({"vst", "show", (dir_ / "none.vst").string()}, dir_).code, 1);
    EXPECT_EQ(RunCli({"vst", "list", "x"}, dir_).code, 2);
}

}  // namespace
