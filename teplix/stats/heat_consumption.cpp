#include "teplix/stats/heat_consumption.h"

#include <algorithm>

#include "teplix/stats/scheme.h"
#include "teplix/stats/size_code.h"
#include "teplix/stats/value_cell.h"

namespace teplix {
namespace {

// "%5.3f": three decimals always make at least five characters, so no padding is left.
std::string Format3(double value) {
    return FormatDecimals(value, 3);
}

// Heat of a system's unmeasured hours and losses, summed as the meter program sums them:
// in single precision.
class SystemEstimate {
  public:
    explicit SystemEstimate(ReportVariables& out) : out_(out) {}
    void Term(const char* name, double value) {
        sum_ += static_cast<float>(value);
        out_.emplace_back(name, Format3(value));
    }
    double Sum() const { return sum_; }

  private:
    ReportVariables& out_;
    float sum_ = 0;
};

}  // namespace

ValueCell ConsumedHeatOf(const StatementRow& row, int schemeCode, int system) {
    const ConsumedHeat& heat = TraitsOf(schemeCode).consumed[static_cast<std::size_t>(system - 1)];
    ValueCell v;
    if (!heat.plus) return v;
    const ValueCell& plus = row[*heat.plus];
    v.value = plus.value;
    v.decimals = plus.decimals;
    v.shown = plus.shown;
    if (heat.minus) {
        const ValueCell& minus = row[*heat.minus];
        v.value -= minus.value;
        v.decimals = std::max(v.decimals, minus.decimals);
        v.shown = v.shown && minus.shown;
    }
    return v;
}

ReportVariables HeatConsumption(const StatementTotal& period, const StatSettings& settings,
                                const ContractParams& params) {
    const double t1 = period[Cell::t1].value, t2 = period[Cell::t2].value;
    const double t3 = period[Cell::t3].value, t4 = period[Cell::t4].value;
    const int scheme = settings.SchemeCode();
    const double q1 = ConsumedHeatOf(period, scheme, 1).value;
    const double q2 = ConsumedHeatOf(period, scheme, 2).value;
    const double tall = period.hours;
    auto hours = [&](Span s) { return period[s].FractionalHours(); };

    const double g1max = GmaxFromCode(settings.SizeCode1());
    const double g3max = settings.Ch34Gmax(3);
    const double g1minPercent = settings.GminPercent(1);
    const double g3minPercent = settings.GminPercent(3);

    // Without any hour in the period there is nothing to share the heat over.
    auto share = [&](double heat, Span err) { return tall > 0 ? heat * hours(err) / tall : 0.0; };
    auto idleRate = [&] {
        return (18 - static_cast<double>(params.airTemperature)) / 44 * params.heatingLoad +
               params.hotWaterLoad;
    };
    const bool seasonShare = params.SeasonLengthValid();
    const double days = params.seasonDaysInPeriod;
    auto perSeason = [&](double annual) {
        return seasonShare ? days * annual / params.seasonLength : 0.0;
    };

    ReportVariables out;
    SystemEstimate s1(out), s2(out);
    s1.Term("Q1mn", g1minPercent * g1max / 100 * (t1 - t2) * hours(Span::T1min) / 1000);
    s2.Term("Q2mn", g3minPercent * g3max / 100 * (t3 - t4) * hours(Span::T2min) / 1000);
    s1.Term("Q1mx", g1max * (t1 - t2) * hours(Span::T1max) / 1000);
    s2.Term("Q2mx", g3max * (t3 - t4) * hours(Span::T2max) / 1000);
    s1.Term("Q1to",
            params.idleOver15Days ? idleRate() * hours(Span::T1err) : share(q1, Span::T1err));
    s2.Term("Q2to",
            params.idleOver15Days ? idleRate() * hours(Span::T2err) : share(q2, Span::T2err));
    if (params.heatingSeason) {
        const double losses = perSeason(params.annualPipeLosses);
        s1.Term("Q1tb", losses);
        s2.Term("Q2tb", losses);
        const double leak = params.normativeLeak;
        const double leakShare = perSeason(leak);
        s1.Term("Q1ut", leak != 0 ? (period[Cell::dM12].value - leakShare) * (t1 - t2) : 0.0);
        s2.Term("Q2ut", leak != 0 ? (period[Cell::dM34].value - leakShare) * (t3 - t4) : 0.0);
    }
    out.emplace_back("Q1sum", Format3(s1.Sum() + q1));
    out.emplace_back("Q2sum", Format3(s2.Sum() + q2));
    return out;
}

}  // namespace teplix
