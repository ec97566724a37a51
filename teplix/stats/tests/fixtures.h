// Test fixtures: archive entries built field by field from the meter's archive layout, and
// small record sets for statement rows.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "teplix/stats/archive_record.h"
#include "teplix/stats/stat_record_set.h"
#include "teplix/stats/stat_settings.h"

namespace teplix::testing {

struct Hm {
    int hours = 0;
    int minutes = 0;
};

// Every field of an archive entry; integrators as integer part and 1/10000 fraction.
struct ArchiveFields {
    int hour = 0, day = 1, month = 1, year = 7;  // decimal, stored as BCD
    std::array<std::uint32_t, 4> qInt{}, gInt{};
    std::array<std::uint16_t, 4> qFrac{}, gFrac{};
    Hm ton;
    std::array<Hm, 10> registers{};  // TRB1, TMIN1, TMAX1, TDT1, TER1, TRB2, ...
    std::uint8_t er12 = 0, er22 = 0, er32 = 0;
    std::array<std::uint32_t, 4> rsht{}, powr{};
    std::array<std::uint16_t, 5> tsp{};
    std::array<std::uint16_t, 2> prs{};
    std::uint8_t diam1 = 0, diam2 = 0;
    Hm tter12;
    std::uint8_t zdop = 0;
};

inline void Put(std::uint8_t* p, std::size_t at, std::uint32_t v, int width) {
    for (int i = 0; i < width; ++i)
        p[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

inline ArchiveRecord BuildArchive(const ArchiveFields& f) {
    ArchiveRecord a;
    std::uint8_t* p = a.bytes.data();
    p[0] = ToBcd(f.hour);
    p[1] = ToBcd(f.day);
    p[2] = ToBcd(f.month);
    p[3] = ToBcd(f.year);
    for (std::size_t k = 0; k < 4; ++k) {
        Put(p, 4 + 2 * k, f.qFrac[k], 2);
        Put(p, 12 + 2 * k, f.gFrac[k], 2);
        Put(p, 20 + 3 * k, f.gInt[k], 3);
        Put(p, 32 + 3 * k, f.qInt[k], 3);
        Put(p, 81 + 3 * k, f.rsht[k], 3);
        Put(p, 93 + 3 * k, f.powr[k], 3);
    }
    Put(p, 44, static_cast<std::uint32_t>(f.ton.hours), 3);
    p[47] = static_cast<std::uint8_t>(f.ton.minutes);
    for (std::size_t k = 0; k < 10; ++k) {
        Put(p, 48 + 3 * k, static_cast<std::uint32_t>(f.registers[k].hours), 2);
        p[50 + 3 * k] = static_cast<std::uint8_t>(f.registers[k].minutes);
    }
    p[78] = f.er12;
    p[79] = f.er22;
    p[80] = f.er32;
    for (std::size_t k = 0; k < 5; ++k) Put(p, 105 + 2 * k, f.tsp[k], 2);
    Put(p, 115, f.prs[0], 2);
    Put(p, 117, f.prs[1], 2);
    p[119] = f.diam1;
    p[120] = f.diam2;
    Put(p, 121, static_cast<std::uint32_t>(f.tter12.hours), 2);
    p[123] = static_cast<std::uint8_t>(f.tter12.minutes);
    p[127] = f.zdop;
    return a;
}

inline StatRecord Record(const ArchiveFields& f) {
    return ConvertArchiveRecord(BuildArchive(f));
}

// Settings of a scheme; channels 3 and 4 on frequency inputs with exponent 0 unless changed.
inline StatSettings SchemeSettings(int scheme, bool ch3Frequency = true, bool ch4Frequency = true) {
    StatSettings s;
    s.bytes[8] = static_cast<std::uint8_t>(scheme);
    s.bytes[9] = static_cast<std::uint8_t>((ch3Frequency ? 1 : 0) | (ch4Frequency ? 2 : 0));
    return s;
}

inline StatRecordSet Set(const StatSettings& s, const std::vector<StatRecord>& records) {
    return StatRecordSet(s, records);
}

}  // namespace teplix::testing
