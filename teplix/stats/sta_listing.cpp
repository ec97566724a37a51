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

std::vector<std::pair<std::string, std::string>> RecordFields(const StatSettings& settings,
                                                              const StatRecord& record) {
    static const char* const kRegisters[kTimeRegisterCount] = {
        "TRB1", "TMIN1", "TMAX1", "TDT1", "TER1", "TRB2", "TMIN2", "TMAX2", "TDT2", "TER2"};
    const StatRecordView v(&record, &settings);
    std::vector<std::pair<std::string, std::string>> fields;
    auto add = [&](const std::string& name, const std::string& text) {
        fields.emplace_back(name, text);
    };
    add("time", record.HasValidTime() ? v.Time().Format("%Y-%m-%d %H:%M") : "");
    for (int k = 1; k <= 4; ++k)
        add("Q" + std::to_string(k), FormatDecimals(v.Q(k), v.QPrecision(k)));
    for (int k = 1; k <= 4; ++k)
        add("M" + std::to_string(k), FormatDecimals(v.M(k), v.MPrecision(k)));
    for (int k = 1; k <= 4; ++k)
        add("FineM" + std::to_string(k), FormatDecimals(v.FineM(k), v.FineMPrecision(k)));
    for (int k = 1; k <= 5; ++k)
        add("T" + std::to_string(k), FormatDecimals(v.T(k), StatRecordView::kTemperatureDecimals));
    add("P1", FormatDecimals(v.P1(), StatRecordView::kTemperatureDecimals));
    add("P2", FormatDecimals(v.P2(), StatRecordView::kTemperatureDecimals));
    add("TON", v.TON().Text());
    for (int k = 0; k < kTimeRegisterCount; ++k)
        add(kRegisters[k], v.Register(static_cast<TimeRegister>(k)).Text());
    add("ER12K", StatGridCellText(record, 20));
    add("ER22K", StatGridCellText(record, 21));
    add("ER32K", StatGridCellText(record, 22));
    return fields;
}

void WriteRecordListing(const StatSettings& settings, std::span<const StatRecord> records,
                        std::ostream& out) {
    for (std::size_t i = 0; i < records.size(); ++i) {
        JsonLine json(out);
        json.Raw("index", std::to_string(i));
        for (const auto& [name, text] : RecordFields(settings, records[i])) {
            if (name == "time")
                json.Raw(name, text.empty() ? "null" : Quoted(text));
            else
                json.Text(name, text);
        }
        std::string raw = "{";
        for (int c = 0; c < kStatGridColumns; ++c)
            raw += (c ? "," : "") + Quoted(StatGridTitle(c)) + ":" +
                   Quoted(StatGridCellText(records[i], c));
        json.Raw("raw", raw + "}");
    }
}

}  // namespace teplix
