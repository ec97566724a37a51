// teplix-cli render and vst show, run as the program users run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Result {
    int code = -1;
    std::string out;
    std::string err;
};

std::string Slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs teplix-cli with the arguments, no shell in between.
Result RunCli(const std::vector<std::string>& args, const std::filesystem::path& dir) {
    const auto outPath = dir / "stdout.txt";
    const auto errPath = dir / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    std::vector<std::string> all{TEPLIX_CLI};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    Result r;
    if (posix_spawn(&pid, TEPLIX_CLI, &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    r.out = Slurp(outPath);
    r.err = Slurp(errPath);
    return r;
}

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

// Width and height from a PNG's header.
std::pair<unsigned, unsigned> PngSize(const std::string& png) {
    auto be32 = [&png](std::size_t at) {
        return (unsigned char)png[at] << 24 | (unsigned char)png[at + 1] << 16 |
               (unsigned char)png[at + 2] << 8 | (unsigned char)png[at + 3];
    };
    if (png.size() < 24 || png.compare(1, 3, "PNG") != 0) return {0, 0};
    return {be32(16), be32(20)};
}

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
}

TEST_F(ReportCommands, RenderRefusesBadArguments) {
    const auto png = (dir_ / "x.png").string();
    const std::vector<std::vector<std::string>> bad = {
        {"render"},
        {"render", template_},
        {"render", template_, "--png", png, "--pdf", png},
        {"render", template_, "--zoom", "150", "--pdf", png},
        {"render", template_, "--zoom", "5", "--png", png},
        {"render", template_, "--dpi", "x", "--png", png},
        {"render", template_, "--set", "=x", "--png", png},
        {"render", template_, "--colour", "red", "--png", png},
        {"render", template_, "--png"},
    };
    for (const auto& args : bad) {
        const Result r = RunCli(args, dir_);
        EXPECT_EQ(r.code, 2) << args.size();
        EXPECT_NE(r.err.find("usage:"), std::string::npos);
    }
    const Result missing = RunCli({"render", (dir_ / "none.rpt").string(), "--png", png}, dir_);
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("Ошибка загрузки файла отчета."), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(png));
}

TEST_F(ReportCommands, VstShow) {
    const std::string z(1, '\0');
    // "Ит" in Windows-1251; a record with a line feed; an unterminated tail is no record.
    Write("a.vst", std::string("Vandrel Report File Ver. 2.0") + z + std::string("\x51\0\0\0", 4) +
                       "A=b\nc" + z + "\xC8\xF2=x" + z + "tail");
    Result r = RunCli({"vst", "show", (dir_ / "a.vst").string()}, dir_);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "code 81\nA=b\\nc\nИт=x\n");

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
