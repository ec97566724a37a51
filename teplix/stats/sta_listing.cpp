#include "teplix/stats/sta_listing.h"

#include <string>

#include "teplix/stats/scheme.h"
#include "teplix/stats/size_code.h"
#include "teplix/stats/stat_grid.h"
#include "teplix/stats/stat_record_view.h"
#include "teplix/stats/value_cell.h"

namespace teplix {
namespace {

// Our texts hold digits, letters, ':', '/', '.', '-', '*' and spaces only; quotes and
// backslashes are escaped anyway so the line stays valid JSON whatever a title becomes.
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

class JsonLine {
  public:
    explicit JsonLine(std::ostream& out) : out_(out) { out_ << '{'; }
    ~JsonLine() { out_ << "}\n"; }
    JsonLine(const JsonLine&) = delete;
    JsonLine& operator=(const JsonLine&) = delete;

    void Raw(const std::string& key, const std::string& json) {
        out_ << (first_ ? "" : ",") << Quoted(key) << ':' << json;
        first_ = false;
    }
    void Text(const std::string& key, const std::string& text) { Raw(key, Quoted(text)); }

  private:
    std::ostream& out_;
    bool first_ = true;
};

}  // namespace

void WriteSettingsListing(const StatSettings& s, std::uint32_t count, std::ostream& out) {
    auto line = [&](const char* name, const std::string& value) {
        out << name << ": " << value << '\n';
    };
    auto number = [&](const char* name, long long value) { line(name, std::to_string(value)); };
    number("records", count);
    number("serial_number", s.SerialNumber());
    number("scheme_code", s.SchemeCode());
    line("scheme", SchemeName(s.SchemeCode(), s.Variant()));
    number("variant", s.Variant());
    number("version_byte", s.VersionByte());
    number("firmware_version", s.FirmwareVersionNumber());
    number("fault_flag", s.FaultFlag());
    for (int ch : {3, 4}) {
        const std::string n = std::to_string(ch);
        number(("ch" + n + "_frequency_input").c_str(), s.FrequencyInput(ch));
        number(("ch" + n + "_scale_exponent").c_str(), s.ScaleExponent(ch));
    }
    for (int ch : {1, 2}) {
        const std::string n = std::to_string(ch);
        const int code = ch == 1 ? s.SizeCode1() : s.SizeCode2();
        number(("size_code" + n).c_str(), code);
        number(("dn" + n).c_str(), DnFromCode(code));
        line(("gmax" + n).c_str(), FormatDecimals(GmaxFromCode(code), 2));
    }
    for (int ch : {3, 4}) {
        const std::string n = std::to_string(ch);
        number(("dn" + n).c_str(), s.NominalDiameter(ch));
        number(("gmax_mantissa" + n).c_str(), s.GmaxMantissa(ch));
        number(("gmax_exponent" + n).c_str(), s.GmaxExponent(ch));
        line(("gmax" + n).c_str(), FormatDecimals(s.Ch34Gmax(ch), 2));
    }
    for (int ch = 1; ch <= 4; ++ch)
        number(("gmin_percent" + std::to_string(ch)).c_str(), s.GminPercent(ch));
    line("cold_water_temperature", FormatDecimals(s.ColdWaterTemperature() / 100.0, 2));
}

void WriteRecordListing(const StatSettings& settings, std::span<const StatRecord> records,
                        std::ostream& out) {
    static const char* const kRegisters[kTimeRegisterCount] = {
        "TRB1", "TMIN1", "TMAX1", "TDT1", "TER1", "TRB2", "TMIN2", "TMAX2", "TDT2", "TER2"};
    for (std::size_t i = 0; i < records.size(); ++i) {
        const StatRecordView v(&records[i], &settings);
        JsonLine json(out);
        json.Raw("index", std::to_string(i));
        json.Raw("time",
                 records[i].HasValidTime() ? Quoted(v.Time().Format("%Y-%m-%d %H:%M")) : "null");
        for (int k = 1; k <= 4; ++k) {
            const std::string n = std::to_string(k);
            json.Text("Q" + n, FormatDecimals(v.Q(k), v.QPrecision(k)));
        }
        for (int k = 1; k <= 4; ++k) {
            const std::string n = std::to_string(k);
            json.Text("M" + n, FormatDecimals(v.M(k), v.MPrecision(k)));
        }
        for (int k = 1; k <= 4; ++k) {
            const std::string n = std::to_string(k);
            json.Text("FineM" + n, FormatDecimals(v.FineM(k), v.FineMPrecision(k)));
        }
        for (int k = 1; k <= 5; ++k)
            json.Text("T" + std::to_string(k),
                      FormatDecimals(v.T(k), StatRecordView::kTemperatureDecimals));
        json.Text("P1", FormatDecimals(v.P1(), StatRecordView::kTemperatureDecimals));
        json.Text("P2", FormatDecimals(v.P2(), StatRecordView::kTemperatureDecimals));
        json.Text("TON", v.TON().Text());
        for (int k = 0; k < kTimeRegisterCount; ++k)
            json.Text(kRegisters[k], v.Register(static_cast<TimeRegister>(k)).Text());
        json.Text("ER12K", StatGridCellText(records[i], 20));
        json.Text("ER22K", StatGridCellText(records[i], 21));
        json.Text("ER32K", StatGridCellText(records[i], 22));
        std::string raw = "{";
        for (int c = 0; c < kStatGridColumns; ++c)
            raw += (c ? "," : "") + Quoted(StatGridTitle(c)) + ":" +
                   Quoted(StatGridCellText(records[i], c));
        json.Raw("raw", raw + "}");
    }
}

}  // namespace teplix
