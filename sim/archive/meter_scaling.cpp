#include "sim/archive/meter_scaling.h"

#include <algorithm>
#include <cmath>

namespace sim {
namespace {

double Pow10(int e) {
    return std::pow(10.0, e);
}

// Units of a channel scaled by its size code (channels 1 and 2, and integrators that follow
// channel 1's rule).
struct DiamUnits {
    double heatMWh, massT, fineMassT, powerMW, flow;
};
DiamUnits UnitsOfSizeCode(int sizeCode) {
    const int k = SizeClassOf(sizeCode);
    const int km = std::min(k, 3);
    return {Pow10(k - 4), Pow10(km - 3), Pow10(k - 5), Pow10(km - 3), Pow10(k - 5)};
}

// Units of a pulse or frequency channel (3 or 4) with scale exponent c.
DiamUnits UnitsOfPulseChannel(const PulseChannelOptions& ch) {
    const double scale = Pow10(std::min<int>(ch.ScaleExponent(), 4));
    const bool f = ch.frequencyInput;
    return {(f ? 1e-4 : 1e-3) * scale, (f ? 1e-3 : 1e-2) * scale, (f ? 1e-5 : 1e-4) * scale,
            1e-3 * scale, 1e-5 * scale};
}

std::uint32_t Saturate24(double counts) {
    if (!(counts > 0)) return 0;
    return static_cast<std::uint32_t>(std::min(counts, double(kU24Modulo - 1)));
}

std::uint16_t Saturate16(double value) {
    const double r = std::round(value);
    if (!(r > 0)) return 0;
    return static_cast<std::uint16_t>(std::min(r, 65535.0));
}

// Splits an exact total into the meter's integer part (24 bits, wrapping) and 1/10000 fraction.
void SplitIntegrator(double total, double unit, std::uint32_t& integer, std::uint16_t& fraction) {
    const double fine = std::floor(total / unit * 10000.0);
    const auto counts = fine > 0 ? static_cast<std::uint64_t>(fine) : 0;
    integer = static_cast<std::uint32_t>(counts / 10000 % kU24Modulo);
    fraction = static_cast<std::uint16_t>(counts % 10000);
}

void SplitMinutes(std::int64_t minutes, std::uint16_t& hours, std::uint8_t& rest) {
    hours = static_cast<std::uint16_t>(minutes / 60 % kRegisterHoursModulo);
    rest = static_cast<std::uint8_t>(minutes % 60);
}

}  // namespace

std::uint16_t TemperatureRaw(double celsius) {
    return Saturate16(celsius * 100.0);
}
std::uint16_t PressureRaw(double mpa) {
    return Saturate16(mpa * 10000.0);
}

MeterScaling ScalingOf(const ArchiveOptions& options, const SchemeProfile& profile) {
    MeterScaling s;
    const DiamUnits d1 = UnitsOfSizeCode(options.sizeCode1);
    const DiamUnits d2 = UnitsOfSizeCode(options.sizeCode2);
    const DiamUnits c3 = UnitsOfPulseChannel(options.channel3);
    const DiamUnits c4 = UnitsOfPulseChannel(options.channel4);
    const DiamUnits channel[4] = {d1, d2, c3, c4};
    s.frequencyInput = {true, true, options.channel3.frequencyInput,
                        options.channel4.frequencyInput};
    for (int k = 0; k < 4; ++k) {
        const Scale scale = profile.heatScale[k];
        s.heatPresent[k] = scale != Scale::None;
        const DiamUnits* u = &d1;
        bool fraction = true;
        if (scale == Scale::Diam2) u = &d2;
        if (scale == Scale::Channel3) u = &c3, fraction = options.channel3.frequencyInput;
        if (scale == Scale::Channel4) u = &c4, fraction = options.channel4.frequencyInput;
        s.heatUnitMWh[k] = u->heatMWh;
        s.powerUnitMW[k] = u->powerMW;
        s.heatFractionUsed[k] = fraction;

        s.massUnitT[k] = channel[k].massT;
        s.fineMassUnitT[k] = channel[k].fineMassT;
        s.massFractionUsed[k] = s.frequencyInput[k];
        s.currentHeatUnitMWh[k] = channel[k].heatMWh;
        s.currentMassUnitT[k] = channel[k].massT;
        s.currentPowerUnitMW[k] = channel[k].powerMW;
        s.currentFlowUnit[k] = channel[k].flow;
    }
    return s;
}

RawRecord QuantizeHour(const HourModel& h, const MeterScaling& s, const ArchiveOptions& options) {
    RawRecord r;
    r.hour = static_cast<std::uint8_t>(h.time.hour);
    r.day = static_cast<std::uint8_t>(h.time.day);
    r.month = static_cast<std::uint8_t>(h.time.month);
    r.year = static_cast<std::uint8_t>(h.time.year % 100);
    for (int k = 0; k < 4; ++k) {
        if (s.heatPresent[k])
            SplitIntegrator(h.heatGcal[k] * 1.163, s.heatUnitMWh[k], r.heatInteger[k],
                            r.heatFraction[k]);
        SplitIntegrator(h.massT[k], s.massUnitT[k], r.massInteger[k], r.massFraction[k]);
        r.rsht[k] = Saturate24(std::floor(h.fineMassT[k] / s.fineMassUnitT[k]));
        r.powr[k] = Saturate24(std::round(h.powerMW[k] / s.powerUnitMW[k]));
    }
    r.tonHours = static_cast<std::uint32_t>(h.tonMinutes / 60 % kU24Modulo);
    r.tonMinutes = static_cast<std::uint8_t>(h.tonMinutes % 60);
    for (int sys = 0; sys < 2; ++sys)
        for (int i = 0; i < 5; ++i)
            SplitMinutes(h.registerMinutes[sys][i], r.registerHours[sys * 5 + i],
                         r.registerMinutes[sys * 5 + i]);
    r.er12k = h.er12k;
    r.er22k = h.er22k;
    r.er32k = h.er32k;
    for (int i = 0; i < 5; ++i) r.tsp[i] = TemperatureRaw(h.temperatureC[i]);
    for (int i = 0; i < 2; ++i) r.prs[i] = PressureRaw(h.pressure[i]);
    r.diam1 = options.sizeCode1;
    r.diam2 = options.sizeCode2;
    SplitMinutes(h.tter12Minutes, r.tter12Hours, r.tter12Minutes);
    return r;
}

ArchiveRecordBytes EncodeArchiveRecord(const RawRecord& r) {
    ArchiveRecordBytes b{};
    b[0] = ToBcd(r.hour);
    b[1] = ToBcd(r.day);
    b[2] = ToBcd(r.month);
    b[3] = ToBcd(r.year);
    for (int k = 0; k < 4; ++k) {
        Put16(&b[4 + 2 * k], r.heatFraction[k]);
        Put16(&b[12 + 2 * k], r.massFraction[k]);
        Put24(&b[20 + 3 * k], r.massInteger[k]);
        Put24(&b[32 + 3 * k], r.heatInteger[k]);
        Put24(&b[81 + 3 * k], r.rsht[k]);
        Put24(&b[93 + 3 * k], r.powr[k]);
    }
    Put24(&b[44], r.tonHours);
    b[47] = r.tonMinutes;
    for (int k = 0; k < 10; ++k) {
        Put16(&b[48 + 3 * k], r.registerHours[k]);
        b[50 + 3 * k] = r.registerMinutes[k];
    }
    b[78] = r.er12k;
    b[79] = r.er22k;
    b[80] = r.er32k;
    for (int i = 0; i < 5; ++i) Put16(&b[105 + 2 * i], r.tsp[i]);
    Put16(&b[115], r.prs[0]);
    Put16(&b[117], r.prs[1]);
    b[119] = r.diam1;
    b[120] = r.diam2;
    Put16(&b[121], r.tter12Hours);
    b[123] = r.tter12Minutes;
    b[127] = r.zdop;
    return b;
}

StatRecordBytes EncodeStatRecord(const RawRecord& r) {
    StatRecordBytes b{};
    b[0] = r.hour;
    b[1] = r.day;
    b[2] = r.month;
    b[3] = r.year;
    for (int k = 0; k < 4; ++k) {
        Put16(&b[4 + 2 * k], r.heatFraction[k]);
        Put16(&b[12 + 2 * k], r.massFraction[k]);
        Put32(&b[20 + 4 * k], r.massInteger[k]);
        Put32(&b[36 + 4 * k], r.heatInteger[k]);
        Put32(&b[100 + 4 * k], r.rsht[k]);
        Put32(&b[116 + 4 * k], r.powr[k]);
    }
    Put32(&b[52], r.tonHours);
    b[56] = r.tonMinutes;
    for (int k = 0; k < 10; ++k) {
        Put16(&b[58 + 4 * k], r.registerHours[k]);
        b[60 + 4 * k] = r.registerMinutes[k];
    }
    b[97] = r.er12k;
    b[98] = r.er22k;
    b[99] = r.er32k;
    for (int i = 0; i < 5; ++i) Put16(&b[132 + 2 * i], r.tsp[i]);
    Put16(&b[142], r.prs[0]);
    Put16(&b[144], r.prs[1]);
    b[146] = r.diam1;
    b[147] = r.diam2;
    b[148] = r.zdop;
    Put16(&b[152], r.tter12Hours);
    b[154] = r.tter12Minutes;
    return b;
}

}  // namespace sim
