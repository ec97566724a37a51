// Finished statements read against the archive generator's physical model: what a customer reads
// in the daily and hourly statements (heat, mass, integrator readings, operating and fault times,
// temperatures) must be what the plant did, within the rounding of the shown decimals and one
// integrator step. Where the statement rules define a value differently from the physical one,
// the oracle applies that rule to the model's values and says so.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "sim/archive/archive_generator.h"
#include "sim/archive/scheme_profile.h"
#include "statement_fixture.h"
#include "teplix/stats/daily_statement.h"
#include "teplix/stats/hourly_statement.h"
#include "teplix/stats/statement_code.h"

namespace teplix {
namespace {

using testing::GeneratedRecords;
using testing::GeneratedSettings;
using testing::Var;

const DateTime kMonth{2024, 1, 1, 0, 0, 0};
constexpr int kDays = 31;

// ----- What the statement rules make of each scheme's temperatures --------------------------

// How a mass-weighted temperature is computed: 1000 * heat / mass (plus a sensor's average)
// from the hour's heat cells `heat` (bit q: Q(q+1)) and mass cells `mass` (bit c: M(c+1)); a
// formula that needs a frequency input on channel 3 or 4 (`input` 2 or 3) takes the sensor's own
// average on a pulse input. No cells: always the sensor's average (or 0 when not named).
struct Formula {
    std::uint8_t heat = 0;
    std::uint8_t mass = 0;
    int input = -1;
};

struct TemperatureRules {
    // Hour rows of a mass-weighted statement print t1..t4 as the sensor's physical hourly value
    // (computed from heat and mass, or the sensor's own average); the others print 0.
    std::array<bool, 4> named;
    // The mass channel (0..3) that weights t1..t4 in day and period totals; -1: not averaged,
    // the total prints 0.
    std::array<int, 4> weight;
    // The system (0, 1) whose operating time decides whether t1..t4 count; -1: always.
    std::array<int, 4> system;
    // Mass cells M1..M4 whose counting follows the system's operating time.
    std::array<bool, 4> massBySystem;
    std::array<Formula, 4> formula;
};

TemperatureRules RulesOf(int scheme) {
    constexpr bool Y = true, N = false;
    constexpr std::uint8_t Q1 = 1, Q2 = 2, Q3 = 4, Q4 = 8, M1 = 1, M2 = 2, M3 = 4, M4 = 8;
    constexpr Formula kSupply2{Q2, M1}, kReturn2{Q1 | Q2, M1};  // t1 = Q2/M1, t2 = (Q2 - Q1)/M1
    constexpr Formula kSupply3{Q3, M1}, kReturn3{Q1 | Q3, M1};  // the same with Q3 for Q2
    constexpr Formula kNone{};
    switch (scheme) {
        case 1:
        case 11:
        case 7: {
            TemperatureRules r{{Y, Y, Y, Y},
                               {0, 1, 2, 3},
                               {0, 0, 1, 1},
                               {Y, Y, Y, Y},
                               {kSupply2, kReturn2, Formula{Q3, M3, 2}, Formula{Q4, M4, 3}}};
            if (scheme == 7) r.formula[0] = {Q1, M1}, r.formula[1] = {Q2, M2};
            // Scheme 11 computes t3 = Q4/M4 and t4 = t3 - Q3/M3 whatever the input kind: on a
            // pulse channel 4 one count of Q4 is several degrees of an hour's t3, and the bound
            // below allows for it.
            if (scheme == 11) r.formula[2] = {Q4, M4}, r.formula[3] = {Q3 | Q4, M3 | M4};
            return r;
        }
        case 10:
            return {{Y, Y, Y, Y},
                    {0, 0, 2, 3},
                    {0, 0, 1, 1},
                    {Y, N, Y, Y},
                    {kSupply2, kReturn2, Formula{Q3, M3, 2}, Formula{Q4, M4, 3}}};
        case 2:
            return {{Y, Y, N, N},
                    {0, 1, 2, -1},
                    {0, 0, 1, -1},
                    {Y, Y, Y, N},
                    {kSupply2, kReturn2, kNone, kNone}};
        case 6:
            return {{Y, Y, N, N},
                    {0, 1, 2, -1},
                    {0, 0, -1, -1},
                    {Y, Y, N, N},
                    {kSupply2, kReturn2, kNone, kNone}};
        case 3:
        case 4:
            return {{Y, Y, Y, Y},
                    {0, 0, 1, 1},
                    {0, 0, 1, 1},
                    {Y, Y, N, N},
                    {kSupply3, kReturn3, Formula{Q4, M2}, Formula{Q2 | Q4, M2}}};
        case 14:
            return {{Y, Y, N, N},
                    {0, 0, -1, -1},
                    {0, 0, -1, -1},
                    {Y, N, N, N},
                    {kSupply3, kReturn3, kNone, kNone}};
        case 5:
            return {{Y, Y, N, N},
                    {0, 1, -1, -1},
                    {0, 0, -1, -1},
                    {Y, Y, N, N},
                    {Formula{Q3, M1}, Formula{Q4, M2}, kNone, kNone}};
        case 8:
        case 9: {
            TemperatureRules r{{Y, Y, Y, Y},
                               {0, 1, 2, 2},
                               {0, 0, 1, 1},
                               {Y, Y, Y, N},
                               {kSupply2, kReturn2, Formula{Q3, M3, 2}, kNone}};
            if (scheme == 9) r.formula[0] = {Q1, M1}, r.formula[1] = {Q2, M2};
            return r;
        }
        case 12:
            return {{Y, Y, Y, N},
                    {0, 1, -1, -1},
                    {0, 0, 0, -1},
                    {Y, Y, Y, N},
                    {Formula{Q3, M1}, Formula{Q4, M2}, kNone, kNone}};
        case 13:
            return {{Y, Y, N, N},
                    {0, 1, -1, -1},
                    {0, 0, -1, -1},
                    {Y, Y, N, N},
                    {kSupply2, kReturn2, kNone, kNone}};
        case 15:
            return {{Y, Y, Y, Y},
                    {0, 1, -1, -1},
                    {0, 0, -1, 1},
                    {Y, Y, Y, N},
                    {Formula{Q1, M1}, Formula{Q2, M2}, kNone, kNone}};
        default:
            return {};
    }
}

// ----- What each system consumed in the generator's plant ----------------------------------

// The generator's integrators (0..3: Q1..Q4) whose heat makes what a system consumed: plus
// minus the optional minus; -1 for none (a system the scheme does not have consumes nothing).
struct ModelConsumption {
    int plus = -1;
    int minus = -1;
};

std::array<ModelConsumption, 2> ConsumptionOf(int scheme) {
    switch (scheme) {
        case 1:   // M1(t1 - t2); hot water M3(t3 - t5) less the circulation M4(t4 - t5)
        case 10:  // the same without a return flow meter
            return {{{0, -1}, {2, 3}}};
        case 2:  // M1(t1 - t2), one system
        case 6:
        case 13:
        case 14:
            return {{{0, -1}, {}}};
        case 3:  // two heating systems: M1(t1 - t2) and M2(t3 - t4) in Q2
        case 4:
            return {{{0, -1}, {1, -1}}};
        case 5:  // open system: M1(t1 - tc) - M2(t2 - tc) in Q1
        case 12:
            return {{{0, -1}, {}}};
        case 7:  // supply M1(t1 - t5) less return M2(t2 - t5); hot water as in scheme 1
            return {{{0, 1}, {2, 3}}};
        case 8:  // M1(t1 - t2); hot water M3(t3 - t4) above cold water t4
            return {{{0, -1}, {2, -1}}};
        case 9:  // supply M1(t1 - t4) less return M2(t2 - t4); hot water M3(t3 - t4)
            return {{{0, 1}, {2, -1}}};
        case 11:  // M1(t1 - t2); hot water M3(t3 - t4) in Q3 (Q4 is the supply's M4 t3)
            return {{{0, -1}, {2, -1}}};
        case 15:  // supply M1(t1 - t3) less return M2(t2 - t3); hot water M3(t4 - t5)
            return {{{0, 1}, {2, -1}}};
        default:
            return {};
    }
}

// ----- Cases -----------------------------------------------------------------------------------

struct OracleCase {
    const char* name;
    int scheme;
    int variant;
    bool ch3Frequency;
    bool ch4Frequency;
    bool faulty;  // fault episodes, outages and erased slots
};

// Every scheme code, both input kinds of channels 3 and 4, and the variants that change the
// statement (3* with variant 2, scheme 5's cold water on t3, scheme 1 with and without weekly
// subtotals).
const OracleCase kCases[] = {
    {"s1", 1, 0, true, false, false},         {"s1v1", 1, 1, false, true, false},
    {"s1v2", 1, 2, true, true, false},        {"s2", 2, 0, true, true, false},
    {"s3", 3, 0, true, true, false},          {"s3star", 3, 2, true, true, false},
    {"s4", 4, 0, true, true, false},          {"s5", 5, 0, true, true, false},
    {"s5v1", 5, 1, true, true, false},        {"s6", 6, 0, true, true, false},
    {"s7", 7, 0, true, false, false},         {"s7pulse3", 7, 0, false, true, false},
    {"s8", 8, 0, true, true, false},          {"s8v2", 8, 2, false, true, false},
    {"s9", 9, 0, true, true, false},          {"s9pulse3", 9, 0, false, true, false},
    {"s10", 10, 0, true, true, false},        {"s11", 11, 0, true, true, false},
    {"s11pulse4", 11, 0, true, false, false}, {"s12", 12, 0, true, true, false},
    {"s13", 13, 0, true, true, false},        {"s14", 14, 0, true, true, false},
    {"s15", 15, 0, true, true, false},        {"s15pulse3", 15, 0, false, false, false},
    {"s1faulty", 1, 0, true, false, true},    {"s2faulty", 2, 0, true, true, true},
    {"s3faulty", 3, 0, true, true, true},     {"s4faulty", 4, 0, true, true, true},
    {"s5faulty", 5, 1, true, true, true},     {"s6faulty", 6, 0, true, true, true},
    {"s7faulty", 7, 0, false, true, true},    {"s8faulty", 8, 0, true, true, true},
    {"s9faulty", 9, 0, false, true, true},    {"s10faulty", 10, 0, true, true, true},
    {"s11faulty", 11, 0, true, false, true},  {"s12faulty", 12, 0, true, true, true},
    {"s13faulty", 13, 0, true, true, true},   {"s14faulty", 14, 0, true, true, true},
    {"s15faulty", 15, 0, false, false, true},
};

sim::ArchiveOptions OptionsOf(const OracleCase& c) {
    sim::ArchiveOptions o;
    o.schemeCode = c.scheme;
    // The generator's meter reports variant 2 of schemes 1, 3 and 5 under other scheme codes;
    // such settings still reach Teplix (a statistics file), so the variant is set afterwards.
    o.variant = c.variant == 2 && (c.scheme == 1 || c.scheme == 3 || c.scheme == 5) ? 0 : c.variant;
    o.start = {kMonth.year, kMonth.month, kMonth.day, 0, 0, 0};
    o.days = kDays;
    o.seed = 500 + static_cast<std::uint64_t>(c.scheme) * 7 + static_cast<std::uint64_t>(c.variant);
    o.timerRecords = 0;
    o.channel3.frequencyInput = c.ch3Frequency;
    o.channel4.frequencyInput = c.ch4Frequency;
    if (!c.faulty) {
        o.faults = sim::FaultRates::None();
        return o;
    }
    o.faults.belowMin = 0.03;
    o.faults.aboveMax = 0.01;
    o.faults.smallDt = 0.02;
    o.faults.technical = 0.01;
    o.faults.brief = 0.02;
    o.faults.maxMinutes = 150;
    o.gaps = {
        {100, 30, 200},              // several hour marks without a record
        {400, 50, 75},               // the record after it carries more than an hour of operation
        {24 * 10, 0, 24 * 60 + 30},  // a whole day without records
        {600, 0, 1},                 // off in the minute before one mark only
    };
    o.erasedRecords = {200, 501, 24 * 20};  // 24 * 20: the record that closes a day
    return o;
}

// ----- The model seen through the records that made it into the set ---------------------------

DateTime ToDateTime(const sim::SimDateTime& t) {
    return {t.year, t.month, t.day, t.hour, t.minute, t.second};
}

std::string DurationText(std::int64_t minutes) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02d", static_cast<long long>(minutes / 60),
                  static_cast<int>(minutes % 60));
    return text;
}

// A statement cell read back: value and shown decimals; nothing for "-----".
struct Printed {
    double value = 0;
    int decimals = 0;
};

std::optional<Printed> Parse(const std::string& raw) {
    std::string text = raw;
    while (!text.empty() && (text.back() == '#' || text.back() == '*')) text.pop_back();
    if (text == "-----") return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0') {
        ADD_FAILURE() << "not a number: '" << raw << "'";
        return std::nullopt;
    }
    const std::size_t dot = text.find('.');
    return Printed{v, dot == std::string::npos ? 0 : static_cast<int>(text.size() - dot - 1)};
}

double Pow10(int n) {
    return std::pow(10.0, -n);
}

// A sum of hour rows telescopes to the difference of two decoded readings, each within one step
// and half a shown unit of the model; printing rounds once more.
double SumTolerance(double step, int decimals) {
    return 2 * step + 1.5 * Pow10(decimals) + 1e-9;
}

// The decimals a statement shows Q1..Q4 and M1..M4 with (those of the period total).
struct Precision {
    std::array<int, 4> heat{}, mass{};
};

// One statement row as the rules build it from the model: integrator differences between two
// consecutive records of the set, with the rules' clipping of the hour's times.
struct ModelRow {
    bool present = false;   // a record for the hour exists
    bool computed = false;  // it is not the first record (which has no start)
    std::array<double, 4> heat{};
    std::array<double, 4> mass{};      // what the mass cells add to a total
    std::array<double, 4> hourMass{};  // the integrators' physical movement
    std::array<bool, 4> stalled{};     // the integrator did not move a whole count
    std::array<std::array<std::int64_t, 5>, 2> spans{};  // TRB, TMIN, TMAX, TDT, TER per system
    const sim::HourModel* end = nullptr;
};

class ModelView {
  public:
    explicit ModelView(const sim::ArchiveResult& archive)
        : archive_(archive),
          profile_(sim::ProfileOf(archive.options.schemeCode, archive.variant)),
          rules_(RulesOf(archive.options.schemeCode)) {
        for (const sim::HourModel& h : archive.hours)
            if (!h.erased) records_.push_back(&h);
    }

    int Count() const { return static_cast<int>(records_.size()); }
    const sim::HourModel& Record(int j) const { return *records_[static_cast<std::size_t>(j)]; }
    const sim::SchemeProfile& Profile() const { return profile_; }
    const TemperatureRules& Rules() const { return rules_; }

    int IndexAt(const DateTime& t) const {
        for (int j = 0; j < Count(); ++j)
            if (ToDateTime(Record(j).time) == t) return j;
        return -1;
    }
    int FirstAfter(const DateTime& t) const {
        for (int j = 0; j < Count(); ++j)
            if (ToDateTime(Record(j).time) > t) return j;
        return -1;
    }

    // Integrator counts of a mass channel: equal counts mean the integrator did not move.
    long long MassCounts(int j, int c) const {
        return static_cast<long long>(
            std::floor(Record(j).massT[c] / archive_.resolution[c].massT + 1e-7));
    }

    ModelRow Row(int j) const {
        ModelRow row;
        row.present = true;
        row.end = &Record(j);
        if (j == 0) {
            // The first record of a running meter has no start: an hour of malfunction.
            row.spans[0][4] = row.spans[1][4] = 60;
            return row;
        }
        row.computed = true;
        const sim::HourModel& r = Record(j);
        const sim::HourModel& p = Record(j - 1);
        for (int s = 0; s < 2; ++s) {
            std::array<std::int64_t, 5> d{};
            for (int k = 0; k < 5; ++k) d[k] = r.registerMinutes[s][k] - p.registerMinutes[s][k];
            // The rules keep at most an hour of operation and give the rest of the hour to the
            // first register that advanced (Tmax, Tmin, dTmin), else to Terr: a row that spans
            // an outage or an erased slot loses operating time the meter did count.
            const std::int64_t narab = std::min<std::int64_t>(d[0], 60);
            const int taker = d[2] > 0 ? 2 : d[1] > 0 ? 1 : d[3] > 0 ? 3 : 4;
            row.spans[s] = {};
            row.spans[s][0] = narab;
            row.spans[s][taker] = 60 - narab;
        }
        for (int k = 0; k < 4; ++k) {
            row.heat[k] = r.heatGcal[k] - p.heatGcal[k];
            row.hourMass[k] = row.mass[k] = r.massT[k] - p.massT[k];
            row.stalled[k] = MassCounts(j, k) == MassCounts(j - 1, k);
            // An integrator that stood still shows the hour's fine mass; when the system worked
            // the rules count it into the totals on top of what the integrator later shows.
            if (row.stalled[k] && rules_.massBySystem[k] &&
                row.spans[profile_.channelSystem[k]][0] != 0)
                row.mass[k] += r.fineMassT[k];
        }
        return row;
    }

    // The rows of a day as the statement walks it: hours 01:00..24:00, stopping after the last
    // record of the set.
    std::vector<ModelRow> Day(const DateTime& day) const {
        std::vector<ModelRow> rows;
        int i = FirstAfter(day);
        for (int h = 1; h <= 24; ++h) {
            if (i >= 0 && ToDateTime(Record(i).time) == day.AddHours(h)) {
                rows.push_back(Row(i));
                ++i;
            } else {
                ModelRow missing;
                missing.spans[0][4] = missing.spans[1][4] = 60;
                rows.push_back(missing);
            }
            if (i == Count()) break;
        }
        return rows;
    }

    // The physical temperature an hour row prints for t(k+1) under the mass-weighted type.
    double WeightedHourTemperature(const ModelRow& row, int k) const {
        if (!rules_.named[k]) return 0;
        const int scheme = archive_.options.schemeCode;
        // Scheme 15 takes hot-water supply as Q4/M3, but its Q4 integrator reads 0 by the
        // decoding rules, so a frequency-input channel 3 prints t4 = 0.
        if (scheme == 15 && k == 3 && archive_.options.channel3.frequencyInput) return 0;
        return row.end->temperatureC[k];
    }

    double MassStep(int c) const { return archive_.resolution[c].massT; }

    // How far a row's printed mass-weighted t(k+1) may lie from the physical value: the sensor
    // average's rounding, and for a computed value the rounding and integrator steps of the
    // hour's heat and mass readings at both ends of the hour.
    double WeightedHourTolerance(const ModelRow& row, int k, const Precision& p) const {
        double tolerance = 0.0101;
        const Formula& f = rules_.formula[k];
        const bool frequency = f.input == 2   ? archive_.options.channel3.frequencyInput
                               : f.input == 3 ? archive_.options.channel4.frequencyInput
                                              : true;
        if (f.mass == 0 || !frequency) return tolerance;
        double mass = 1e300;
        for (int c = 0; c < 4; ++c)
            if (f.mass & (1u << c)) mass = std::min(mass, row.hourMass[c]);
        if (!(mass > 0)) return 1e300;
        for (int q = 0; q < 4; ++q)
            if (f.heat & (1u << q))
                tolerance += 1000 * (2 * archive_.resolution[q].heatGcal + Pow10(p.heat[q])) / mass;
        for (int c = 0; c < 4; ++c)
            if (f.mass & (1u << c))
                tolerance += 150 * (2 * archive_.resolution[c].massT + Pow10(p.mass[c])) / mass;
        return tolerance;
    }

  private:
    const sim::ArchiveResult& archive_;
    sim::SchemeProfile profile_;
    TemperatureRules rules_;
    std::vector<const sim::HourModel*> records_;
};

struct Sums {
    std::array<double, 4> heat{}, mass{};
    std::array<std::array<std::int64_t, 5>, 2> spans{};
    int hours = 0;
    // The hours of the mass-weighted temperatures t1..t4, and the plain averages.
    struct Weighted {
        double t, weight, tolerance, weightError;
    };
    std::array<std::vector<Weighted>, 4> weighted;
    std::array<double, 4> plain{}, plainCount{};
    int computedRows = 0;
};

void AddRows(Sums& sums, const ModelView& model, const std::vector<ModelRow>& rows, bool plain,
             const Precision& p) {
    const TemperatureRules& rules = model.Rules();
    for (const ModelRow& row : rows) {
        ++sums.hours;
        for (int s = 0; s < 2; ++s)
            for (int r = 0; r < 5; ++r) sums.spans[s][r] += row.spans[s][r];
        if (!row.computed) continue;
        ++sums.computedRows;
        for (int k = 0; k < 4; ++k) {
            sums.heat[k] += row.heat[k];
            sums.mass[k] += row.mass[k];
        }
        for (int k = 0; k < 4; ++k) {
            const int system = rules.system[k];
            if (system >= 0 && row.spans[system][0] == 0) continue;
            if (plain) {
                const double t = std::round(row.end->temperatureC[k] * 100) / 100;
                if (t != 0) sums.plain[k] += t, sums.plainCount[k] += 1;
            } else if (rules.weight[k] >= 0) {
                const int c = rules.weight[k];
                sums.weighted[k].push_back({model.WeightedHourTemperature(row, k), row.hourMass[c],
                                            model.WeightedHourTolerance(row, k, p),
                                            2 * model.MassStep(c) + Pow10(p.mass[c])});
            }
        }
    }
}

double WeightedMean(const Sums& s, int k) {
    double sum = 0, weight = 0;
    for (const Sums::Weighted& h : s.weighted[k]) sum += h.t * h.weight, weight += h.weight;
    return weight != 0 ? sum / weight : 0;
}
// A weighted mean of the hours lies within the weighted mean of their tolerances, widened by
// what the rounded weights can move it.
double WeightedTolerance(const Sums& s, int k) {
    const double mean = WeightedMean(s, k);
    double sum = 0, weight = 0;
    for (const Sums::Weighted& h : s.weighted[k]) {
        sum += h.tolerance * h.weight + h.weightError * (std::abs(h.t - mean) + h.tolerance);
        weight += h.weight;
    }
    return weight != 0 ? sum / weight : 0.0101;
}
double PlainMean(const Sums& s, int k) {
    return s.plainCount[k] != 0 ? s.plain[k] / s.plainCount[k] : 0;
}

// ----- Comparisons ---------------------------------------------------------------------------

class StatementOracle : public ::testing::TestWithParam<OracleCase> {
  protected:
    void SetUp() override {
        archive_ = sim::GenerateArchive(OptionsOf(GetParam()));
        StatSettings settings = GeneratedSettings(archive_);
        if (GetParam().variant == 2) settings.bytes[10] = 2;
        set_ = StatRecordSet(settings, GeneratedRecords(archive_));
        model_.emplace(archive_);
        ASSERT_EQ(set_.Count(), model_->Count());
        options_.type = GetParam().faulty ? TemperatureType::Plain : TemperatureType::Weighted;
    }

    static Precision PrecisionOf(const RecordingSink& sink, int n) {
        Precision p;
        for (int k = 0; k < 4; ++k) {
            const std::string at = std::to_string(k + 1) + "[" + std::to_string(n) + "]";
            const std::optional<Printed> q = Parse(Var(sink, "Q" + at)),
                                         m = Parse(Var(sink, "M" + at));
            p.heat[k] = q ? q->decimals : 0;
            p.mass[k] = m ? m->decimals : 0;
        }
        return p;
    }

    void ExpectAmount(const RecordingSink& sink, const std::string& name, double expected,
                      double step) {
        const std::optional<Printed> p = Parse(Var(sink, name));
        if (!p) {
            EXPECT_NEAR(expected, 0, step + 1e-9) << name << " is not shown";
            return;
        }
        EXPECT_NEAR(p->value, expected, SumTolerance(step, p->decimals)) << name;
    }

    // A total without a single computed row shows dashes.
    void ExpectTemperature(const RecordingSink& sink, const std::string& name, double expected,
                           double tolerance, bool shown = true) {
        const std::optional<Printed> p = Parse(Var(sink, name));
        ASSERT_EQ(p.has_value(), shown) << name;
        if (!p) return;
        EXPECT_NEAR(p->value, expected, tolerance) << name;
    }

    // Q, M, durations and temperatures of a row (index n) against the model's sums.
    void ExpectRow(const RecordingSink& sink, int n, const Sums& s, bool total) {
        const std::string at = "[" + std::to_string(n) + "]";
        for (int k = 0; k < 4; ++k) {
            ExpectAmount(sink, "Q" + std::to_string(k + 1) + at, s.heat[k],
                         archive_.resolution[k].heatGcal);
            ExpectAmount(sink, "M" + std::to_string(k + 1) + at, s.mass[k],
                         std::max(archive_.resolution[k].massT, archive_.resolution[k].fineMassT));
        }
        EXPECT_EQ(Var(sink, "Tnarab1" + at), DurationText(s.spans[0][0])) << n;
        EXPECT_EQ(Var(sink, "Tnarab2" + at), DurationText(s.spans[1][0])) << n;
        for (int k = 0; k < 4; ++k) {
            const std::string name = "t" + std::to_string(k + 1) + at;
            if (options_.type == TemperatureType::Plain) {
                if (!total)
                    ExpectTemperature(sink, name, PlainMean(s, k), 0.0051, s.computedRows > 0);
            } else {
                ExpectTemperature(sink, name, WeightedMean(s, k), WeightedTolerance(s, k),
                                  s.computedRows > 0);
            }
        }
    }

    sim::ArchiveResult archive_;
    StatRecordSet set_;
    std::optional<ModelView> model_;
    StatementOptions options_;
};

TEST_P(StatementOracle, DailyStatementOfTheMonthReadsAsThePlantRan) {
    const OracleCase& c = GetParam();
    const DateTime last = kMonth.AddDays(kDays - 1);
    RecordingSink sink;
    DailyStatement(set_, kMonth, last, options_, sink);

    const bool weekly = HasWeeklySubtotals(c.scheme, set_.Settings().Variant());
    const int n = (weekly ? 35 : 31) + 2;
    const Precision precision = PrecisionOf(sink, n);
    Sums period;
    std::vector<double> dayPlain[4];
    for (int d = 0; d < kDays; ++d) {
        SCOPED_TRACE("day " + std::to_string(d + 1));
        const std::vector<ModelRow> rows = model_->Day(kMonth.AddDays(d));
        Sums day;
        AddRows(day, *model_, rows, options_.type == TemperatureType::Plain, precision);
        AddRows(period, *model_, rows, options_.type == TemperatureType::Plain, precision);
        for (int k = 0; k < 4; ++k)
            if (PlainMean(day, k) != 0) dayPlain[k].push_back(PlainMean(day, k));
        ExpectRow(sink, 2 + d + (weekly ? d / 7 : 0), day, false);
    }

    ExpectRow(sink, n, period, true);
    if (options_.type == TemperatureType::Plain) {
        // The rules add each day's plain average as one value, so the period's plain average is
        // the mean of the day averages, not of the hours: days with outages weigh as much as
        // full ones.
        for (int k = 0; k < 4; ++k) {
            double mean = 0;
            for (double t : dayPlain[k]) mean += t;
            if (!dayPlain[k].empty()) mean /= static_cast<double>(dayPlain[k].size());
            ExpectTemperature(sink, "t" + std::to_string(k + 1) + "[" + std::to_string(n) + "]",
                              mean, 0.0051);
        }
    }
    EXPECT_EQ(Var(sink, "Tall"), DurationText(std::int64_t{period.hours} * 60));
    const char* kSpanNames[2][5] = {{"T1narab", "T1min", "T1max", "dT1min", "T1err"},
                                    {"T2narab", "T2min", "T2max", "dT2min", "T2err"}};
    for (int s = 0; s < 2; ++s) {
        std::int64_t all = 0;
        for (int r = 0; r < 5; ++r) {
            EXPECT_EQ(Var(sink, kSpanNames[s][r]), DurationText(period.spans[s][r]))
                << kSpanNames[s][r];
            all += period.spans[s][r];
        }
        EXPECT_EQ(all, std::int64_t{period.hours} * 60) << "system " << s + 1;
        EXPECT_EQ(Var(sink, "iTnerab" + std::to_string(s + 1) + "[3]"),
                  DurationText(all - period.spans[s][0]));
    }
    // A total's t5 is never accumulated: the printed t4 - t5 is t4 itself.
    EXPECT_EQ(Var(sink, "deltat45"), Var(sink, "t4[" + std::to_string(n) + "]"));

    // The integrator table: readings at the end record, the period's consumption and the
    // readings at the start that follow from both.
    const int e = model_->IndexAt(kMonth.AddDays(kDays));
    ASSERT_GE(e, 0);
    const sim::HourModel& end = model_->Record(e);
    for (int k = 0; k < 4; ++k) {
        const std::string q = "iQ" + std::to_string(k + 1), m = "iM" + std::to_string(k + 1);
        const double qStep = archive_.resolution[k].heatGcal;
        const double mStep =
            std::max(archive_.resolution[k].massT, archive_.resolution[k].fineMassT);
        ExpectAmount(sink, q + "[2]", end.heatGcal[k], qStep);
        ExpectAmount(sink, m + "[2]", end.massT[k], mStep);
        ExpectAmount(sink, q + "[3]", period.heat[k], qStep);
        ExpectAmount(sink, m + "[3]", period.mass[k], mStep);
        // Start readings come out as the first record's when nothing but the integrators'
        // own movement entered the total.
        ExpectAmount(sink, q + "[1]", end.heatGcal[k] - period.heat[k], 2 * qStep);
        ExpectAmount(sink, m + "[1]", end.massT[k] - period.mass[k], 2 * mStep);
    }
    // The heat-consumption block's meter figures: what each system consumed.
    const auto consumption = ConsumptionOf(c.scheme);
    for (int s = 0; s < 2; ++s) {
        const ModelConsumption& m = consumption[static_cast<std::size_t>(s)];
        double heat = 0, step = 0;
        for (const auto& [k, sign] : {std::pair{m.plus, 1}, std::pair{m.minus, -1}}) {
            if (k < 0) continue;
            ASSERT_EQ(model_->Profile().heatSystem[static_cast<std::size_t>(k)], s) << "Q" << k + 1;
            heat += sign * period.heat[static_cast<std::size_t>(k)];
            step += archive_.resolution[static_cast<std::size_t>(k)].heatGcal;
        }
        const std::string name = "Q" + std::to_string(s + 1) + "ts";
        if (m.plus < 0)
            EXPECT_EQ(Var(sink, name), "0") << name;
        else
            ExpectAmount(sink, name, heat, step);
    }
    for (int s = 0; s < 2; ++s) {
        const std::string i = std::to_string(s + 1);
        const std::int64_t trb = end.registerMinutes[s][0] % (std::int64_t{10000} * 60);
        EXPECT_EQ(Var(sink, "iTnarab" + i + "[2]"), DurationText(trb));
        EXPECT_EQ(Var(sink, "iTnarab" + i + "[3]"), DurationText(period.spans[s][0]));
        EXPECT_EQ(Var(sink, "iTnarab" + i + "[1]"), DurationText(trb - period.spans[s][0]));
        if (!c.faulty) {
            EXPECT_EQ(trb - period.spans[s][0], model_->Record(0).registerMinutes[s][0] % 600000);
        }
    }
}

TEST_P(StatementOracle, HourlyStatementsOfSomeDaysReadAsThePlantRan) {
    for (const int d : {0, 10, 20, kDays - 1}) {
        const DateTime day = kMonth.AddDays(d);
        SCOPED_TRACE("day " + std::to_string(d + 1));
        const std::vector<ModelRow> rows = model_->Day(day);
        const bool hasRecord =
            std::any_of(rows.begin(), rows.end(), [](const ModelRow& r) { return r.present; });
        RecordingSink sink;
        if (!hasRecord) {
            EXPECT_ANY_THROW(HourlyStatement(set_, day, options_, sink));
            continue;
        }
        HourlyStatement(set_, day, options_, sink);
        const Precision precision = PrecisionOf(sink, 26);
        Sums total;
        for (std::size_t h = 0; h < rows.size(); ++h) {
            const int n = static_cast<int>(h) + 2;
            Sums hour;
            AddRows(hour, *model_, {rows[h]}, options_.type == TemperatureType::Plain, precision);
            AddRows(total, *model_, {rows[h]}, options_.type == TemperatureType::Plain, precision);
            if (!rows[h].computed) {
                EXPECT_EQ(Var(sink, "Q1[" + std::to_string(n) + "]"), "-----");
                EXPECT_EQ(Var(sink, "Errors1[" + std::to_string(n) + "]"), "4");
                continue;
            }
            // A row's weighted temperature rests on one hour's rounded heat and mass only.
            const std::string at = "[" + std::to_string(n) + "]";
            for (int k = 0; k < 4; ++k) {
                ExpectAmount(sink, "Q" + std::to_string(k + 1) + at, hour.heat[k],
                             archive_.resolution[k].heatGcal);
                const std::optional<Printed> m = Parse(Var(sink, "M" + std::to_string(k + 1) + at));
                const double shownMass =
                    rows[h].stalled[k] ? rows[h].end->fineMassT[k] : rows[h].hourMass[k];
                if (m) {
                    EXPECT_NEAR(m->value, shownMass,
                                SumTolerance(std::max(archive_.resolution[k].massT,
                                                      archive_.resolution[k].fineMassT),
                                             m->decimals))
                        << "M" << k + 1 << at;
                }
            }
            EXPECT_EQ(Var(sink, "Tnarab1" + at), DurationText(hour.spans[0][0]));
            EXPECT_EQ(Var(sink, "Tnarab2" + at), DurationText(hour.spans[1][0]));
            for (int k = 0; k < 4; ++k) {
                const std::string name = "t" + std::to_string(k + 1) + at;
                if (options_.type == TemperatureType::Weighted)
                    ExpectTemperature(sink, name, model_->WeightedHourTemperature(rows[h], k),
                                      model_->WeightedHourTolerance(rows[h], k, precision));
                else
                    ExpectTemperature(sink, name, rows[h].end->temperatureC[k], 0.0101);
            }
        }
        const int n = 26;
        for (int k = 0; k < 4; ++k) {
            ExpectAmount(sink, "Q" + std::to_string(k + 1) + "[26]", total.heat[k],
                         archive_.resolution[k].heatGcal);
            ExpectAmount(sink, "iQ" + std::to_string(k + 1) + "[3]", total.heat[k],
                         archive_.resolution[k].heatGcal);
        }
        EXPECT_EQ(Var(sink, "T1narab"), DurationText(total.spans[0][0]));
        EXPECT_EQ(Var(sink, "T1err"), DurationText(total.spans[0][4]));
        EXPECT_EQ(Var(sink, "T2narab"), DurationText(total.spans[1][0]));
        EXPECT_EQ(Var(sink, "Tall"), DurationText(std::int64_t{total.hours} * 60));
        for (int k = 0; k < 4; ++k) {
            const std::string name = "t" + std::to_string(k + 1) + "[" + std::to_string(n) + "]";
            if (options_.type == TemperatureType::Weighted)
                ExpectTemperature(sink, name, WeightedMean(total, k), WeightedTolerance(total, k));
            else
                ExpectTemperature(sink, name, PlainMean(total, k), 0.0051);
        }
    }
}

void PrintTo(const OracleCase& c, std::ostream* os) {
    *os << c.name;
}

INSTANTIATE_TEST_SUITE_P(Schemes, StatementOracle, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<OracleCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace teplix
