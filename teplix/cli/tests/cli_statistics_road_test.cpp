// The statistics road as a user drives it from the command line: generate an archive, show it,
// import the dump a meter or Gathor would give, and compute statements from it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "run_cli.h"

namespace {

class StatisticsRoad : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("teplix_cli_road_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    // A month of November 2026 and the first hour of December, in every file form.
    void Generate(int scheme) {
        const std::string s = std::to_string(scheme);
        const Result r = RunCli(
            {"gen-archive", "--scheme", s, "--days", "31", "--seed", "7", "--start", "01.11.26",
             "--sta", Path("a.sta"), "--dump", Path("a.bin"), "--tmr", Path("a.tmr")},
            dir_);
        ASSERT_EQ(r.code, 0) << r.err;
    }

    std::filesystem::path dir_;
};

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST_F(StatisticsRoad, GeneratedMonthShowsImportsAndMakesStatementsForEveryKindOfScheme) {
    for (int scheme : {1, 3, 8, 15}) {
        SCOPED_TRACE("scheme " + std::to_string(scheme));
        Generate(scheme);

        const Result shown = RunCli({"sta", "show", Path("a.sta")}, dir_);
        ASSERT_EQ(shown.code, 0) << shown.err;
        const auto lines = Lines(shown.out);
        EXPECT_TRUE(Has(lines, "records: 745"));
        EXPECT_TRUE(Has(lines, "scheme_code: " + std::to_string(scheme)));
        const auto records = std::count_if(lines.begin(), lines.end(),
                                           [](const std::string& l) { return l.starts_with("{"); });
        EXPECT_EQ(records, 745);
        EXPECT_EQ(shown.out.find("nan"), std::string::npos);

        // The dump the meter's memory holds converts back into the very same statistics.
        const Result imported =
            RunCli({"import", "dump", Path("a.bin"), "-o", Path("b.sta")}, dir_);
        ASSERT_EQ(imported.code, 0) << imported.err;
        EXPECT_EQ(Slurp(Path("b.sta")), Slurp(Path("a.sta")));

        const Result daily =
            RunCli({"statement", "daily", Path("b.sta"), "--date", "01.11.26", "--to", "30.11.26",
                    "--folder", "reports", "--vars", "--pdf", Path("d.pdf")},
                   dir_);
        ASSERT_EQ(daily.code, 0) << daily.err;
        const auto vars = Lines(daily.out);
        EXPECT_TRUE(Has(vars, "DATE1=01.11.26"));
        EXPECT_TRUE(Has(vars, "DATE2=30.11.26"));
        EXPECT_TRUE(Has(vars, "DEVNUM=12345"));
        EXPECT_EQ(Slurp(Path("d.pdf")).substr(0, 5), "%PDF-");

        const Result hourly = RunCli({"statement", "hourly", Path("b.sta"), "--date", "15.11.26",
                                      "--vars", "--png", Path("h.png")},
                                     dir_);
        ASSERT_EQ(hourly.code, 0) << hourly.err;
        const auto hours = Lines(hourly.out);
        EXPECT_TRUE(Has(hours, "TIME[2]=01:00"));
        EXPECT_TRUE(Has(hours, "TIME[25]=24:00"));
        EXPECT_TRUE(Has(hours, "Grid1[26,0]=Итого:"));
        EXPECT_TRUE(Has(hours, "Grid1[27,0]=Разность"));
        EXPECT_EQ(Slurp(Path("h.png")).substr(1, 3), "PNG");
    }
}

TEST_F(StatisticsRoad, StatementErrorsCarryTheProgramsTextAndFail) {
    Generate(2);
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const std::vector<Case> cases = {
        {{"daily", Path("a.sta"), "--date", "05.11.26", "--to", "05.11.26"},
         "Первая дата должна быть меньше второй."},
        {{"daily", Path("a.sta"), "--date", "01.10.26", "--to", "02.11.26"},
         "Диапазон дат больше 31 дня."},
        {{"hourly", Path("a.sta"), "--date", "05.12.26"},
         "Статистика за указанную дату не найдена."},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"statement"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.insert(args.end(), {"--pdf", Path("x.pdf")});
        const Result r = RunCli(args, dir_);
        EXPECT_EQ(r.code, 1) << c.message;
        EXPECT_EQ(r.err, std::string("teplix-cli: ") + c.message + "\n");
        EXPECT_FALSE(std::filesystem::exists(Path("x.pdf")));
    }
}

TEST_F(StatisticsRoad, StatementCarriesSubscriberSystemNameAndContractParameters) {
    Generate(3);
    std::ofstream(Path("contract.txt")) << "# договор 2026\nheating-season = 1\r\n"
                                           "season-length=213\npipe-losses=1\n";
    const Result r = RunCli({"statement",
                             "daily",
                             Path("a.sta"),
                             "--date",
                             "01.11.2026",
                             "--to",
                             "30.11.26",
                             "--subscriber",
                             "4711",
                             "--system-name",
                             "Г.В.С.",
                             "--contract",
                             Path("contract.txt"),
                             "--pipe-losses",
                             "100",
                             "--season-days",
                             "30",
                             "--vars",
                             "--csv",
                             Path("d.csv")},
                            dir_);
    ASSERT_EQ(r.code, 0) << r.err;
    const auto vars = Lines(r.out);
    EXPECT_TRUE(Has(vars, "ABONNUM=4711"));
    EXPECT_TRUE(Has(vars, "SYSTEM=Г.В.С."));
    // The command line's 100 Gcal over the file's 1: 30 days * 100 / 213.
    EXPECT_TRUE(Has(vars, "Q1tb=14.085"));

    const auto csv = Lines(Slurp(Path("d.csv")));
    ASSERT_GE(csv.size(), 35u);
    EXPECT_EQ(csv[0].rfind("Строка,\"Q1, Гкал\",\"Q2, Гкал\"", 0), 0u) << csv[0];
    EXPECT_EQ(csv[1].rfind("01/11,", 0), 0u) << csv[1];
    EXPECT_EQ(csv[30].rfind("30/11,", 0), 0u) << csv[30];
    EXPECT_TRUE(std::any_of(csv.begin(), csv.end(),
                            [](const std::string& l) { return l.rfind("Итого:,", 0) == 0; }));
    EXPECT_EQ(csv.back().rfind("Потребление за период,", 0), 0u) << csv.back();
    for (const std::string& line : csv) EXPECT_EQ(line.find(";"), std::string::npos);

    struct Bad {
        std::vector<std::string> args;
        const char* problem;
    };
    const std::vector<Bad> bad = {
        {{"--subscriber", "100000000"}, "--subscriber — целое число от 0 до 99999999"},
        {{"--season-length", "361"}, "season-length — целое число от 1 до 360"},
        {{"--pipe-losses", "1,5"}, "pipe-losses — число с точкой"},
        {{"--contract", Path("none.txt")}, "не удалось открыть файл договорных параметров"},
        {{"--contract", "/dev/zero"}, "файл договорных параметров /dev/zero больше 64 КБ"},
        {{"--contract", dir_.string()}, "не удалось прочитать файл договорных параметров"},
    };
    for (const Bad& b : bad) {
        std::vector<std::string> args{"statement", "daily", Path("a.sta"), "--date",
                                      "01.11.26",  "--to",  "30.11.26"};
        args.insert(args.end(), b.args.begin(), b.args.end());
        const Result e = RunCli(args, dir_);
        EXPECT_EQ(e.code, 2) << b.problem;
        EXPECT_NE(e.err.find(b.problem), std::string::npos) << e.err;
    }
}

TEST_F(StatisticsRoad, HourlyStatementsOverSeveralDaysMakeOnePdfPagePerDay) {
    Generate(3);
    const Result r = RunCli({"statement", "hourly", Path("a.sta"), "--date", "05.11.26", "--to",
                             "07.11.2026", "--subscriber", "12", "--pdf", Path("h.pdf"), "--csv",
                             Path("h.csv"), "--png", Path("h.png")},
                            dir_);
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string pdf = Slurp(Path("h.pdf"));
    std::size_t pages = 0;
    for (std::size_t at = pdf.find("/Type /Page\n"); at != std::string::npos;
         at = pdf.find("/Type /Page\n", at + 1))
        ++pages;
    EXPECT_EQ(pages, 3u);
    for (const char* day : {"h-2026-11-05.png", "h-2026-11-06.png", "h-2026-11-07.png"})
        EXPECT_TRUE(std::filesystem::exists(Path(day))) << day;
    const auto csv = Lines(Slurp(Path("h.csv")));
    EXPECT_EQ(csv[1].rfind("05.11.26 01:00,", 0), 0u) << csv[1];
    EXPECT_TRUE(std::any_of(csv.begin(), csv.end(), [](const std::string& l) {
        return l.rfind("07.11.26 24:00,", 0) == 0;
    }));

    // A day without records is named, the others are still written, and the exit says so.
    const Result gap = RunCli({"statement", "hourly", Path("a.sta"), "--date", "30.11.26", "--to",
                               "02.12.26", "--pdf", Path("g.pdf")},
                              dir_);
    EXPECT_EQ(gap.code, 1);
    EXPECT_NE(gap.err.find("ведомость за 02.12.2026 не составлена"), std::string::npos) << gap.err;
    EXPECT_TRUE(std::filesystem::exists(Path("g.pdf")));
}

TEST_F(StatisticsRoad, StaExportGivesEveryDecodedRecordAsCsvAndJson) {
    Generate(3);
    const Result csv = RunCli({"sta", "export", Path("a.sta"), "--csv", Path("a.csv")}, dir_);
    ASSERT_EQ(csv.code, 0) << csv.err;
    const auto rows = Lines(Slurp(Path("a.csv")));
    ASSERT_EQ(rows.size(), 1u + 745u);  // 31 days and the closing hour, with the header
    EXPECT_EQ(rows[0].rfind("index,time,Q1,Q2,Q3,Q4,M1,", 0), 0u) << rows[0];
    EXPECT_EQ(rows[1].rfind("0,2026-11-01 00:00,", 0), 0u) << rows[1];
    EXPECT_EQ(rows.back().rfind("744,2026-12-02 00:00,", 0), 0u) << rows.back();

    const Result json = RunCli({"sta", "export", Path("a.sta"), "--json", Path("a.json")}, dir_);
    ASSERT_EQ(json.code, 0) << json.err;
    const std::string text = Slurp(Path("a.json"));
    EXPECT_EQ(text.rfind("[\n {\"index\":0,\"time\":\"2026-11-01 00:00\",\"Q1\":", 0), 0u);
    EXPECT_EQ(text.substr(text.size() - 4), "}\n]\n");
    EXPECT_NE(text.find("\"TRB1\":\""), std::string::npos);  // durations stay texts

    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{"sta", "export", Path("a.sta")},
          {"sta", "export", Path("a.sta"), "--xml", Path("a.xml")}}) {
        const Result r = RunCli(bad, dir_);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find("ожидается show FILE.sta или export"), std::string::npos) << r.err;
    }
}

TEST_F(StatisticsRoad, FilesThatCannotBeLoadedGetTheProgramsMessage) {
    std::ofstream(Path("bad.sta"), std::ios::binary)
        << std::string("Stat File Ver. 0.0.4.0") + '\0' + std::string(4, '\0');
    Result r = RunCli({"sta", "show", Path("bad.sta")}, dir_);
    EXPECT_NE(r.code, 0);
    EXPECT_NE(r.err.find("Ошибка формата файла!"), std::string::npos);
    EXPECT_EQ(r.out, "");

    r = RunCli({"statement", "daily", Path("bad.sta"), "--date", "01.11.26", "--to", "02.11.26"},
               dir_);
    EXPECT_NE(r.code, 0);
    EXPECT_NE(r.err.find("Ошибка формата файла!"), std::string::npos);

    r = RunCli({"sta", "show", Path("missing.sta")}, dir_);
    EXPECT_NE(r.code, 0);
    EXPECT_FALSE(r.err.empty());

    std::ofstream(Path("short.bin"), std::ios::binary) << std::string(1000, '\xFF');
    r = RunCli({"import", "dump", Path("short.bin"), "-o", Path("c.sta")}, dir_);
    EXPECT_NE(r.code, 0);
    EXPECT_FALSE(std::filesystem::exists(Path("c.sta")));
}

TEST_F(StatisticsRoad, TimerImageGivesTheCurrentValuesPage) {
    Generate(1);
    Result r = RunCli({"import", "tmr", Path("a.tmr"), "-o", Path("c.cur")}, dir_);
    ASSERT_EQ(r.code, 0) << r.err;
    r = RunCli({"cur", "show", Path("c.cur")}, dir_);
    ASSERT_EQ(r.code, 0) << r.err;
    const auto vars = Lines(r.out);
    EXPECT_TRUE(Has(vars, "DEVNUM=12345"));
    EXPECT_TRUE(std::all_of(vars.begin(), vars.end(),
                            [](const std::string& l) { return l.find('=') != std::string::npos; }));
}

}  // namespace
