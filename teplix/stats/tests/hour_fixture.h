// One statement hour: the record before it (09:00) and the record that ends it (10:00).
// Every channel is on the same scale (size codes 0, channels 3 and 4 frequency inputs with
// exponent 0): Q = x * 1e-4 / 1.163 Gcal with 6 decimals, M = x * 1e-3 t with 5 decimals,
// FineM = RSHT * 1e-5 t with 5 decimals.
#pragma once

#include <cmath>

#include "fixtures.h"
#include "teplix/stats/statement_row.h"

namespace teplix::testing {

class HourFixture {
  public:
    explicit HourFixture(int scheme) : settings(SchemeSettings(scheme)) {
        prev.hour = 9;
        cur.hour = 10;
        prev.day = cur.day = 15;
        prev.month = cur.month = 6;
        prev.ton = {100, 0};
        cur.ton = {101, 0};
        for (std::size_t k = 0; k < 4; ++k) {
            prev.qInt[k] = cur.qInt[k] = 10000;
            prev.gInt[k] = cur.gInt[k] = 50000;
        }
        for (std::size_t reg : {0u, 5u}) {  // both systems work the whole hour
            prev.registers[reg] = {50, 0};
            cur.registers[reg] = {51, 0};
        }
    }

    // The hour's heat of integrator k in Gcal and mass of channel k in t.
    void Heat(int k, double gcal) { AddTo(cur.qInt, cur.qFrac, k, gcal * 1.163e4); }
    void Mass(int k, double t) { AddTo(cur.gInt, cur.gFrac, k, t * 1e3); }
    // The record's averages t1..t5 in degC.
    void Temperatures(std::array<double, 5> t) {
        for (std::size_t k = 0; k < 5; ++k)
            cur.tsp[k] = static_cast<std::uint16_t>(std::lround(t[k] * 100));
    }
    // Advances a time register by h:m during the hour.
    void Register(TimeRegister r, int h, int m) {
        auto& to = cur.registers[static_cast<std::size_t>(r)];
        const auto& from = prev.registers[static_cast<std::size_t>(r)];
        const int minutes = from.minutes + m;
        to = {from.hours + h + minutes / 60, minutes % 60};
    }

    StatRecordSet Set() const {
        const std::vector<StatRecord> records{Record(prev), Record(cur)};
        return StatRecordSet(settings, records);
    }
    StatementRow Build(TemperatureType type = TemperatureType::Weighted) const {
        return BuildHourRow(Set(), 1, type);
    }

    ArchiveFields prev, cur;
    StatSettings settings;

  private:
    static void AddTo(std::array<std::uint32_t, 4>& ints, std::array<std::uint16_t, 4>& fracs,
                      int k, double x) {
        const auto i = static_cast<std::size_t>(k - 1);
        const long long ten =
            std::llround(x * 1e4) + static_cast<long long>(ints[i]) * 10000 + fracs[i];
        ints[i] = static_cast<std::uint32_t>(ten / 10000);
        fracs[i] = static_cast<std::uint16_t>(ten % 10000);
    }
};

}  // namespace teplix::testing
