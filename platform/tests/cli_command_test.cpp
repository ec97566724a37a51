#include "platform/cli_command.h"

#include <gtest/gtest.h>

#include <new>
#include <sstream>
#include <stdexcept>
#include <streambuf>

#include "platform/cli_args.h"

namespace platform::cli {
namespace {

int Echo(const std::vector<std::string>& args, Io& io) {
    for (const std::string& a : args) io.out << a << ";";
    return args.empty() ? 3 : 0;
}

int Strict(const std::vector<std::string>&, Io&) {
    return 7;
}

struct Outcome {
    int code;
    std::string out, err;
};

Outcome RunTable(const CommandTable& table, const std::vector<std::string>& args) {
    std::ostringstream out, err;
    Io io{out, err};
    const int code = table.Run(args, io);
    return {code, out.str(), err.str()};
}

class CommandTableTest : public ::testing::Test {
  protected:
    CommandTable table{"gathor-cli", "[--ini FILE]", "сбор данных"};
    const CommandRegistration echo{table, "echo", "echo WORD...",
                                   "Повторяет слова.\n  WORD  любое слово\n", Echo};
    const CommandRegistration strict{table, "devices", "devices [add|edit|delete] --device ID",
                                     "Список приборов.\n  --port COMn  порт\n", Strict};
};

TEST_F(CommandTableTest, RunsTheNamedCommandWithTheRestOfTheArguments) {
    const Outcome echoed = RunTable(table, {"echo", "a", "б"});
    EXPECT_EQ(echoed.code, 0);
    EXPECT_EQ(echoed.out, "a;б;");
    EXPECT_EQ(echoed.err, "");
    EXPECT_EQ(RunTable(table, {"echo"}).code, 3);
    EXPECT_EQ(RunTable(table, {"devices", "x"}).code, 7);
}

TEST_F(CommandTableTest, HelpAnywhereAfterTheCommandPrintsItsHelpAndRunsNothing) {
    const std::string help =
        "использование: gathor-cli [--ini FILE] devices [add|edit|delete] --device ID\n"
        "\nСписок приборов.\n  --port COMn  порт\n\nКоды завершения:\n";
    for (const std::vector<std::string>& args : {std::vector<std::string>{"devices", "--help"},
                                                 {"devices", "add", "--device", "-h"},
                                                 {"help", "devices"}}) {
        const Outcome r = RunTable(table, args);
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.out.substr(0, help.size()), help);
        EXPECT_EQ(r.err, "");
    }
}

TEST_F(CommandTableTest, OverviewListsCommandsWithTheirFirstLineAndTheExitCodes) {
    const Outcome help = RunTable(table, {"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("gathor-cli — сбор данных"), std::string::npos);
    EXPECT_NE(help.out.find("  devices  Список приборов.\n  echo     Повторяет слова.\n"),
              std::string::npos);
    EXPECT_NE(help.out.find("  2  неверные аргументы"), std::string::npos);

    const Outcome bare = RunTable(table, {});
    EXPECT_EQ(bare.code, 2);
    EXPECT_EQ(bare.err, help.out);

    const Outcome unknown = RunTable(table, {"nope", "x"});
    EXPECT_EQ(unknown.code, 2);
    EXPECT_EQ(unknown.err.rfind("gathor-cli: неизвестная команда «nope»\n", 0), 0u);

    const Outcome all = RunTable(table, {"help", "--all"});
    EXPECT_NE(all.out.find("\ndevices\nиспользование:"), std::string::npos);
    EXPECT_NE(all.out.find("\necho\nиспользование:"), std::string::npos);

    EXPECT_EQ(RunTable(table, {"--version"}).out, std::string("gathor-cli ") + Version() + "\n");
}

// What hostile input can still ask for: more memory than there is.
int Greedy(const std::vector<std::string>& args, Io&) {
    if (args.empty()) throw std::bad_alloc();
    std::vector<char> v;
    v.reserve(v.max_size() + 1);  // std::length_error
    return 0;
}

TEST(CommandTable, OutOfMemoryEndsInAMessageAndAFailure) {
    CommandTable table("teplix-cli");
    const CommandRegistration greedy(table, "greedy", "greedy", "Берёт память.\n", Greedy);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"greedy"}, std::vector<std::string>{"greedy", "long"}}) {
        const Outcome o = RunTable(table, args);
        EXPECT_EQ(o.code, 1);
        EXPECT_EQ(o.err,
                  "teplix-cli: недостаточно памяти: входные данные слишком велики или "
                  "повреждены\n");
    }
}

// Standard output on a full disk: what is written waits in the buffer, the flush fails.
class FullDiskBuffer : public std::streambuf {
  public:
    FullDiskBuffer() { setp(buffer_, buffer_ + sizeof buffer_); }

  protected:
    int_type overflow(int_type) override { return traits_type::eof(); }
    int sync() override { return pptr() == pbase() ? 0 : -1; }

  private:
    char buffer_[4096];
};

TEST_F(CommandTableTest, OutputThatCannotBeWrittenFailsTheRun) {
    const CommandRegistration partial{table, "partial", "partial", "Пишет и не доделывает.\n",
                                      [](const std::vector<std::string>&, Io& io) {
                                          io.out << "half";
                                          return 4;
                                      }};
    const struct {
        std::vector<std::string> args;
        int code;
    } cases[] = {{{"echo", "a"}, kExitFailed},
                 {{"--version"}, kExitFailed},
                 {{"--help"}, kExitFailed},
                 {{"help", "--all"}, kExitFailed},
                 {{"partial"}, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front());
        FullDiskBuffer full;
        std::ostream out(&full);
        std::ostringstream err;
        Io io{out, err};
        EXPECT_EQ(table.Run(c.args, io), c.code);
        EXPECT_EQ(err.str(), "gathor-cli: ошибка записи в стандартный вывод\n");
    }
    FullDiskBuffer full;  // a failed command that wrote nothing keeps its code and message
    std::ostream out(&full);
    std::ostringstream err;
    Io io{out, err};
    EXPECT_EQ(table.Run({"echo"}, io), 3);
    EXPECT_EQ(err.str(), "");
}

TEST_F(CommandTableTest, UsageErrorNamesTheProblemTheUsageAndWhereHelpIs) {
    std::ostringstream out, err;
    Io io{out, err};
    EXPECT_EQ(table.UsageError(io, "echo WORD...", "не указано слово"), 2);
    EXPECT_EQ(err.str(),
              "gathor-cli: не указано слово\n"
              "использование: gathor-cli [--ini FILE] echo WORD...\n"
              "Подробнее: gathor-cli [--ini FILE] echo --help\n");
    EXPECT_EQ(out.str(), "");
}

TEST_F(CommandTableTest, CompletionOffersSubcommandsAndOptionsFromTheHelpText) {
    EXPECT_EQ(CompletionWords("devices", "devices [add|edit|delete] --device ID",
                              "Список.\n  --port COMn, --speed-x N  порт\n"),
              (std::vector<std::string>{"add", "edit", "delete", "--device", "--port", "--speed-x",
                                        "--help"}));
    const Outcome script = RunTable(table, {"--bash-completion"});
    EXPECT_EQ(script.code, 0);
    EXPECT_NE(script.out.find("'') words=\"devices echo help --help --version --ini\""),
              std::string::npos);
    EXPECT_NE(script.out.find("devices) words=\"add edit delete --device --port --help\""),
              std::string::npos);
    EXPECT_NE(script.out.find("complete -o default -F _gathor_cli gathor-cli"), std::string::npos);
}

TEST(CliArgs, DatesInBothYearFormsAndNothingElse) {
    struct Case {
        const char* text;
        std::optional<DateTime> date;
    };
    const Case cases[] = {
        {"30.11.26", DateTime{2026, 11, 30}},
        {"30.11.2026", DateTime{2026, 11, 30}},
        {"01.01.38", DateTime{2038, 1, 1}},
        {"01.01.39", DateTime{1939, 1, 1}},
        {"29.02.2024", DateTime{2024, 2, 29}},
        {"29.02.2025", std::nullopt},
        {"31.04.26", std::nullopt},
        {"1.11.26", std::nullopt},
        {"30-11-26", std::nullopt},
        {"30.11.026", std::nullopt},
        {"aa.11.26", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseDate(c.text), c.date) << c.text;
}

TEST(CliArgs, NumbersWithinTheirRange) {
    EXPECT_EQ(ParseNumber("0", 0, 10), 0);
    EXPECT_EQ(ParseNumber("10", 0, 10), 10);
    EXPECT_EQ(ParseNumber("-5", -10, 10), -5);
    EXPECT_EQ(ParseNumber("11", 0, 10), std::nullopt);
    EXPECT_EQ(ParseNumber("-1", 0, 10), std::nullopt);
    EXPECT_EQ(ParseNumber("1x", 0, 10), std::nullopt);
    EXPECT_EQ(ParseNumber("", 0, 10), std::nullopt);
    EXPECT_EQ(ParseNumber("99999999999999999999", 0, 10), std::nullopt);
}

}  // namespace
}  // namespace platform::cli
