// The estimate of heat consumed in a period including the hours the meter did not measure.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "teplix/stats/stat_settings.h"
#include "teplix/stats/statement_total.h"

namespace teplix {

// Contract parameters of the estimate; the reals are single precision.
struct ContractParams {
    static constexpr int kMinSeasonLength = 1;
    static constexpr int kMaxSeasonLength = 360;
    // A reporting period of a year at most; fewer than none is no period.
    static constexpr int kMaxSeasonDaysInPeriod = 366;

    bool heatingSeason = false;
    bool idleOver15Days = false;  // "Время неработы в течении года > 15 суток"
    float annualPipeLosses = 0;  // Gcal
    int seasonLength = 213;      // days of the heating season in the year, 1..360
    int seasonDaysInPeriod = 0;  // heating-season days in the reporting period, 0..366
    float airTemperature = 0;    // degC
    float hotWaterLoad = 0;      // average daily hot-water load, Gcal/h
    float heatingLoad = 0;       // design heating and ventilation load, Gcal/h
    float normativeLeak = 0;     // normative annual leak, t

    bool SeasonLengthValid() const {
        return seasonLength >= kMinSeasonLength && seasonLength <= kMaxSeasonLength;
    }
};

// Report variables in the order they are set: (name, text).
using ReportVariables = std::vector<std::pair<std::string, std::string>>;

// The heat system 1 or 2 consumed in an hour or a period as the scheme's integrators measure it,
// with the decimals it is shown with, shown when every integrator cell it takes is; 0 (not
// shown) for a system the scheme does not have.
ValueCell ConsumedHeatOf(const StatementRow& row, int schemeCode, int system);

// "Q1mn", "Q2mn", "Q1mx", "Q2mx", "Q1to", "Q2to", then in the heating season "Q1tb", "Q2tb",
// "Q1ut", "Q2ut", and last "Q1sum", "Q2sum"; each printed "%5.3f".
ReportVariables HeatConsumption(const StatementTotal& period, const StatSettings& settings,
                                const ContractParams& params);

}  // namespace teplix
