// The meter's own units: how an engineering value becomes an integrator count, for the archive
// records (by scheme and size code) and for the current values (by channel).
#pragma once

#include <array>
#include <cstdint>

#include "sim/archive/archive_generator.h"
#include "sim/archive/scheme_profile.h"
#include "sim/sim_bytes.h"

namespace sim {

struct MeterScaling {
    // Archive integrators, index k = Q(k+1) / G(k+1) / RSHT(k+1).
    std::array<bool, 4> heatPresent{};
    std::array<double, 4> heatUnitMWh{};     // one count of the integer part
    std::array<bool, 4> heatFractionUsed{};  // the fraction counts when decoded
    std::array<double, 4> powerUnitMW{};
    std::array<double, 4> massUnitT{};
    std::array<bool, 4> massFractionUsed{};
    std::array<double, 4> fineMassUnitT{};
    // Current values, index c = channel c+1.
    std::array<double, 4> currentHeatUnitMWh{};
    std::array<double, 4> currentMassUnitT{};  // also volume, in m3
    std::array<double, 4> currentPowerUnitMW{};
    std::array<double, 4> currentFlowUnit{};  // t/h and m3/h
    std::array<bool, 4> frequencyInput{};     // channels 3, 4 (1 and 2 always true)
};

MeterScaling ScalingOf(const ArchiveOptions& options, const SchemeProfile& profile);

// The integer fields of one archive record, as the meter holds them.
struct RawRecord {
    std::uint8_t hour = 0, day = 0, month = 0, year = 0;  // binary
    std::array<std::uint16_t, 4> heatFraction{}, massFraction{};
    std::array<std::uint32_t, 4> heatInteger{}, massInteger{};  // 24 bits
    std::uint32_t tonHours = 0;
    std::uint8_t tonMinutes = 0;
    std::array<std::uint16_t, 10> registerHours{};  // TRB1, TMIN1, TMAX1, TDT1, TER1, then system 2
    std::array<std::uint8_t, 10> registerMinutes{};
    std::uint8_t er12k = 0, er22k = 0, er32k = 0;
    std::array<std::uint32_t, 4> rsht{}, powr{};
    std::array<std::uint16_t, 5> tsp{};
    std::array<std::uint16_t, 2> prs{};
    std::uint8_t diam1 = 0, diam2 = 0;
    std::uint16_t tter12Hours = 0;
    std::uint8_t tter12Minutes = 0;
    std::uint8_t zdop = 0;
};

RawRecord QuantizeHour(const HourModel& hour, const MeterScaling& scaling,
                       const ArchiveOptions& options);

ArchiveRecordBytes EncodeArchiveRecord(const RawRecord& raw);
StatRecordBytes EncodeStatRecord(const RawRecord& raw);

// Temperatures in 1/100 °C and pressures in 1/10000 MPa, as the meter stores them.
std::uint16_t TemperatureRaw(double celsius);
std::uint16_t PressureRaw(double mpa);

inline constexpr std::uint32_t kU24Modulo = 1u << 24;
inline constexpr std::int64_t kRegisterHoursModulo = 10000;

}  // namespace sim
