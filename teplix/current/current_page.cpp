#include "teplix/current/current_page.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "teplix/stats/scheme.h"
#include "teplix/stats/size_code.h"

namespace teplix {

CurrentTemplateChoice ChooseCurrentTemplate(const CurrentRecord& record) {
    using Status = CurrentTemplateChoice::Status;
    const int scheme = record.SchemeCode();
    if (!IsKnownScheme(scheme)) return {Status::UnsupportedScheme, {}};
    const SchemeTraits& traits = TraitsOf(scheme);
    if (traits.currentPageBelowVariant2Only && record.VariantByte() >= 2)
        return {Status::NoTemplate, {}};
    return {Status::Ok, traits.currentPage};
}

namespace {

enum class Quantity { Heat, VolumeMass, Power, Flow };

// A register value in shown units with the number of digits after the decimal point.
struct Scaled {
    double value = 0;
    int decimals = 0;
};

// raw x 10^exponent; negative exponents divide by an exact power of ten so that the text of
// the digits the meter counted is exact.
Scaled ScaleDecimal(std::uint32_t raw, int exponent) {
    double factor = 1;
    for (int i = 0; i < std::abs(exponent); ++i) factor *= 10;
    const double value = exponent >= 0 ? raw * factor : raw / factor;
    return {value, std::max(0, -exponent)};
}

// Channels 1 and 2 scale by the decade of their flow meter's size code.
Scaled ScaleChannel12(const CurrentRecord& r, int ch, std::uint32_t raw, Quantity q) {
    const int code = r.SizeCode(ch);
    if (code > 26) {
        const bool four = q == Quantity::Heat || q == Quantity::Flow;
        return {static_cast<double>(raw), four ? 4 : 3};
    }
    const int k = SizeClass(code);
    switch (q) {
        case Quantity::Heat:
            return ScaleDecimal(raw, k - 4);
        case Quantity::Flow:
            return ScaleDecimal(raw, k - 5);
        default:
            return ScaleDecimal(raw, std::min(k, 3) - 3);
    }
}

// Channels 3 and 4 scale by an exponent: of Gmax for a frequency input, of the pulse weight
// for a pulse input.
Scaled ScaleChannel34(const CurrentRecord& r, int ch, std::uint32_t raw, Quantity q) {
    const bool f = r.IsFrequencyInput(ch);
    const int c = std::min<int>(f ? r.GmaxExponent(ch) : r.PulseExponent(ch), 4);
    switch (q) {
        case Quantity::Heat:
            return ScaleDecimal(raw, c - (f ? 4 : 3));
        case Quantity::VolumeMass:
            return ScaleDecimal(raw, c - (f ? 3 : 2));
        case Quantity::Power:
            return ScaleDecimal(raw, c - 3);
        case Quantity::Flow:
            return ScaleDecimal(raw, c - 5);
    }
    return {};
}

Scaled ScaleChannel(const CurrentRecord& r, int ch, std::uint32_t raw, Quantity q) {
    return ch <= 2 ? ScaleChannel12(r, ch, raw, q) : ScaleChannel34(r, ch, raw, q);
}

std::string Fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string Fixed(Scaled s) {
    return Fixed(s.value, s.decimals);
}

std::string HoursMinutesText(HoursMinutes t) {
    char text[32];
    std::snprintf(text, sizeof text, "%lu:%02u", static_cast<unsigned long>(t.hours),
                  static_cast<unsigned>(t.minutes));
    return text;
}

std::string Bcd3(std::uint8_t a, std::uint8_t b, std::uint8_t c, char sep) {
    char text[16];
    std::snprintf(text, sizeof text, "%02X%c%02X%c%02X", a, sep, b, sep, c);
    return text;
}

std::string Hundredths(int value) {
    return Fixed(value / 100.0, 2);
}

constexpr const char* kNotShown = "-----";

class Filler {
  public:
    explicit Filler(const CurrentRecord& r) : r_(r) {}

    void Set(std::string name, std::string text) {
        out_.push_back({std::move(name), std::move(text)});
    }

    // "<prefix><ch>_V" and "_K" for heat (x 0.86, Gcal) or power (/ 1.163, Gcal/h).
    void HeatPair(int a, int b) {
        const Scaled qa = ScaleChannel(r_, a, r_.Heat(a), Quantity::Heat);
        const Scaled qb = ScaleChannel(r_, b, r_.Heat(b), Quantity::Heat);
        Set(Name("Q", a, "_V"), Fixed(qa));
        Set(Name("Q", b, "_V"), Fixed(qb));
        Set(Name("Q", a, "_K"), Fixed(qa.value * 0.86, qa.decimals));
        Set(Name("Q", b, "_K"), Fixed(qb.value * 0.86, qb.decimals));
    }

    void PowerPair(int a, int b) {
        const Scaled pa = ScaleChannel(r_, a, r_.Power(a), Quantity::Power);
        const Scaled pb = ScaleChannel(r_, b, r_.Power(b), Quantity::Power);
        Set(Name("PWR", a, "_V"), Shown(a, Fixed(pa)));
        Set(Name("PWR", b, "_V"), Shown(b, Fixed(pb)));
        Set(Name("PWR", a, "_K"), Shown(a, Fixed(pa.value / 1.163, pa.decimals)));
        Set(Name("PWR", b, "_K"), Shown(b, Fixed(pb.value / 1.163, pb.decimals)));
    }

    void VolumeMass(int ch) {
        Set(Name("V", ch, ""), Fixed(ScaleChannel(r_, ch, r_.Volume(ch), Quantity::VolumeMass)));
        Set(Name("M", ch, ""), Fixed(ScaleChannel(r_, ch, r_.Mass(ch), Quantity::VolumeMass)));
    }

    void Flows(int ch) {
        Set(Name("G", ch, "_M"),
            Shown(ch, Fixed(ScaleChannel(r_, ch, r_.FlowM(ch), Quantity::Flow))));
        Set(Name("G", ch, "_T"),
            Shown(ch, Fixed(ScaleChannel(r_, ch, r_.FlowT(ch), Quantity::Flow))));
    }

    void Temperature(int i) { Set(Name("t", i, ""), Hundredths(r_.Temperature(i))); }
    void Difference(int i, int j) {
        Set(Name("dt", 10 * i + j, ""),
            Hundredths(int{r_.Temperature(i)} - int{r_.Temperature(j)}));
    }
    void Register(const char* name, int system, int reg) {
        Set(name, HoursMinutesText(r_.TimeRegister(system, reg)));
    }

    std::vector<ReportVariable> Take() { return std::move(out_); }

  private:
    static std::string Name(const char* prefix, int number, const char* suffix) {
        char text[32];
        std::snprintf(text, sizeof text, "%s%d%s", prefix, number, suffix);
        return text;
    }
    // Power and flow of channels 3 and 4 exist only for frequency inputs.
    std::string Shown(int ch, std::string text) const {
        return ch <= 2 || r_.IsFrequencyInput(ch) ? text : kNotShown;
    }

    const CurrentRecord& r_;
    std::vector<ReportVariable> out_;
};

}  // namespace

std::vector<ReportVariable> FillVariables(const CurrentRecord& r) {
    using R = CurrentRecord;
    Filler f(r);
    f.Set("DEVNUM", std::to_string(r.SerialNumber()));
    f.Set("TIME", Bcd3(r.U8(R::kHours), r.U8(R::kMinutes), r.U8(R::kSeconds), ':'));
    f.Set("DATE", Bcd3(r.U8(R::kDay), r.U8(R::kMonth), r.U8(R::kYear), '/'));
    f.HeatPair(1, 2);
    f.VolumeMass(1);
    f.VolumeMass(2);
    f.PowerPair(1, 2);
    f.Flows(1);
    f.Flows(2);
    f.Temperature(1);
    f.Temperature(2);
    f.Difference(1, 2);
    f.Set("Trb", HoursMinutesText(r.OperatingTime()));
    f.Register("Tnarab1", 1, 0);
    f.Register("Tmin1", 1, 1);
    f.Register("Tmax1", 1, 2);
    f.Register("dTmin1", 1, 3);
    f.Register("Terr1", 1, 4);
    f.Set("P1", Fixed(r.U16(R::kPressure1) / 10000.0, 2));
    f.Set("P2", Fixed(r.U16(R::kPressure2) / 10000.0, 2));
    f.HeatPair(3, 4);
    f.VolumeMass(3);
    f.VolumeMass(4);
    f.PowerPair(3, 4);
    f.Flows(3);
    f.Flows(4);
    f.Temperature(3);
    f.Temperature(4);
    f.Temperature(5);
    f.Difference(3, 4);
    f.Difference(4, 5);
    f.Register("Tnarab2", 2, 0);
    f.Register("Terr2", 2, 4);
    // System 2 counts flow limits only when it has a frequency input, or in scheme 4.
    if (r.IsFrequencyInput(3) || r.IsFrequencyInput(4) || r.SchemeCode() == 4) {
        f.Register("Tmin2", 2, 1);
        f.Register("Tmax2", 2, 2);
    } else {
        f.Set("Tmin2", kNotShown);
        f.Set("Tmax2", kNotShown);
    }
    f.Register("dTmin2", 2, 3);
    return f.Take();
}

}  // namespace teplix
