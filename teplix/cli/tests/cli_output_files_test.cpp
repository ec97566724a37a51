// Every file teplix-cli writes, tried as users met the faults: a disk that fills up during the
// save must fail the command and leave the previous file byte for byte, and an output that is
// a pipe must receive the bytes and stay a pipe.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "run_cli.h"
#include "tests/support/file_size_limit.h"

namespace {

const std::string kOld = "the previous file, byte for byte\n";

struct OutputCase {
    const char* what;
    std::vector<std::string> args;  // "OUT" stands for the output path, "IN." for an input
};

const std::vector<OutputCase>& Cases() {
    static const std::vector<OutputCase> cases = {
        {".sta from an archive", {"import", "fls", "IN.fls", "IN.tmr", "-o", "OUT"}},
        {".sta from a dump", {"import", "dump", "IN.bin", "-o", "OUT"}},
        {".cur from a timer file", {"import", "tmr", "IN.tmr", "-o", "OUT"}},
        {".vst",
         {"statement", "daily", "IN.sta", "--date", "01.11.26", "--to", "30.11.26", "--vst",
          "OUT"}},
        {"PDF", {"statement", "hourly", "IN.sta", "--date", "01.11.26", "--pdf", "OUT"}},
        {"PNG", {"statement", "hourly", "IN.sta", "--date", "02.11.26", "--png", "OUT"}},
        {"generated .sta", {"gen-archive", "--scheme", "3", "--days", "2", "--sta", "OUT"}},
        {"generated .fls", {"gen-archive", "--scheme", "3", "--days", "2", "--fls", "OUT"}},
        {"generated .tmr", {"gen-archive", "--scheme", "3", "--days", "2", "--tmr", "OUT"}},
        {"generated dump", {"gen-archive", "--scheme", "3", "--days", "2", "--dump", "OUT"}},
    };
    return cases;
}

class CliOutputFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("teplix_cli_outputs_" + std::to_string(getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        const Result r = RunCli({"gen-archive", "--scheme", "3", "--days", "31", "--seed", "7",
                                 "--start", "01.11.26", "--sta", Path("IN.sta"), "--fls",
                                 Path("IN.fls"), "--tmr", Path("IN.tmr"), "--dump", Path("IN.bin")},
                                dir_);
        ASSERT_EQ(r.code, 0) << r.err;
        std::filesystem::remove(dir_ / "stdout.txt");
        std::filesystem::remove(dir_ / "stderr.txt");
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    std::vector<std::string> Args(const OutputCase& c, const std::string& out) const {
        std::vector<std::string> args;
        for (const std::string& a : c.args)
            args.push_back(a == "OUT" ? out : a.starts_with("IN.") ? Path(a) : a);
        return args;
    }
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir_))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::filesystem::path dir_;
};

void Put(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

TEST_F(CliOutputFiles, FullDiskFailsTheCommandAndKeepsThePreviousFile) {
    for (const OutputCase& c : Cases()) {
        SCOPED_TRACE(c.what);
        const std::string out = Path("out");
        std::filesystem::remove(out);
        const Result full = RunCli(Args(c, out), dir_);
        ASSERT_EQ(full.code, 0) << full.err;
        const auto size = std::filesystem::file_size(out);
        std::filesystem::remove(dir_ / "stdout.txt");
        std::filesystem::remove(dir_ / "stderr.txt");
        const std::vector<std::string> before = Entries();
        // No room at all, and room for half of the file.
        for (const rlim_t limit : {rlim_t{0}, static_cast<rlim_t>(size / 2)}) {
            Put(out, kOld);
            std::vector<std::string> argv{TEPLIX_CLI};
            for (const std::string& a : Args(c, out)) argv.push_back(a);
            const test_support::LimitedRun run =
                test_support::RunUnderLimit(limit, argv, dir_.string());
            EXPECT_NE(run.code, 0) << "limit " << limit << ": " << run.output;
            EXPECT_FALSE(run.output.empty()) << "limit " << limit;
            EXPECT_EQ(Slurp(out), kOld) << "limit " << limit;
            EXPECT_EQ(Entries(), before) << "limit " << limit;
        }
    }
}

TEST_F(CliOutputFiles, PipeOutputReceivesTheFileAndStaysAPipe) {
    for (const OutputCase& c : Cases()) {
        SCOPED_TRACE(c.what);
        const std::string regular = Path("regular");
        ASSERT_EQ(RunCli(Args(c, regular), dir_).code, 0);
        const std::string fifo = Path("fifo");
        std::filesystem::remove(fifo);
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        std::string received;
        std::thread reader([&] { received = Slurp(fifo); });
        const Result r = RunCli(Args(c, fifo), dir_);
        // A command that never opened the pipe leaves the reader waiting: release it.
        if (const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK); fd >= 0) close(fd);
        reader.join();
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_TRUE(std::filesystem::is_fifo(fifo));
        // A PDF carries its creation time; every other file is the same to the byte.
        if (std::string(c.what) == "PDF")
            EXPECT_EQ(received.substr(0, 5), "%PDF-");
        else
            EXPECT_EQ(received, Slurp(regular));
    }
}

}  // namespace
