#include "teplix/stats/stat_record_view.h"

#include <algorithm>
#include <climits>

#include "teplix/stats/round_to.h"
#include "teplix/stats/scheme.h"
#include "teplix/stats/size_code.h"

namespace teplix {
namespace {

// MWh-based heat integrators are shown in Gcal.
constexpr double kMwhPerGcal = 1.163;

DecodedValue Rounded(double value, int decimals) {
    return {RoundTo(value, decimals), decimals};
}

double Integrator(std::uint32_t integer, std::uint16_t fraction) {
    return integer + fraction / 10000.0;
}

// Heat of integrator q on a channel-1/2 scale of size class k.
DecodedValue HeatByClass(const StatRecord& r, int q, int k) {
    const double x = Integrator(r.QInteger(q), r.QFraction(q));
    return Rounded(x * PowerOfTen(k - 4) / kMwhPerGcal, std::max(6 - k, 0));
}

// Channels 3 and 4 scale by their exponent; the fraction counts only on a frequency input.
struct Ch34Scale {
    int exponent;
    bool frequency;
};

Ch34Scale ScaleOf(const StatSettings& s, int ch) {
    return {std::min(s.ScaleExponent(ch), 4), s.FrequencyInput(ch)};
}

double Ch34Integrator(std::uint32_t integer, std::uint16_t fraction, bool frequency) {
    return frequency ? Integrator(integer, fraction) : integer;
}

DecodedValue HeatByChannel(const StatRecord& r, const StatSettings& s, int ch) {
    const auto [c, f] = ScaleOf(s, ch);
    const double x = Ch34Integrator(r.QInteger(ch), r.QFraction(ch), f);
    return Rounded(x * (f ? 0.0001 : 0.001) * PowerOfTen(c) / kMwhPerGcal, f ? 6 - c : 5 - c);
}

int ClassOfChannel(const StatRecord& r, int ch) {
    return SizeClass(ch == 1 ? r.Diam1() : r.Diam2());
}

}  // namespace

DecodedValue StatRecordView::DecodeHeat(int k) const {
    if (!record_ || k < 1 || k > 4) return {};
    const StatRecord& r = *record_;
    const int dn1 = ClassOfChannel(r, 1);
    const int dn2 = ClassOfChannel(r, 2);
    if (k == 1) return HeatByClass(r, 1, dn1);
    // Which integrator Q2..Q4 read, and on which scale, depends on the scheme.
    switch (TraitsOf(settings_->SchemeCode()).heatScale[static_cast<std::size_t>(k - 2)]) {
        case HeatScale::Diam1:
            return HeatByClass(r, k, dn1);
        case HeatScale::Diam2:
            return HeatByClass(r, k, dn2);
        case HeatScale::Channel3:
            return HeatByChannel(r, *settings_, 3);
        case HeatScale::Channel4:
            return HeatByChannel(r, *settings_, 4);
        case HeatScale::None:
            return {};
    }
    return {};
}

DecodedValue StatRecordView::DecodeMass(int k) const {
    if (!record_ || k < 1 || k > 4) return {};
    const StatRecord& r = *record_;
    if (k <= 2) {
        const int cls = std::min(ClassOfChannel(r, k), 3);
        return Rounded(Integrator(r.GInteger(k), r.GFraction(k)) * PowerOfTen(cls - 3), 5 - cls);
    }
    const auto [c, f] = ScaleOf(*settings_, k);
    const double x = Ch34Integrator(r.GInteger(k), r.GFraction(k), f);
    return Rounded(x * (f ? 0.001 : 0.01) * PowerOfTen(c), f ? 5 - c : 4 - c);
}

DecodedValue StatRecordView::FineMass(int k) const {
    if (!record_ || k < 1 || k > 4) return {};
    const StatRecord& r = *record_;
    const double x = r.Rsht(k);
    if (k <= 2) {
        const int cls = ClassOfChannel(r, k);
        return Rounded(x * PowerOfTen(cls - 5), 5 - cls);
    }
    const auto [c, f] = ScaleOf(*settings_, k);
    return Rounded(x * (f ? 0.00001 : 0.0001) * PowerOfTen(c), f ? 5 - c : 4 - c);
}

DecodedIntegrators StatRecordView::DecodeIntegrators() const {
    DecodedIntegrators d;
    for (int k = 1; k <= 4; ++k) {
        d.heat[static_cast<std::size_t>(k - 1)] = DecodeHeat(k);
        d.mass[static_cast<std::size_t>(k - 1)] = DecodeMass(k);
    }
    return d;
}

Duration StatRecordView::TON() const {
    if (!record_) return {};
    // A converted record holds 24 bits of hours; only a damaged file could hold more.
    const std::uint32_t hours = std::min<std::uint32_t>(record_->TonHours(), INT_MAX);
    return {static_cast<int>(hours), record_->TonMinutes()};
}

}  // namespace teplix
