#include "platform/cli_command.h"

#include <gtest/gtest.h>

#include <new>
#include <sstream>
#include <stdexcept>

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

TEST(CommandTable, RunsTheNamedCommandWithTheRestOfTheArguments) {
    CommandTable table("gathor-cli", "[--ini FILE]");
    const CommandRegistration echo(table, "echo", "echo WORD...", Echo);
    const CommandRegistration strict(table, "strict", "strict", Strict);

    const Outcome echoed = RunTable(table, {"echo", "a", "б"});
    EXPECT_EQ(echoed.code, 0);
    EXPECT_EQ(echoed.out, "a;б;");
    EXPECT_EQ(echoed.err, "");
    EXPECT_EQ(RunTable(table, {"echo"}).code, 3);
    EXPECT_EQ(RunTable(table, {"strict", "x"}).code, 7);

    const std::string usage =
        "usage: gathor-cli [--ini FILE] COMMAND ...\n"
        "  gathor-cli [--ini FILE] echo WORD...\n"
        "  gathor-cli [--ini FILE] strict\n";
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string out, err;
    };
    const Case cases[] = {
        {{}, 2, "", usage},
        {{"--help"}, 0, usage, ""},
        {{"-h", "echo"}, 0, usage, ""},
        {{"nope", "x"}, 2, "", "gathor-cli: unknown command 'nope'\n" + usage},
    };
    for (const Case& c : cases) {
        const Outcome r = RunTable(table, c.args);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
    }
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
    const CommandRegistration greedy(table, "greedy", "greedy", Greedy);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"greedy"}, std::vector<std::string>{"greedy", "long"}}) {
        const Outcome o = RunTable(table, args);
        EXPECT_EQ(o.code, 1);
        EXPECT_EQ(o.err,
                  "teplix-cli: недостаточно памяти: входные данные слишком велики или "
                  "повреждены\n");
    }
}

TEST(CommandTable, UsageErrorNamesTheProblemAndTheCommandsUsage) {
    CommandTable table("teplix-cli");
    std::ostringstream out, err;
    Io io{out, err};
    EXPECT_EQ(table.UsageError(io, "sta show FILE.sta", "missing FILE"), 2);
    EXPECT_EQ(err.str(), "teplix-cli: missing FILE\nusage: teplix-cli sta show FILE.sta\n");
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(RunTable(table, {}).err, "usage: teplix-cli COMMAND ...\n");
}

}  // namespace
}  // namespace platform::cli
