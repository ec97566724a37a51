#include "sim/archive/archive_generator.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "sim/archive/meter_scaling.h"
#include "sim/archive/scheme_profile.h"
#include "sim/archive/sim_random.h"

namespace sim {
namespace {

constexpr double kDtMin = 3.0;  // °C, the meter's minimum temperature difference
constexpr double kGcalToMWh = 1.163;
constexpr int kMaxHours = 100000;
constexpr double kTwoPi = 6.283185307179586;

// Conditions of a system in one minute, numbered as the time register they count into.
enum Condition { kNone = 0, kBelowMin = 1, kAboveMax = 2, kSmallDt = 3, kTechnical = 4 };

struct Episode {
    Condition type = kNone;
    std::int64_t begin = 0;
    std::int64_t end = 0;       // minutes [begin, end)
    std::uint8_t channels = 0;  // flow episodes: channels whose flow is disturbed
    std::uint8_t techBit = 0;   // technical episodes: the ER12K bit
    bool Active(std::int64_t m) const { return type != kNone && m >= begin && m < end; }
    bool Busy(std::int64_t m) const { return type != kNone && m < end; }
};

// A flow fault shorter than the meter's minute resolution: error bit, no time.
struct Transient {
    std::int64_t minute = -1;
    int channel = 0;
    bool above = false;
};

double WaterDensity(double t) {
    return 1000.4 - 0.08667 * t - 0.0033333 * t * t;
}  // kg/m3

double GmaxOf(const ArchiveOptions& o, int c) {
    if (c < 2) return GmaxOfSizeCode(c == 0 ? o.sizeCode1 : o.sizeCode2);
    const PulseChannelOptions& ch = c == 2 ? o.channel3 : o.channel4;
    return ch.gmaxMantissa * 0.01 * std::pow(10.0, std::min<int>(ch.gmaxExponent, 4));
}

std::uint8_t UsedMask(const SchemeProfile& p) {
    std::uint8_t mask = 0;
    for (int c = 0; c < 4; ++c)
        if (p.ChannelUsed(c)) mask |= static_cast<std::uint8_t>(1u << c);
    return mask;
}

// Hourly base state of the plant: weather, heating curve, hot-water draw, flows.
struct PlantHour {
    std::array<double, 5> temp{};
    std::array<double, 2> pressure{};
    std::array<double, 4> volume{};  // m3/h
    std::array<double, 4> mass{};    // t/h
    std::array<double, 4> density{};
};

class Plant {
  public:
    Plant(const ArchiveOptions& o, const SchemeProfile& p)
        : p_(p), weather_(o.seed, 1), hydraulics_(o.seed, 2) {
        for (int c = 0; c < 4; ++c) {
            gmax_[c] = GmaxOf(o, c);
            gmin_[c] = gmax_[c] * o.gminPercent[c] / 100.0;
        }
    }

    double Gmax(int c) const { return gmax_[c]; }
    double Gmin(int c) const { return gmin_[c]; }

    PlantHour Next(const SimDateTime& middle) {
        const double doy = middle.DayOfYear();
        const double hourOfDay = middle.hour + middle.minute / 60.0;
        const double outdoor = 5 - 15 * std::cos(kTwoPi * (doy - 20) / 365.25) +
                               3 * std::cos(kTwoPi * (hourOfDay - 15) / 24) +
                               outdoorNoise_.Step(weather_);
        const double load = std::clamp((8 - outdoor) / 34, 0.0, 1.0);  // heating curve 130/70
        const double supply1 = 70 + 60 * load + supplyNoise_.Step(weather_);
        const double return1 = std::min(42 + 28 * load + returnNoise_.Step(weather_), supply1 - 10);
        const double supply2 = supply1 - 5 + supply2Noise_.Step(weather_);
        const double return2 = std::min(return1 - 3 + return2Noise_.Step(weather_), supply2 - 10);
        const double hot = 60 + hotNoise_.Step(weather_);
        const double hotReturn = std::min(50 + hotReturnNoise_.Step(weather_), hot - 5);
        const double cold =
            10 - 5 * std::cos(kTwoPi * (doy - 50) / 365.25) + coldNoise_.Step(weather_);
        const double ambient = 20 + ambientNoise_.Step(weather_);

        PlantHour h;
        for (int i = 0; i < 5; ++i) {
            switch (p_.temp[i]) {
                case TempRole::Supply1:
                    h.temp[i] = supply1;
                    break;
                case TempRole::Return1:
                    h.temp[i] = return1;
                    break;
                case TempRole::Supply2:
                    h.temp[i] = supply2;
                    break;
                case TempRole::Return2:
                    h.temp[i] = return2;
                    break;
                case TempRole::HotWater:
                    h.temp[i] = hot;
                    break;
                case TempRole::HotReturn:
                    h.temp[i] = hotReturn;
                    break;
                case TempRole::ColdWater:
                    h.temp[i] = cold;
                    break;
                case TempRole::Ambient:
                    h.temp[i] = ambient;
                    break;
            }
        }
        h.pressure = {0.60 + pressureNoise1_.Step(hydraulics_),
                      0.40 + pressureNoise2_.Step(hydraulics_)};

        // Morning and evening peaks of hot-water use.
        const double draw = 0.1 + 0.9 * std::max(std::exp(-std::pow((hourOfDay - 7.5) / 1.5, 2)),
                                                 std::exp(-std::pow((hourOfDay - 20) / 2, 2)));
        const double drawNoise = 1 + 0.1 * drawNoise_.Step(hydraulics_);
        const double leak = 0.004 + 0.002 * std::abs(leakNoise_.Step(hydraulics_));
        const double flowNoise1 = 1 + 0.04 * flowNoise1_.Step(hydraulics_);
        const double flowNoise2 = 1 + 0.04 * flowNoise2_.Step(hydraulics_);

        const double roleTemp[8] = {0, supply1, return1, return1, supply2, return2, hot, hotReturn};
        for (int c = 0; c < 4; ++c) h.density[c] = WaterDensity(roleTemp[int(p_.flow[c])]);

        const double base1 = 0.5 * PairGmax(FlowRole::HeatingSupply1) * flowNoise1;
        const double base2 = 0.45 * PairGmax(FlowRole::HeatingSupply2) * flowNoise2;
        const int circulation = ChannelOf(FlowRole::HotWaterCirculation);
        const double circ = circulation >= 0 ? 0.5 * gmax_[circulation] : 0.0;
        double mass1 = 0, mass2 = 0;
        for (int c = 0; c < 4; ++c) {
            if (p_.flow[c] == FlowRole::HeatingSupply1) mass1 = Mass(h, c, base1);
            if (p_.flow[c] == FlowRole::HeatingSupply2) mass2 = Mass(h, c, base2);
        }
        for (int c = 0; c < 4; ++c) {
            switch (p_.flow[c]) {
                case FlowRole::Unused:
                    break;
                case FlowRole::HeatingSupply1:
                case FlowRole::HeatingSupply2:
                    break;
                case FlowRole::ReturnOf1:
                    SetMass(h, c, mass1 * (1 - leak));
                    break;
                case FlowRole::OpenReturnOf1:
                    SetMass(h, c, mass1 * (1 - 0.2 * draw * drawNoise));
                    break;
                case FlowRole::ReturnOf2:
                    SetMass(h, c, mass2 * (1 - leak));
                    break;
                case FlowRole::HotWaterSupply: {
                    const double own = circulation >= 0 ? circ : 0.25 * gmax_[c];
                    Mass(h, c, own + 0.5 * gmax_[c] * draw * drawNoise);
                    break;
                }
                case FlowRole::HotWaterCirculation:
                    Mass(h, c, circ);
                    break;
            }
        }
        return h;
    }

  private:
    int ChannelOf(FlowRole role) const {
        for (int c = 0; c < 4; ++c)
            if (p_.flow[c] == role) return c;
        return -1;
    }
    // The flow a supply channel and its return meters can all carry.
    double PairGmax(FlowRole supply) const {
        const int s = ChannelOf(supply);
        if (s < 0) return 0;
        double g = gmax_[s];
        const FlowRole ret =
            supply == FlowRole::HeatingSupply1 ? FlowRole::ReturnOf1 : FlowRole::ReturnOf2;
        for (int c = 0; c < 4; ++c)
            if (p_.flow[c] == ret ||
                (supply == FlowRole::HeatingSupply1 && p_.flow[c] == FlowRole::OpenReturnOf1))
                g = std::min(g, gmax_[c]);
        return g;
    }
    // Volume flow kept inside the meter's range when the range allows it; returns the mass.
    double Mass(PlantHour& h, int c, double volume) {
        const double lo = 1.5 * gmin_[c], hi = 0.9 * gmax_[c];
        if (lo < hi) volume = std::clamp(volume, lo, hi);
        h.volume[c] = volume;
        h.mass[c] = volume * h.density[c] / 1000;
        return h.mass[c];
    }
    void SetMass(PlantHour& h, int c, double mass) { Mass(h, c, mass * 1000 / h.density[c]); }

    const SchemeProfile& p_;
    SimRandom weather_;
    SimRandom hydraulics_;
    std::array<double, 4> gmax_{};
    std::array<double, 4> gmin_{};
    SlowNoise outdoorNoise_{0.97, 3.0}, supplyNoise_{0.9, 0.8}, returnNoise_{0.9, 0.5};
    SlowNoise supply2Noise_{0.9, 0.6}, return2Noise_{0.9, 0.4};
    SlowNoise hotNoise_{0.8, 1.0}, hotReturnNoise_{0.8, 1.0}, coldNoise_{0.95, 0.3};
    SlowNoise ambientNoise_{0.9, 0.5};
    SlowNoise pressureNoise1_{0.9, 0.01}, pressureNoise2_{0.9, 0.01};
    SlowNoise drawNoise_{0.7, 1.0}, leakNoise_{0.95, 1.0};
    SlowNoise flowNoise1_{0.9, 1.0}, flowNoise2_{0.9, 1.0};
};

// The meter's running totals.
struct Totals {
    std::array<double, 4> heatGcal{};
    std::array<double, 4> massT{};
    std::array<double, 4> volumeM3{};
    std::int64_t tonMinutes = 0;
    std::array<std::array<std::int64_t, 5>, 2> registerMinutes{};
    std::int64_t tter12Minutes = 0;
};

// What the meter gathers over one hour.
struct HourSums {
    std::array<double, 4> heat{}, mass{}, fine{};
    std::array<double, 5> temp{};
    std::array<double, 2> pressure{};
    int onMinutes = 0;
    std::array<std::array<int, 5>, 2> registers{};
    std::uint8_t er12k = 0, er22k = 0, er32k = 0;
};

// The instantaneous state of one minute.
struct MinuteState {
    std::array<double, 5> temp{};
    std::array<double, 2> pressure{};
    std::array<double, 4> volume{}, mass{}, measured{};
    std::array<Condition, 2> condition{kNone, kNone};
    std::array<double, 4> heatRateGcalH{};
    std::uint8_t er12k = 0, er22k = 0, er32k = 0;
};

std::uint8_t PickBit(SimRandom& random, std::uint8_t mask) {
    int bits[8], n = 0;
    for (int b = 0; b < 8; ++b)
        if (mask & (1u << b)) bits[n++] = b;
    return n == 0 ? 0 : static_cast<std::uint8_t>(1u << bits[random.Between(0, n - 1)]);
}

int BitIndex(std::uint8_t bit) {
    for (int b = 0; b < 8; ++b)
        if (bit == (1u << b)) return b;
    return -1;
}

class Simulation {
  public:
    Simulation(const ArchiveOptions& o, ArchiveResult& result)
        : o_(o),
          profile_(ProfileOf(o.schemeCode, EffectiveVariant(o.schemeCode, o.variant))),
          plant_(o, profile_),
          faults_(o.seed, 3),
          layout_(o.seed, 4),
          initial_(o.seed, 5),
          result_(result) {
        used_ = UsedMask(profile_);
        systems_ = profile_.twoSystems ? 2 : 1;
        for (int s = 0; s < systems_; ++s) checked_[s] = profile_.flowFaultChannels[s] & used_;
    }

    void Run() {
        const std::int64_t first = o_.start.ToMinutes();
        const std::int64_t last = first + std::int64_t{o_.TotalHours()} * 60;
        const int clockMinutes = o_.clockMinutesAfterLast >= 0
                                     ? o_.clockMinutesAfterLast
                                     : static_cast<int>(layout_.Between(1, 59));
        const int clockSecond = static_cast<int>(layout_.Between(0, 59));
        const std::int64_t begin = first - 60;  // one hour before the first record
        const std::int64_t end = last + clockMinutes;
        PlanOutages(begin, end, first);
        InitialTotals();

        HourSums sums;
        MinuteState state;
        PlantHour base;
        for (std::int64_t m = begin; m < end; ++m) {
            if ((m - begin) % 60 == 0) {
                base = plant_.Next(SimDateTime::FromMinutes(m + 30));
                PlanFaults(m);
            }
            const bool on = !off_[m - begin];
            state = Minute(m, base);
            if (on) Accumulate(state, sums);
            const std::int64_t mark = m + 1;
            if ((mark - begin) % 60 == 0) {
                if (on && mark >= first && mark <= last) Record(mark, sums);
                sums = HourSums{};
            }
        }
        Current(end, clockSecond, state);
    }

  private:
    void PlanOutages(std::int64_t begin, std::int64_t end, std::int64_t first) {
        off_.assign(static_cast<std::size_t>(end - begin), false);
        auto mark = [&](std::int64_t from, std::int64_t minutes) {
            for (std::int64_t m = std::max(from, begin); m < std::min(from + minutes, end); ++m)
                off_[m - begin] = true;
        };
        for (const GapOptions& g : o_.gaps)
            mark(first + g.startHour * 60 + g.startMinute, g.minutes);
        const int hours = std::max(o_.TotalHours(), 1);
        for (int i = 0; i < o_.randomGaps; ++i) {
            const std::int64_t start =
                first + layout_.Between(0, hours - 1) * 60 + layout_.Between(0, 59);
            mark(start, layout_.Between(30, std::max(30, o_.maxGapHours * 60)));
        }
    }

    void InitialTotals() {
        const MeterScaling scaling = ScalingOf(o_, profile_);
        // Some years of operation behind the archive, well inside the 24-bit registers.
        for (int k = 0; k < 4; ++k) {
            if (profile_.heatScale[k] != Scale::None)
                totals_.heatGcal[k] =
                    initial_.Between(0, 1 << 21) * scaling.heatUnitMWh[k] / kGcalToMWh +
                    initial_.Uniform() * scaling.heatUnitMWh[k] / kGcalToMWh;
            if (profile_.ChannelUsed(k)) {
                totals_.massT[k] =
                    (initial_.Between(0, 1 << 21) + initial_.Uniform()) * scaling.massUnitT[k];
                totals_.volumeM3[k] = totals_.massT[k] / 0.975;
            }
        }
        const std::int64_t ton = initial_.Between(2000, 40000) * 60 + initial_.Between(0, 59);
        totals_.tonMinutes = ton;
        for (int s = 0; s < 2; ++s) {
            totals_.registerMinutes[s][0] =
                initial_.Between(500, 8000) * 60 + initial_.Between(0, 59);
            for (int r = 1; r < 5; ++r)
                totals_.registerMinutes[s][r] =
                    initial_.Between(0, 300) * 60 + initial_.Between(0, 59);
        }
        totals_.tter12Minutes = initial_.Between(0, 50) * 60 + initial_.Between(0, 59);
    }

    // Rolls the fault episodes that begin in the hour starting at minute m.
    void PlanFaults(std::int64_t m) {
        const FaultRates& r = o_.faults;
        auto duration = [&] {
            return faults_.Between(std::max(1, r.minMinutes), std::max(r.minMinutes, r.maxMinutes));
        };
        if (systems_ == 2 && !episode_[0].Busy(m) && !episode_[1].Busy(m) &&
            faults_.Chance(r.technical * 0.3)) {
            const std::uint8_t common = profile_.techMask[0] & profile_.techMask[1];
            const std::int64_t start = m + faults_.Between(0, 59);
            const Episode e{kTechnical, start, start + duration(), 0, PickBit(faults_, common)};
            episode_[0] = episode_[1] = e;
        }
        for (int s = 0; s < systems_; ++s) {
            if (faults_.Chance(r.brief) && checked_[s]) {
                transient_[s] = {m + faults_.Between(0, 59),
                                 BitIndex(PickBit(faults_, checked_[s])), faults_.Chance(0.3)};
            }
            if (episode_[s].Busy(m)) continue;
            const double u = faults_.Uniform();
            Condition type = kNone;
            double edge = r.belowMin;
            if (u < edge)
                type = kBelowMin;
            else if (u < (edge += r.aboveMax))
                type = kAboveMax;
            else if (u < (edge += r.smallDt))
                type = kSmallDt;
            else if (u < (edge += r.technical))
                type = kTechnical;
            if (type == kNone) continue;
            Episode e;
            e.type = type;
            e.begin = m + faults_.Between(0, 59);
            e.end = e.begin + duration();
            if (type == kBelowMin || type == kAboveMax) {
                if (!checked_[s]) continue;
                e.channels = WithPartners(PickBit(faults_, checked_[s]));
            } else if (type == kTechnical) {
                const std::uint8_t own = systems_ == 2
                                             ? profile_.techMask[s] & ~profile_.techMask[1 - s]
                                             : profile_.techMask[0];
                e.techBit = PickBit(faults_, own);
            }
            episode_[s] = e;
        }
    }

    // A supply channel and its return meters are disturbed together (one circuit).
    std::uint8_t WithPartners(std::uint8_t channelBit) const {
        const int c = BitIndex(channelBit);
        auto circuit = [&](int ch) {
            switch (profile_.flow[ch]) {
                case FlowRole::HeatingSupply1:
                case FlowRole::ReturnOf1:
                case FlowRole::OpenReturnOf1:
                    return 1;
                case FlowRole::HeatingSupply2:
                case FlowRole::ReturnOf2:
                    return 2;
                default:
                    return 0;
            }
        };
        std::uint8_t mask = channelBit;
        if (circuit(c) != 0)
            for (int ch = 0; ch < 4; ++ch)
                if (circuit(ch) == circuit(c)) mask |= static_cast<std::uint8_t>(1u << ch);
        return mask;
    }

    MinuteState Minute(std::int64_t m, const PlantHour& base) {
        MinuteState st;
        st.temp = base.temp;
        st.pressure = base.pressure;
        st.volume = base.volume;
        std::uint8_t faultyMeters = 0;
        for (int s = 0; s < systems_; ++s) {
            const Episode& e = episode_[s];
            if (!e.Active(m)) continue;
            for (int c = 0; c < 4; ++c) {
                if (!(e.channels & (1u << c)) || !(used_ & (1u << c))) continue;
                st.volume[c] = e.type == kBelowMin ? 0.4 * plant_.Gmin(c) : 1.15 * plant_.Gmax(c);
            }
            if (e.type == kSmallDt) {
                const auto [hot, cold] = profile_.dtPair[s];
                st.temp[hot] = st.temp[cold] + 0.4 * kDtMin;
            }
            if (e.type == kTechnical) {
                st.er12k |= e.techBit;
                const int b = BitIndex(e.techBit);
                if (b >= 1 && b <= 4) faultyMeters |= static_cast<std::uint8_t>(1u << (b - 1));
            }
        }
        for (int c = 0; c < 4; ++c) {
            st.mass[c] = st.volume[c] * base.density[c] / 1000;
            st.measured[c] = faultyMeters & (1u << c) ? 0.0 : st.mass[c];
        }
        // Conditions as the meter measures them.
        std::array<bool, 4> above{}, below{};
        for (int c = 0; c < 4; ++c) {
            if (!(used_ & (1u << c)) || (faultyMeters & (1u << c))) continue;
            above[c] = st.volume[c] > plant_.Gmax(c);
            below[c] = st.volume[c] < plant_.Gmin(c);
            if (above[c]) st.er22k |= static_cast<std::uint8_t>(1u << (2 * c));
            if (below[c]) st.er22k |= static_cast<std::uint8_t>(1u << (2 * c + 1));
        }
        for (int s = 0; s < systems_; ++s) {
            const Transient& t = transient_[s];
            if (t.minute == m)
                st.er22k |= static_cast<std::uint8_t>(1u << (2 * t.channel + (t.above ? 0 : 1)));
            bool max = false, min = false;
            for (int c = 0; c < 4; ++c) {
                if (!(checked_[s] & (1u << c))) continue;
                max = max || above[c];
                min = min || below[c];
            }
            const auto [hot, cold] = profile_.dtPair[s];
            const bool dt = st.temp[hot] - st.temp[cold] < kDtMin;
            if (dt) st.er32k |= static_cast<std::uint8_t>(1u << s);
            const bool tech = episode_[s].Active(m) && episode_[s].type == kTechnical;
            st.condition[s] = tech  ? kTechnical
                              : max ? kAboveMax
                              : min ? kBelowMin
                              : dt  ? kSmallDt
                                    : kNone;
        }
        for (int k = 0; k < 4; ++k) {
            double rate = 0;
            for (const HeatTerm& term : profile_.heat[k])
                rate += term.sign * st.mass[term.channel] *
                        (st.temp[term.hot] - (term.cold >= 0 ? st.temp[term.cold] : 0.0)) / 1000;
            st.heatRateGcalH[k] = std::max(rate, 0.0);
        }
        return st;
    }

    void Accumulate(const MinuteState& st, HourSums& sums) {
        ++sums.onMinutes;
        ++totals_.tonMinutes;
        for (int s = 0; s < 2; ++s) {
            ++totals_.registerMinutes[s][st.condition[s]];
            ++sums.registers[s][st.condition[s]];
        }
        if (systems_ == 2 && st.condition[0] == kTechnical && st.condition[1] == kTechnical &&
            episode_[0].techBit == episode_[1].techBit)
            ++totals_.tter12Minutes;
        for (int c = 0; c < 4; ++c) {
            if (!profile_.ChannelUsed(c)) continue;
            sums.fine[c] += st.measured[c] / 60;
            if (st.condition[profile_.channelSystem[c]] != kNone) continue;
            sums.mass[c] += st.mass[c] / 60;
            totals_.massT[c] += st.mass[c] / 60;
            totals_.volumeM3[c] += st.volume[c] / 60;
        }
        for (int k = 0; k < 4; ++k) {
            if (profile_.heatScale[k] == Scale::None) continue;
            if (st.condition[profile_.heatSystem[k]] != kNone) continue;
            sums.heat[k] += st.heatRateGcalH[k] / 60;
            totals_.heatGcal[k] += st.heatRateGcalH[k] / 60;
        }
        for (int i = 0; i < 5; ++i) sums.temp[i] += st.temp[i];
        for (int i = 0; i < 2; ++i) sums.pressure[i] += st.pressure[i];
        sums.er12k |= st.er12k;
        sums.er22k |= st.er22k;
        sums.er32k |= st.er32k;
    }

    void Record(std::int64_t mark, const HourSums& sums) {
        HourModel h;
        h.time = SimDateTime::FromMinutes(mark);
        h.heatGcal = totals_.heatGcal;
        h.massT = totals_.massT;
        h.hourHeatGcal = sums.heat;
        h.hourMassT = sums.mass;
        h.fineMassT = sums.fine;
        for (int i = 0; i < 5; ++i) h.temperatureC[i] = sums.temp[i] / sums.onMinutes;
        for (int i = 0; i < 2; ++i) h.pressure[i] = sums.pressure[i] / sums.onMinutes;
        for (int k = 0; k < 4; ++k) h.powerMW[k] = sums.heat[k] * kGcalToMWh;
        h.onMinutes = sums.onMinutes;
        h.tonMinutes = totals_.tonMinutes;
        h.registerMinutes = totals_.registerMinutes;
        h.hourRegisterMinutes = sums.registers;
        h.tter12Minutes = totals_.tter12Minutes;
        h.er12k = sums.er12k;
        h.er22k = sums.er22k;
        h.er32k = sums.er32k;
        result_.hours.push_back(h);
    }

    void Current(std::int64_t end, int second, const MinuteState& st) {
        CurrentModel& c = result_.current;
        c.clock = SimDateTime::FromMinutes(end);
        c.clock.second = second;
        c.temperatureC = st.temp;
        c.pressure = st.pressure;
        c.massFlowTph = st.mass;
        c.volumeFlowM3h = st.volume;
        for (int k = 0; k < 4; ++k) c.powerMW[k] = st.heatRateGcalH[k] * kGcalToMWh;
        c.heatGcal = totals_.heatGcal;
        c.massT = totals_.massT;
        c.volumeM3 = totals_.volumeM3;
        c.tonMinutes = totals_.tonMinutes;
        c.registerMinutes = totals_.registerMinutes;
        c.faultActive = st.er12k != 0;
        c.er12k = st.er12k;
    }

    const ArchiveOptions& o_;
    SchemeProfile profile_;
    Plant plant_;
    SimRandom faults_;
    SimRandom layout_;
    SimRandom initial_;
    ArchiveResult& result_;
    std::uint8_t used_ = 0;
    int systems_ = 1;
    std::array<std::uint8_t, 2> checked_{};
    std::array<Episode, 2> episode_{};
    std::array<Transient, 2> transient_{};
    std::vector<bool> off_;
    Totals totals_;
};

}  // namespace

int EffectiveVariant(int schemeCode, int variant) {
    switch (schemeCode) {
        case 7:
        case 8:
        case 10:
            return 1;
        case 14:
            return 2;
        default:
            return variant;
    }
}

int EffectiveVersion(int schemeCode, int, int versionByte) {
    switch (schemeCode) {
        case 10:
        case 14:
            return 1;
        case 7:
            return versionByte == 1 ? 1 : 2;
        default:
            return versionByte;
    }
}

std::string ValidateOptions(const ArchiveOptions& o) {
    auto text = [](auto v) { return std::to_string(v); };
    if (!IsSchemeCode(o.schemeCode)) return "scheme code " + text(o.schemeCode) + " is not 1..15";
    if (o.variant < 0 || o.variant > 2) return "variant byte " + text(o.variant) + " is not 0..2";
    if (o.variant == 2 && (o.schemeCode == 1 || o.schemeCode == 3 || o.schemeCode == 5))
        return "a meter with scheme code " + text(o.schemeCode) +
               " and variant 2 reports another scheme code; use variant 0 or 1";
    if (!o.start.IsValid() || o.start.minute != 0 || o.start.second != 0)
        return "start must be a valid date at a whole hour";
    if (o.hours < 0 || o.days < 0) return "days and hours must not be negative";
    if (o.TotalHours() < 1) return "the archive must span at least one hour";
    if (o.TotalHours() > kMaxHours)
        return "the archive may span at most " + text(kMaxHours) + " hours";
    const SimDateTime last = o.start.AddHours(o.TotalHours()).AddMinutes(59);
    if (o.start.year < 1970 || last.year > 2037)
        return "the archive must lie within 1970..2037 (two-digit years of the meter)";
    if (o.sizeCode1 > 26 || o.sizeCode2 > 26) return "size codes must be 0..26";
    for (const PulseChannelOptions* ch : {&o.channel3, &o.channel4}) {
        if (ch->gmaxExponent > 4 || ch->pulseExponent > 4)
            return "channel 3/4 exponents must be 0..4";
        if (ch->gmaxMantissa == 0) return "channel 3/4 Gmax mantissa must not be 0";
    }
    for (const std::uint8_t g : o.gminPercent)
        if (g > 50) return "Gmin must be 0..50 percent of Gmax";
    const FaultRates& f = o.faults;
    for (const double r : {f.belowMin, f.aboveMax, f.smallDt, f.technical, f.brief})
        if (!(r >= 0 && r <= 1)) return "fault rates must be probabilities 0..1";
    if (f.belowMin + f.aboveMax + f.smallDt + f.technical > 1)
        return "the fault rates of one hour add up to more than 1";
    if (f.minMinutes < 1 || f.maxMinutes < f.minMinutes || f.maxMinutes > 100000)
        return "fault lengths must satisfy 1 <= min <= max <= 100000 minutes";
    for (const GapOptions& g : o.gaps)
        if (g.startHour < 0 || g.startHour > o.TotalHours() || g.startMinute < 0 ||
            g.startMinute > 59 || g.minutes < 1)
            return "a gap must start inside the archive (hour 0.." + text(o.TotalHours()) +
                   ", minute 0..59) and last at least one minute";
    if (o.randomGaps < 0 || o.randomGaps > 10000) return "random gaps must be 0..10000";
    if (o.maxGapHours < 1 || o.maxGapHours > 10000) return "the longest gap must be 1..10000 hours";
    if (o.randomErased < 0) return "random erased records must not be negative";
    for (const int i : o.erasedRecords)
        if (i < 0) return "erased record indices must not be negative";
    if (o.timerRecords < 0 || o.timerRecords > 2) return "timer records must be 0..2";
    if (o.serialNumber > 0xFFFFFF) return "the serial number must fit in 24 bits (0..16777215)";
    if (o.clockMinutesAfterLast < -1 || o.clockMinutesAfterLast > 59)
        return "the clock must be 0..59 minutes after the last record";
    if (o.speedCode > 2) return "the line speed code must be 0..2";
    return {};
}

namespace {

// The current temperature the scheme takes as its cold-water reference, in 1/100 °C.
std::uint16_t ColdWaterRaw(const ArchiveResult& r, const SchemeProfile& p) {
    if (p.coldWaterTemp < 0) return 0;
    return TemperatureRaw(r.current.temperatureC[p.coldWaterTemp]);
}

StatSettingsBytes BuildSettings(const ArchiveResult& r, const SchemeProfile& p) {
    const ArchiveOptions& o = r.options;
    StatSettingsBytes s{};
    s[0] = o.channel3.ScaleExponent();
    s[1] = o.channel4.ScaleExponent();
    s[2] = static_cast<std::uint8_t>(r.version);
    for (int i = 0; i < 4; ++i) s[4 + i] = static_cast<std::uint8_t>(o.serialNumber >> (8 * i));
    s[8] = static_cast<std::uint8_t>(o.schemeCode);
    s[9] = static_cast<std::uint8_t>((o.channel3.frequencyInput ? 1 : 0) |
                                     (o.channel4.frequencyInput ? 2 : 0) |
                                     (r.current.faultActive ? 4 : 0));
    s[10] = static_cast<std::uint8_t>(r.variant);
    s[11] = o.sizeCode1;
    s[12] = o.sizeCode2;
    s[13] = o.channel3.dnMm;
    s[14] = o.channel4.dnMm;
    for (int i = 0; i < 4; ++i) s[15 + i] = o.gminPercent[i];
    const std::uint16_t cold = ColdWaterRaw(r, p);
    s[19] = static_cast<std::uint8_t>(cold);
    s[20] = static_cast<std::uint8_t>(cold >> 8);
    s[21] = o.channel3.gmaxMantissa;
    s[22] = o.channel4.gmaxMantissa;
    s[23] = o.channel3.gmaxExponent;
    s[24] = o.channel4.gmaxExponent;
    return s;
}

void EraseRecords(ArchiveResult& r, SimRandom& random) {
    const auto flash = static_cast<int>(r.FlashRecordCount());
    std::vector<bool> erased(r.records.size(), false);
    for (const int i : r.options.erasedRecords) {
        if (i >= flash)
            throw std::invalid_argument("erased record " + std::to_string(i) +
                                        " is not among the FLASH records 0.." +
                                        std::to_string(flash - 1));
        erased[i] = true;
    }
    for (int n = 0; n < std::min(r.options.randomErased, flash); ++n) {
        int i = static_cast<int>(random.Between(0, flash - 1));
        while (erased[i]) i = (i + 1) % flash;
        erased[i] = true;
    }
    for (std::size_t i = 0; i < r.records.size(); ++i) {
        if (!erased[i]) continue;
        r.records[i].fill(0xFF);
        r.hours[i].erased = true;
    }
}

}  // namespace

ArchiveResult GenerateArchive(const ArchiveOptions& options) {
    if (const std::string problem = ValidateOptions(options); !problem.empty())
        throw std::invalid_argument(problem);
    ArchiveResult r;
    r.options = options;
    r.variant = EffectiveVariant(options.schemeCode, options.variant);
    r.version = EffectiveVersion(options.schemeCode, options.variant, options.versionByte);
    Simulation(options, r).Run();

    const SchemeProfile profile = ProfileOf(options.schemeCode, r.variant);
    const MeterScaling scaling = ScalingOf(options, profile);
    r.records.reserve(r.hours.size());
    for (const HourModel& h : r.hours)
        r.records.push_back(EncodeArchiveRecord(QuantizeHour(h, scaling, options)));
    r.timerRecordCount = std::min<int>(options.timerRecords, static_cast<int>(r.records.size()));
    for (std::size_t i = r.FlashRecordCount(); i < r.hours.size(); ++i) r.hours[i].inTimer = true;
    SimRandom erasing(options.seed, 6);
    EraseRecords(r, erasing);
    r.settings = BuildSettings(r, profile);
    for (int k = 0; k < 4; ++k) {
        ChannelResolution& res = r.resolution[k];
        res.heatGcal = scaling.heatPresent[k] ? scaling.heatUnitMWh[k] / kGcalToMWh /
                                                    (scaling.heatFractionUsed[k] ? 10000 : 1)
                                              : 0;
        res.massT = scaling.massUnitT[k] / (scaling.massFractionUsed[k] ? 10000 : 1);
        res.fineMassT = scaling.fineMassUnitT[k];
    }
    return r;
}

}  // namespace sim
