#include "sim/archive/gen_archive_command.h"

#include <charconv>
#include <limits>
#include <stdexcept>

namespace sim {
namespace {

template <typename T>
bool ParseNumber(const std::string& text, T& value) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && !text.empty();
}

bool ParseDouble(const std::string& text, double& value) {
    std::size_t used = 0;
    try {
        value = std::stod(text, &used);
    } catch (const std::exception&) {
        return false;
    }
    return used == text.size();
}

// Parses "HOUR:MINUTE:MINUTES".
bool ParseGap(const std::string& text, GapOptions& gap) {
    const std::size_t a = text.find(':');
    const std::size_t b = a == std::string::npos ? a : text.find(':', a + 1);
    if (b == std::string::npos) return false;
    return ParseNumber(text.substr(0, a), gap.startHour) &&
           ParseNumber(text.substr(a + 1, b - a - 1), gap.startMinute) &&
           ParseNumber(text.substr(b + 1), gap.minutes);
}

template <typename T>
std::string Ranged(const std::string& flag, const std::string& text, long long lo, long long hi,
                   T& out) {
    long long v = 0;
    if (!ParseNumber(text, v) || v < lo || v > hi)
        return flag + " needs a whole number " + std::to_string(lo) + ".." + std::to_string(hi) +
               ", not '" + text + "'";
    out = static_cast<T>(v);
    return {};
}

std::string InputKind(const std::string& flag, const std::string& text, PulseChannelOptions& ch) {
    if (text == "freq" || text == "frequency")
        ch.frequencyInput = true;
    else if (text == "pulse")
        ch.frequencyInput = false;
    else
        return flag + " needs 'freq' or 'pulse', not '" + text + "'";
    return {};
}

}  // namespace

std::string ParseGenArchiveArgs(const std::vector<std::string>& args, GenArchiveCommand& command) {
    GenArchiveCommand c;
    ArchiveOptions& o = c.options;
    bool haveScheme = false, haveDays = false, haveHours = false;
    int exp3 = -1, exp4 = -1;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        if (flag == "--no-faults") {
            o.faults = FaultRates::None();
            continue;
        }
        if (flag.rfind("--", 0) != 0) return "unexpected argument '" + flag + "'";
        if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) return flag + " needs a value";
        const std::string& v = args[++i];
        std::string problem;
        if (flag == "--scheme")
            problem = Ranged(flag, v, 1, 15, o.schemeCode), haveScheme = true;
        else if (flag == "--days")
            problem = Ranged(flag, v, 1, 4000, o.days), haveDays = true;
        else if (flag == "--hours")
            problem = Ranged(flag, v, 1, 100000, o.hours), haveHours = true;
        else if (flag == "--seed") {
            if (!ParseNumber(v, o.seed)) problem = "--seed needs a whole number, not '" + v + "'";
        } else if (flag == "--start") {
            if (!ParseSimDate(v, o.start))
                problem = "--start needs a date DD.MM.YY, not '" + v + "'";
        } else if (flag == "--variant")
            problem = Ranged(flag, v, 0, 2, o.variant);
        else if (flag == "--version")
            problem = Ranged(flag, v, 0, 255, o.versionByte);
        else if (flag == "--serial")
            problem = Ranged(flag, v, 0, 0xFFFFFF, o.serialNumber);
        else if (flag == "--size1")
            problem = Ranged(flag, v, 0, 26, o.sizeCode1);
        else if (flag == "--size2")
            problem = Ranged(flag, v, 0, 26, o.sizeCode2);
        else if (flag == "--ch3")
            problem = InputKind(flag, v, o.channel3);
        else if (flag == "--ch4")
            problem = InputKind(flag, v, o.channel4);
        else if (flag == "--exp3")
            problem = Ranged(flag, v, 0, 4, exp3);
        else if (flag == "--exp4")
            problem = Ranged(flag, v, 0, 4, exp4);
        else if (flag == "--gmin") {
            std::uint8_t g = 0;
            problem = Ranged(flag, v, 0, 50, g);
            o.gminPercent = {g, g, g, g};
        } else if (flag == "--fault-rate") {
            double p = 0;
            if (!ParseDouble(v, p) || !(p >= 0 && p <= 0.25))
                problem = "--fault-rate needs a probability per hour 0..0.25, not '" + v + "'";
            o.faults.belowMin = o.faults.aboveMax = o.faults.smallDt = o.faults.technical =
                o.faults.brief = p;
        } else if (flag == "--gaps")
            problem = Ranged(flag, v, 0, 10000, o.randomGaps);
        else if (flag == "--gap") {
            GapOptions g;
            if (!ParseGap(v, g)) problem = "--gap needs HOUR:MINUTE:MINUTES, not '" + v + "'";
            o.gaps.push_back(g);
        } else if (flag == "--erased")
            problem = Ranged(flag, v, 0, 1000000, o.randomErased);
        else if (flag == "--erase") {
            int index = 0;
            problem = Ranged(flag, v, 0, std::numeric_limits<int>::max(), index);
            o.erasedRecords.push_back(index);
        } else if (flag == "--timer-records")
            problem = Ranged(flag, v, 0, 2, o.timerRecords);
        else if (flag == "--clock-minutes")
            problem = Ranged(flag, v, 0, 59, o.clockMinutesAfterLast);
        else if (flag == "--sta")
            c.sta = v;
        else if (flag == "--fls")
            c.fls = v;
        else if (flag == "--tmr")
            c.tmr = v;
        else if (flag == "--dump")
            c.dump = v;
        else
            problem = "unknown option " + flag;
        if (!problem.empty()) return problem;
        if (v.empty()) return flag + " needs a value";
    }
    if (!haveScheme) return "--scheme is required";
    if (haveDays == haveHours) return "give exactly one of --days and --hours";
    if (c.sta.empty() && c.fls.empty() && c.tmr.empty() && c.dump.empty())
        return "name at least one output: --sta, --fls, --tmr or --dump";
    // The exponent flags set the exponent that scales the chosen kind of input.
    if (exp3 >= 0)
        (o.channel3.frequencyInput ? o.channel3.gmaxExponent : o.channel3.pulseExponent) =
            static_cast<std::uint8_t>(exp3);
    if (exp4 >= 0)
        (o.channel4.frequencyInput ? o.channel4.gmaxExponent : o.channel4.pulseExponent) =
            static_cast<std::uint8_t>(exp4);
    if (std::string problem = ValidateOptions(o); !problem.empty()) return problem;
    command = std::move(c);
    return {};
}

GenArchiveOutcome RunGenArchive(const GenArchiveCommand& c) {
    ArchiveResult r;
    try {
        r = GenerateArchive(c.options);
    } catch (const std::invalid_argument& e) {
        return {2, e.what()};
    }
    struct Output {
        const std::string& path;
        Bytes bytes;
    };
    std::vector<Output> outputs;
    if (!c.sta.empty()) outputs.push_back({c.sta, StaBytes(r)});
    if (!c.fls.empty())
        outputs.push_back(
            {c.fls, FlsBytes(r, c.tmr.empty() ? FlsContent::AllRecords : FlsContent::FlashOnly)});
    if (!c.tmr.empty()) outputs.push_back({c.tmr, TmrBytes(r)});
    if (!c.dump.empty()) outputs.push_back({c.dump, DumpImage(r)});

    std::size_t erased = 0;
    for (const HourModel& h : r.hours) erased += h.erased;
    const std::size_t expected = static_cast<std::size_t>(c.options.TotalHours()) + 1;
    std::string summary = "scheme " + std::to_string(c.options.schemeCode) + ": " +
                          std::to_string(r.records.size()) + " records";
    if (!r.hours.empty())
        summary += " " + r.hours.front().time.Text() + " .. " + r.hours.back().time.Text();
    summary += " (" + std::to_string(expected - r.records.size()) + " missing, " +
               std::to_string(erased) + " erased, " + std::to_string(r.timerRecordCount) +
               " in timer memory)\n";
    for (const Output& out : outputs) {
        if (std::string problem = WriteFileWhole(out.path, out.bytes); !problem.empty())
            return {1, problem};
        summary += "wrote " + out.path + " (" + std::to_string(out.bytes.size()) + " bytes)\n";
    }
    return {0, summary};
}

}  // namespace sim
