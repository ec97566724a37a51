// One record decoded into engineering units with the settings of its batch.
#pragma once

#include <array>
#include <cstddef>

#include "teplix/base/platform_names.h"
#include "teplix/stats/duration.h"
#include "teplix/stats/stat_record.h"
#include "teplix/stats/stat_settings.h"

namespace teplix {

// A decoded integrator: the value rounded to its precision, and that precision (the number of
// decimals the statement shows it with).
struct DecodedValue {
    double value = 0;
    int decimals = 0;
};

// Heat and mass of channels 1..4 of one record, decoded once for a record set.
struct DecodedIntegrators {
    std::array<DecodedValue, 4> heat{}, mass{};
};

// An empty view (record or settings missing) reads 0 everywhere, 0 decimals, and the time
// 2000-01-01 00:00. Channels are 1..4, temperatures 1..5, pressures 1..2; other numbers read 0.
class StatRecordView {
  public:
    StatRecordView() = default;
    StatRecordView(const StatRecord* record, const StatSettings* settings)
        : record_(record && settings ? record : nullptr),
          settings_(record && settings ? settings : nullptr) {}
    // A view whose heat and mass were decoded in advance (by DecodeIntegrators()).
    StatRecordView(const StatRecord* record, const StatSettings* settings,
                   const DecodedIntegrators* decoded)
        : StatRecordView(record, settings) {
        decoded_ = record_ ? decoded : nullptr;
    }

    bool IsEmpty() const { return record_ == nullptr; }
    const StatRecord* Record() const { return record_; }

    DateTime Time() const { return record_ ? record_->Time() : DateTime{2000, 1, 1, 0, 0, 0}; }

    // Heat in Gcal, mass in t, fine hourly mass in t.
    DecodedValue Heat(int k) const {
        return decoded_ && k >= 1 && k <= 4 ? decoded_->heat[static_cast<std::size_t>(k - 1)]
                                            : DecodeHeat(k);
    }
    DecodedValue Mass(int k) const {
        return decoded_ && k >= 1 && k <= 4 ? decoded_->mass[static_cast<std::size_t>(k - 1)]
                                            : DecodeMass(k);
    }
    DecodedValue FineMass(int k) const;
    DecodedIntegrators DecodeIntegrators() const;

    double Q(int k) const { return Heat(k).value; }
    int QPrecision(int k) const { return Heat(k).decimals; }
    double M(int k) const { return Mass(k).value; }
    int MPrecision(int k) const { return Mass(k).decimals; }
    double FineM(int k) const { return FineMass(k).value; }
    int FineMPrecision(int k) const { return FineMass(k).decimals; }
    // Temperatures in degC and pressures: hourly averages, not rounded; shown with 2 decimals.
    double T(int k) const { return record_ ? record_->Tsp(k) * 0.01 : 0.0; }
    double P(int k) const { return record_ ? record_->Prs(k) * 0.0001 : 0.0; }
    static constexpr int kTemperatureDecimals = 2;

    double Q1() const { return Q(1); }
    double Q2() const { return Q(2); }
    double Q3() const { return Q(3); }
    double Q4() const { return Q(4); }
    double M1() const { return M(1); }
    double M2() const { return M(2); }
    double M3() const { return M(3); }
    double M4() const { return M(4); }
    double FineM1() const { return FineM(1); }
    double FineM2() const { return FineM(2); }
    double FineM3() const { return FineM(3); }
    double FineM4() const { return FineM(4); }
    double T1() const { return T(1); }
    double T2() const { return T(2); }
    double T3() const { return T(3); }
    double T4() const { return T(4); }
    double T5() const { return T(5); }
    double P1() const { return P(1); }
    double P2() const { return P(2); }

    // Total time the meter has been on, and the cumulative time registers.
    Duration TON() const;
    Duration Register(TimeRegister r) const {
        return record_ ? Duration{record_->RegisterHours(r), record_->RegisterMinutes(r)}
                       : Duration{};
    }

    int ER12K() const { return record_ ? record_->ER12K() : 0; }
    int ER22K() const { return record_ ? record_->ER22K() : 0; }
    int ER32K() const { return record_ ? record_->ER32K() : 0; }

  private:
    DecodedValue DecodeHeat(int k) const;
    DecodedValue DecodeMass(int k) const;

    const StatRecord* record_ = nullptr;
    const StatSettings* settings_ = nullptr;
    const DecodedIntegrators* decoded_ = nullptr;
};

}  // namespace teplix
