#include "teplix/current/tech_layout.h"

#include <algorithm>
#include <cstdio>

#include "teplix/stats/size_code.h"

namespace teplix {

std::optional<CTechLayout> CTechLayout::ForRecord(const CurrentRecord& record) {
    switch (record.SchemeCode()) {
        case 2:
        case 9:
        case 12:
            return CTechLayout(Kind::B, record);
        case 3:
        case 14:
            return CTechLayout(Kind::C, record);
        case 5:
            return CTechLayout(Kind::D, record);
        case 6:
            return CTechLayout(Kind::E, record);
        case 1:
        case 4:
        case 7:
        case 8:
        case 10:
        case 11:
        case 13:
        case 15:
            return CTechLayout(Kind::A, record);
        default:
            return std::nullopt;
    }
}

int CTechLayout::Height() const {
    switch (kind_) {
        case Kind::A:
            return 1100;
        case Kind::B:
            return 900;
        case Kind::C:
        case Kind::D:
            return 620;
        case Kind::E:
            return 600;
    }
    return 0;
}

bool CTechLayout::ShowsChannel(int ch) const {
    switch (kind_) {
        case Kind::A:
            return ch != 4 || record_->SchemeCode() != 8;
        case Kind::B:
            return ch <= 3;
        case Kind::C:
            return ch == 1 || (ch == 2 && record_->VariantByte() < 2);
        case Kind::D:
        case Kind::E:
            return ch <= 2;
    }
    return false;
}

std::string CTechLayout::SchemeName() const {
    const int code = record_->SchemeCode();
    switch (kind_) {
        case Kind::A:
        case Kind::B: {
            static constexpr const char* kNames[16] = {"",  "1", "2",  "",  "4", "",   "", "5*",
                                                       "6", "7", "1*", "8", "9", "10", "", "11"};
            // The record is read live: it may hold a scheme no layout knows until the view
            // replaces or closes this layout.
            return code < 16 ? kNames[code] : "";
        }
        case Kind::C:
            return std::to_string(code) + (record_->VariantByte() >= 2 ? "*" : "");
        case Kind::D:
            return std::to_string(code);
        case Kind::E:
            return "2*";
    }
    return {};
}

namespace {

std::string Format(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// mantissa x 0.01 x 10^min(exponent, 4): the Gmax or pulse weight of channels 3 and 4.
double MantissaValue(int mantissa, int exponent) {
    double value = mantissa / 100.0;
    for (int i = 0; i < std::min(exponent, 4); ++i) value *= 10;
    return value;
}

class RowWriter {
  public:
    // Rows are 50 units apart; a new group starts 100 below the row before it.
    void Group() { groupStart_ = true; }
    void Add(std::string label, std::string value) {
        y_ = rows_.empty() ? 50 : y_ + (groupStart_ ? 100 : 50);
        groupStart_ = false;
        rows_.push_back({std::move(label), std::move(value), y_});
    }
    std::vector<TechRow> Take() { return std::move(rows_); }

  private:
    std::vector<TechRow> rows_;
    int y_ = 0;
    bool groupStart_ = false;
};

void SizeCodeChannel(RowWriter& w, const CurrentRecord& r, int ch) {
    const std::string n = std::to_string(ch);
    const int code = r.SizeCode(ch);
    const double gmax = GmaxFromCode(code);
    w.Group();
    w.Add("D" + n + ", мм", std::to_string(DnFromCode(code)));
    w.Add("G" + n + "max, м^3", Format("%f", gmax));
    w.Add("G" + n + "min, м^3", Format("%f", gmax * r.GminPercent(ch) / 100));
}

void InputChannel(RowWriter& w, const CurrentRecord& r, int ch) {
    const std::string n = std::to_string(ch);
    w.Group();
    w.Add("D" + n + ", мм", std::to_string(r.NominalDiameter(ch)));
    if (r.IsFrequencyInput(ch)) {
        const double gmax = MantissaValue(r.GmaxMantissa(ch), r.GmaxExponent(ch));
        w.Add("F" + n + "max, кГц", std::to_string(r.MaxFrequency(ch)));
        w.Add("G" + n + "max, м^3", Format("%.4f", gmax));
        w.Add("G" + n + "min, м^3", Format("%.4f", gmax * r.GminPercent(ch) / 100));
    } else {
        w.Add("Вес" + n + ", м^3/имп",
              Format("%.4f", MantissaValue(r.PulseMantissa(ch), r.PulseExponent(ch))));
    }
}

}  // namespace

std::vector<TechRow> CTechLayout::Rows() const {
    const CurrentRecord& r = *record_;
    RowWriter w;
    w.Add("Схема", SchemeName());
    w.Add("Номер", std::to_string(r.SerialNumber()));
    w.Add("Версия", std::to_string(r.SchemeCode() * 100 + r.VersionByte() - 99));
    for (int ch = 1; ch <= 4; ++ch) {
        if (!ShowsChannel(ch)) continue;
        if (ch <= 2) {
            SizeCodeChannel(w, r, ch);
        } else {
            InputChannel(w, r, ch);
        }
    }
    return w.Take();
}

}  // namespace teplix
