#include "teplix/stats/stat_grid.h"

#include <cstdio>

namespace teplix {
namespace {

constexpr const char* kTitles[kStatGridColumns] = {
    "TIME DATA", "Q1",    "Q2",    "Q3",    "Q4",    "G1",    "G2",    "G3",    "G4",
    "TON",       "TRB1",  "TMIN1", "TMAX1", "TDT1",  "TER1",  "TRB2",  "TMIN2", "TMAX2",
    "TDT2",      "TER2",  "ER12K", "ER22K", "ER32K", "RSHT1", "RSHT2", "RSHT3", "RSHT4",
    "POWR1",     "POWR2", "POWR3", "POWR4", "TSP1",  "TSP2",  "TSP3",  "TSP4",  "TSP5",
    "PRS1",      "PRS2",  "DIAM1", "DIAM2", "ZDOP",  "TTER12"};

std::string Number(unsigned long long v) {
    return std::to_string(v);
}

std::string HoursMinutes(unsigned long hours, int minutes) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lu:%02d", hours, minutes);
    return buf;
}

// Integer part and 1/10000 fraction as one count of fractions; 64 bits, since a 24-bit
// integer part times 10000 does not fit 32.
std::string Integrator(std::uint32_t integer, std::uint16_t fraction) {
    return Number(static_cast<unsigned long long>(integer) * 10000 + fraction);
}

}  // namespace

std::string StatGridTitle(int column) {
    return column >= 0 && column < kStatGridColumns ? kTitles[column] : "";
}

std::string StatGridCellText(const StatRecord& r, int column) {
    char buf[32];
    if (column == 0) {
        std::snprintf(buf, sizeof buf, "%02d:00 %02d/%02d/%02d", r.Hour(), r.Day(), r.Month(),
                      r.Year());
        return buf;
    }
    if (column >= 1 && column <= 4) return Integrator(r.QInteger(column), r.QFraction(column));
    if (column >= 5 && column <= 8)
        return Integrator(r.GInteger(column - 4), r.GFraction(column - 4));
    if (column == 9) return HoursMinutes(r.TonHours(), r.TonMinutes());
    if (column >= 10 && column <= 19) {
        const auto reg = static_cast<TimeRegister>(column - 10);
        return HoursMinutes(r.RegisterHours(reg), r.RegisterMinutes(reg));
    }
    if (column >= 20 && column <= 22) {
        const int er = column == 20 ? r.ER12K() : column == 21 ? r.ER22K() : r.ER32K();
        std::snprintf(buf, sizeof buf, "%X", static_cast<unsigned>(er));
        return buf;
    }
    if (column >= 23 && column <= 26) return Number(r.Rsht(column - 22));
    if (column >= 27 && column <= 30) return Number(r.Powr(column - 26));
    if (column >= 31 && column <= 35) return Number(r.Tsp(column - 30));
    if (column == 36 || column == 37) return Number(r.Prs(column - 35));
    if (column == 38) return Number(static_cast<unsigned>(r.Diam1()));
    if (column == 39) return Number(static_cast<unsigned>(r.Diam2()));
    if (column == 40) return Number(static_cast<unsigned>(r.Zdop()));
    if (column == 41) return HoursMinutes(r.Tter12Hours(), r.Tter12Minutes());
    return {};
}

}  // namespace teplix
