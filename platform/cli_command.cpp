#include "platform/cli_command.h"

#include <algorithm>
#include <new>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>

#ifndef TG_VERSION
#define TG_VERSION "0"
#endif

namespace platform::cli {
namespace {

constexpr const char* kExitCodes =
    "Коды завершения:\n"
    "  0  успешно\n"
    "  1  ошибка: сообщение на стандартном выводе ошибок называет файл, порт или прибор и "
    "причину\n"
    "  2  неверные аргументы: ничего не сделано\n"
    "  3  остановлено сигналом SIGINT или SIGTERM\n";

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string FirstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

// A shell function name from a program name: "teplix-cli" -> "_teplix_cli".
std::string FunctionName(const std::string& program) {
    std::string name = "_" + program;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

std::string Joined(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& w : words) out += (out.empty() ? "" : " ") + w;
    return out;
}

}  // namespace

const char* Version() {
    return TG_VERSION;
}

std::vector<std::string> CompletionWords(const std::string& name, const std::string& usage,
                                         const std::string& help) {
    std::vector<std::string> words;
    std::set<std::string> seen;
    auto add = [&](const std::string& w) {
        if (seen.insert(w).second) words.push_back(w);
    };
    // "devices [add|edit|delete|purge] ...": the alternatives right after the command word.
    const std::string first = FirstLine(usage);
    static const std::regex alternatives(R"(^[\[(]?([a-z][a-z0-9-]*(\|[a-z][a-z0-9-]*)+)[\])]?)");
    std::smatch m;
    const std::string rest = first.size() > name.size() ? first.substr(name.size() + 1) : "";
    if (std::regex_search(rest, m, alternatives)) {
        std::istringstream in(m[1].str());
        for (std::string w; std::getline(in, w, '|');) add(w);
    }
    static const std::regex option(R"((^|[\s\[(|,])(--?[a-z][a-z0-9-]*))");
    const std::string text = usage + "\n" + help;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), option);
         it != std::sregex_iterator(); ++it)
        add((*it)[2].str());
    add("--help");
    return words;
}

CommandTable::CommandTable(std::string program, std::string options, std::string about)
    : program_(std::move(program)),
      prefix_(program_ + " " + (options.empty() ? "" : options + " ")),
      about_(std::move(about)) {}

void CommandTable::Add(const std::string& name, const std::string& usage, const std::string& help,
                       CommandFn run) {
    commands_[name] = {usage, help, run};
}

void CommandTable::PrintUsageLines(std::ostream& os, const std::string& usage) const {
    bool first = true;
    for (const std::string& line : Lines(usage)) {
        const bool continuation = !line.empty() && line[0] == ' ';
        os << (first ? "использование: " : "               ") << (continuation ? "" : prefix_)
           << line << "\n";
        first = false;
    }
}

void CommandTable::PrintOverview(std::ostream& os) const {
    if (!about_.empty()) os << program_ << " — " << about_ << "\n\n";
    os << "использование: " << prefix_ << "COMMAND [ARGS...]\n"
       << "               " << prefix_ << "COMMAND --help   (справка по команде)\n"
       << "               " << program_ << " --version\n\nКоманды:\n";
    std::size_t width = 0;
    for (const auto& [name, entry] : commands_) width = std::max(width, name.size());
    for (const auto& [name, entry] : commands_)
        os << "  " << name << std::string(width + 2 - name.size(), ' ') << FirstLine(entry.help)
           << "\n";
    os << "\n" << kExitCodes;
}

void CommandTable::PrintCommandHelp(std::ostream& os, const Entry& entry) const {
    PrintUsageLines(os, entry.usage);
    os << "\n" << entry.help;
    if (!entry.help.empty() && entry.help.back() != '\n') os << "\n";
    os << "\n" << kExitCodes;
}

void CommandTable::PrintBashCompletion(std::ostream& os) const {
    const std::string fn = FunctionName(program_);
    std::vector<std::string> names;
    for (const auto& [name, entry] : commands_) names.push_back(name);
    os << "# bash completion for " << program_ << ", made from its help texts\n"
       << fn << "() {\n"
       << "    local cur=${COMP_WORDS[COMP_CWORD]} cmd= i words\n"
       << "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
       << "        case ${COMP_WORDS[i]} in\n"
       << "            --ini) ((i++)) ;;\n"
       << "            -*) ;;\n"
       << "            *) cmd=${COMP_WORDS[i]}; break ;;\n"
       << "        esac\n"
       << "    done\n"
       << "    case $cmd in\n"
       << "        '') words=\"" << Joined(names) << " help --help --version";
    if (prefix_.find("--ini") != std::string::npos) os << " --ini";
    os << "\" ;;\n";
    for (const auto& [name, entry] : commands_)
        os << "        " << name << ") words=\""
           << Joined(CompletionWords(name, entry.usage, entry.help)) << "\" ;;\n";
    os << "    esac\n"
       << "    # Options and sub-commands by name; file names for everything else.\n"
       << "    if [[ -z $cmd || $cur == -* || $i -eq $((COMP_CWORD - 1)) ]]; then\n"
       << "        COMPREPLY=($(compgen -W \"$words\" -- \"$cur\"))\n"
       << "    fi\n"
       << "}\n"
       << "complete -o default -F " << fn << " " << program_ << "\n";
}

int CommandTable::Run(const std::vector<std::string>& args, Io& io) const {
    const int code = Dispatch(args, io);
    // Standard output is buffered: a full disk or a closed pipe shows only once it is flushed,
    // and a result that never arrived is no success.
    if (io.out.flush().good()) return code;
    io.err << program_ << ": ошибка записи в стандартный вывод\n";
    return code == kExitOk ? kExitFailed : code;
}

int CommandTable::Dispatch(const std::vector<std::string>& args, Io& io) const {
    if (args.empty()) {
        PrintOverview(io.err);
        return kExitUsage;
    }
    const std::string& word = args[0];
    if (word == "--help" || word == "-h" || (word == "help" && args.size() == 1)) {
        PrintOverview(io.out);
        return kExitOk;
    }
    if (word == "--version") {
        io.out << program_ << " " << Version() << "\n";
        return kExitOk;
    }
    if (word == "--bash-completion") {
        PrintBashCompletion(io.out);
        return kExitOk;
    }
    if (word == "help" && args[1] == "--all") {
        PrintOverview(io.out);
        for (const auto& [name, entry] : commands_) {
            io.out << "\n" << name << "\n";
            PrintCommandHelp(io.out, entry);
        }
        return kExitOk;
    }
    const bool helpWanted = word == "help";
    const std::string& name = helpWanted ? args[1] : word;
    const auto it = commands_.find(name);
    if (it == commands_.end()) {
        io.err << program_ << ": неизвестная команда «" << name << "»\nСписок команд: " << program_
               << " --help\n";
        return kExitUsage;
    }
    const bool helpAsked =
        helpWanted || std::any_of(args.begin() + 1, args.end(),
                                  [](const std::string& a) { return a == "--help" || a == "-h"; });
    if (helpAsked) {
        PrintCommandHelp(io.out, it->second);
        return kExitOk;
    }
    // Hostile input that still asks for more memory than there is ends with a message, never
    // with an abort; whatever the command writes is written whole or not at all.
    try {
        return it->second.run(std::vector<std::string>(args.begin() + 1, args.end()), io);
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    io.err << program_ << ": недостаточно памяти: входные данные слишком велики или повреждены\n";
    return 1;
}

int CommandTable::UsageError(Io& io, const std::string& usage, const std::string& problem) const {
    io.err << program_ << ": " << problem << "\n";
    PrintUsageLines(io.err, usage);
    io.err << "Подробнее: " << prefix_ << FirstLine(usage).substr(0, FirstLine(usage).find(' '))
           << " --help\n";
    return kExitUsage;
}

}  // namespace platform::cli
