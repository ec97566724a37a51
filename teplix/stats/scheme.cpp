#include "teplix/stats/scheme.h"

namespace teplix {
namespace {

using C = Cell;
using H = HeatScale;
using K = TempFormula::Kind;
using M = MarkCondition;

// Weighted temperatures, as the rules write them.
constexpr TempFormula Sensor(Cell t) {  // t = the record's average, counted
    return {K::Sensor, t, {}, {}, {}, C::M1, {}, 0};
}
constexpr TempFormula Ratio(Cell t, Cell q, Cell m, CellSet needs) {  // t = q/m
    return {K::Computed, t, {}, q, {}, m, needs, 0};
}
constexpr TempFormula Diff(Cell t, Cell q, Cell minus, Cell m, CellSet needs) {  // (q - minus)/m
    return {K::Computed, t, {}, q, minus, m, needs, 0};
}
constexpr TempFormula Above(Cell t, Cell base, Cell q, Cell m, CellSet needs) {  // base + q/m
    return {K::Computed, t, base, q, {}, m, needs, 0};
}
constexpr TempFormula Below(Cell t, Cell base, Cell q, Cell m, CellSet needs) {  // base - q/m
    return {K::Computed, t, base, {}, q, m, needs, 0};
}
// The formula needs a frequency input on channel 3 or 4.
constexpr TempFormula OnInput(int channel, TempFormula f) {
    f.input = channel;
    return f;
}
// t1 = q/M1, t2 = (q - Q1)/M1 [Q1, q, M1]
constexpr TempFormula SupplyOf(Cell q) {
    return Ratio(C::t1, q, C::M1, {C::Q1, q, C::M1});
}
constexpr TempFormula ReturnOf(Cell q) {
    return Diff(C::t2, q, C::Q1, C::M1, {C::Q1, q, C::M1});
}

// Marker groups.
constexpr MarkStep A1(int s) {
    return {M::A1, {C::M1, C::dM12, C::ndM12}, s};
}
constexpr MarkStep A2(int s) {
    return {M::A2, {C::M2, C::dM12, C::ndM12}, s};
}
constexpr MarkStep A3(int s) {
    return {M::A3, {C::M3, C::dM34, C::ndM34}, s};
}
constexpr MarkStep A4(int s) {
    return {M::A4, {C::M4, C::dM34, C::ndM34}, s};
}
constexpr MarkStep T12(int s) {
    return {M::T12, {C::t1, C::t2}, s};
}
constexpr MarkStep T34(int s, CellSet cells = {C::t3, C::t4}) {
    return {M::T34, cells, s};
}

constexpr ErrorMasks kErr1{0x87, 0x05, 0x0A, 0x01};   // system 1 of codes 1, 7..11, 13
constexpr ErrorMasks kErrE7{0xE7, 0x05, 0x0A, 0x01};  // system 1 of codes 2, 5, 6, 12, 15
constexpr ErrorMasks kErr2{0x99, 0x50, 0xA0, 0x02};   // system 2 of codes 1, 7, 10, 11
constexpr ErrorMasks kErr2x89{0x89, 0x50, 0xA0, 0x02};
constexpr ErrorMasks kErr3{0x8B, 0x11, 0x22, 0x01};  // system 1 of codes 3, 14

constexpr std::optional<Cell> kNone = std::nullopt;

// clang-format off
constexpr SchemeTraits kSchemes[kMaxSchemeCode] = {
    {.code = 1, .number = 1, .systems = 2,
     .heatScale = {H::Diam1, H::Channel3, H::Channel4},
     .errors = {{kErr1, kErr2}},
     .weighted = {{SupplyOf(C::Q2), ReturnOf(C::Q2), Sensor(C::t5),
                   OnInput(3, Above(C::t3, C::t5, C::Q3, C::M3, {C::Q3, C::M3})),
                   OnInput(4, Above(C::t4, C::t5, C::Q4, C::M4, {C::Q4, C::M4}))}},
     .marks = {{A2(1), A1(1), A3(2), A4(2), T12(1), T34(2)}},
     .membership = {{{C::Q1, C::Q2, C::M1, C::M2, C::t1, C::t2, C::dM12, C::ndM12, C::P1, C::P2},
                     {C::Q3, C::Q4, C::M3, C::M4, C::t3, C::t4, C::dM34, C::ndM34}}},
     .weighting = {C::M1, C::M2, C::M3, C::M4},
     .codes = {{16, 17, 17}, {18, 19, 19}, true},
     .codesFromVariant2 = StatementCodes{{48, 177, 177}, {50, 179, 179}, false},
     .separateDayDM12 = true, .separateDayDM34 = true, .separateTotalDM = true,
     .consumed = {{{C::Q1}, {C::Q3, C::Q4}}},
     .currentPage = "Current1a.rpt"},
    {.code = 2, .number = 2,
     .heatScale = {H::Diam1, H::None, H::None},
     .errors = {{kErrE7, {}}},
     .weighted = {{SupplyOf(C::Q2), ReturnOf(C::Q2)}},
     .marks = {{A1(1), A2(1), A3(2), T12(1), T34(2, {C::t3})}},
     .membership = {{{C::Q1, C::Q2, C::M1, C::M2, C::t1, C::t2, C::P1, C::P2, C::dM12, C::ndM12},
                     {C::M3, C::t3}}},
     .weighting = {C::M1, C::M2, C::M3, kNone},
     .codes = {{32, 32, 32}, {33, 33, 33}, true},
     .separateDayDM12 = true, .separateTotalDM = true,
     .consumed = {{{C::Q1}, {}}},
     .currentPage = "Current2.rpt"},
    {.code = 3, .number = 3, .starredFromVariant2 = true, .systems = 2,
     .heatScale = {H::Diam2, H::Diam1, H::Diam2},
     .errors = {{kErr3, {0x95, 0x44, 0x88, 0x02}}},
     .weighted = {{Ratio(C::t3, C::Q4, C::M2, {C::Q2, C::Q4, C::M2}),
                   Diff(C::t4, C::Q4, C::Q2, C::M2, {C::Q2, C::Q4, C::M2}),
                   SupplyOf(C::Q3), ReturnOf(C::Q3)}},
     .marks = {{A1(1), {M::A2, {C::M2, C::dM34, C::ndM34}, 2}, T12(1), T34(2)}},
     .membership = {{{C::Q1, C::Q3, C::M1, C::t1, C::t2}, {C::Q2, C::Q4, C::M2, C::t3, C::t4}}},
     .weighting = {C::M1, C::M1, C::M2, C::M2},
     .codes = {{48, 49, 49}, {50, 51, 51}, false},
     .consumed = {{{C::Q1}, {C::Q2}}},
     .currentPage = "Current3.rpt", .currentPageBelowVariant2Only = true},
    {.code = 4, .number = 4, .systems = 2,
     .heatScale = {H::Diam2, H::Diam1, H::Diam2},
     .errors = {{{0x83, 0x01, 0x02, 0x01}, {0x85, 0x04, 0x08, 0x02}}},
     .massPairs = {C::M1, C::M3, C::M2, C::M4},
     .weighted = {{Ratio(C::t3, C::Q4, C::M2, {C::Q2, C::Q4, C::M2}),
                   Diff(C::t4, C::Q4, C::Q2, C::M2, {C::Q2, C::Q4, C::M2}),
                   SupplyOf(C::Q3), ReturnOf(C::Q3)}},
     .marks = {{A1(1), A2(2), A3(1), A4(2), T12(1), T34(2)}},
     .membership = {{{C::Q1, C::Q3, C::M1, C::t1, C::t2, C::dM12, C::ndM12},
                     {C::Q2, C::Q4, C::M2, C::t3, C::t4, C::dM34, C::ndM34}}},
     .weighting = {C::M1, C::M1, C::M2, C::M2},
     .codes = {{48, 49, 64}, {50, 51, 66}, false},
     .offersG = true,
     .consumed = {{{C::Q1}, {C::Q2}}},
     .currentPage = "Current4.rpt"},
    {.code = 5, .number = 5,
     .heatScale = {H::Diam2, H::Diam1, H::Diam2},
     .coldWater = ColdWater::T3WhenVariant1,
     .errors = {{kErrE7, {}}},
     .weighted = {{Ratio(C::t1, C::Q3, C::M1, {C::Q3, C::M1}),
                   Ratio(C::t2, C::Q4, C::M2, {C::Q4, C::M2})}},
     .marks = {{A1(1), A2(1), T12(1)}},
     .membership = {{{C::Q1, C::Q2, C::Q3, C::Q4, C::M1, C::M2, C::t1, C::t2, C::P1, C::P2,
                      C::dM12, C::ndM12}, {}}},
     .weighting = {C::M1, C::M2, kNone, kNone},
     .codes = {{80, 80, 80}, {81, 81, 81}, false},
     .consumed = {{{C::Q1}, {}}},
     .currentPage = "Current5.rpt"},
    {.code = 6, .number = 2, .starred = true,
     .heatScale = {H::Diam1, H::None, H::None},
     .errors = {{kErrE7, {}}},
     .weighted = {{SupplyOf(C::Q2), ReturnOf(C::Q2)}},
     .marks = {{A1(1), A2(1), T12(1)}},
     .membership = {{{C::Q1, C::Q2, C::M1, C::M2, C::t1, C::t2, C::P1, C::P2, C::dM12, C::ndM12},
                     {}}},
     .weighting = {C::M1, C::M2, C::M3, kNone},
     .codes = {{96, 96, 96}, {97, 97, 97}, true},
     .separateDayDM12 = true, .separateTotalDM = true,
     .consumed = {{{C::Q1}, {}}},
     .currentPage = "Current6.rpt"},
    {.code = 7, .number = 5, .starred = true, .systems = 2,
     .heatScale = {H::Diam2, H::Channel3, H::Channel4},
     .errors = {{kErr1, kErr2}},
     .weighted = {{Sensor(C::t5),
                   Above(C::t1, C::t5, C::Q1, C::M1, {C::Q1, C::M1}),
                   Above(C::t2, C::t5, C::Q2, C::M2, {C::Q2, C::M2}),
                   OnInput(3, Above(C::t3, C::t5, C::Q3, C::M3, {C::Q3, C::M3})),
                   OnInput(4, Above(C::t4, C::t5, C::Q4, C::M4, {C::Q4, C::M4}))}},
     .marks = {{A2(1), A1(1), A3(2), A4(2), T12(1), T34(2)}},
     .membership = {{{C::Q1, C::Q2, C::M1, C::M2, C::t1, C::t2, C::dM12, C::ndM12, C::P1, C::P2},
                     {C::Q3, C::Q4, C::M3, C::M4, C::t3, C::t4, C::dM34, C::ndM34}}},
     .weighting = {C::M1, C::M2, C::M3, C::M4},
     .codes = {{112, 113, 113}, {114, 115, 115}, false},
     .consumed = {{{C::Q1, C::Q2}, {C::Q3, C::Q4}}},
     .currentPage = "Current7.rpt"},
    {.code = 8, .number = 6, .systems = 2,
     .heatScale = {H::Diam1, H::Channel3, H::None},
     .coldWater = ColdWater::T4,
     .errors = {{kErr1, kErr2x89}},
     .weighted = {{SupplyOf(C::Q2), ReturnOf(C::Q2), Sensor(C::t4),
                   OnInput(3, Above(C::t3, C::t4, C::Q3, C::M3, {C::Q3, C::M3}))}},
     .marks = {{T34(2, {C::t4}), A1(1), A2(1), A3(2), T12(1), T34(2, {C::t3})}},
     .membership = {{{C::Q1, C::Q2, C::M1, C::M2, C::t1, C::t2, C::dM12, C::ndM12},
                     {C::Q3, C::M3, C::t3, C::t4}}},
     .weighting = {C::M1, C::M2, C::M3, C::M3},
     .codes = {{176, 129, 129}, {178, 131, 131}, false},
     .codesFromVariant2 = StatementCodes{},
     .consumed = {{{C::Q1}, {C::Q3, C::Q4}}},
     .currentPage = "Current8.rpt"},
    {.code = 9, .number = 7, .systems = 2,
     .heatScale = {H::Diam2, H::Channel3, H::None},
     .coldWater = ColdWater::T4,
     .errors = {{kErr1, kErr2x89}},
     .weighted = {{Sensor(C::t4),
                   Above(C::t1, C::t4, C::Q1, C::M1, {C::Q1, C::Q2, C::M1, C::M2}),
                   Above(C::t2, C::t4, C::Q2, C::M2, {C::Q1, C::Q2, C::M1, C::M2}),
                   OnInput(3, Above(C::t3, C::t4, C::Q3, C::M3, {C::Q3, C::M3}))}},
     .marks = {{T34(2, {C::t4}), A1(1), A2(1), A3(2), T12(1), T34(2, {C::t3})}},
     .membership = {{{C::Q1, C::Q2, C::M1, C::M2, C::t1, C::t2, C::dM12, C::ndM12},
                     {C::Q3, C::M3, C::t3, C::t4}}},
     .weighting = {C::M1, C::M2, C::M3, C::M3},
     .codes = {{128, 82, 82}, {130, 83, 83}, false},
     .consumed = {{{C::Q1, C::Q2}, {C::Q3, C::Q4}}},
     .currentPage = "Current8.rpt"},
    {.code = 10, .number = 1, .starred = true, .systems = 2,
     .heatScale = {H::Diam1, H::Channel3, H::Channel4},
     .errors = {{kErr1, kErr2}},
     .weighted = {{SupplyOf(C::Q2), ReturnOf(C::Q2), Sensor(C::t5),
                   OnInput(3, Above(C::t3, C::t5, C::Q3, C::M3, {C::Q3, C::M3})),
                   OnInput(4, Above(C::t4, C::t5, C::Q4, C::M4, {C::Q4, C::M4}))}},
     .marks = {{A1(1), A3(2), A4(2), T12(1), T34(2)}},
     .membership = {{{C::Q1, C::Q2, C::M1, C::t1, C::t2},
                     {C::Q3, C::Q4, C::M3, C::M4, C::t3, C::t4, C::dM34, C::ndM34}}},
     .weighting = {C::M1, C::M1, C::M3, C::M4},
     .codes = {{48, 177, 177}, {50, 179, 179}, false},
     .consumed = {{{C::Q1}, {C::Q3, C::Q4}}},
     .currentPage = "Current1w.rpt"},
    {.code = 11, .number = 8, .systems = 2,
     .heatScale = {H::Diam1, H::Channel3, H::Channel4},
     .errors = {{kErr1, kErr2}},
     .weighted = {{SupplyOf(C::Q2), ReturnOf(C::Q2),
                   Ratio(C::t3, C::Q4, C::M4, {C::Q3, C::Q4, C::M3, C::M4}),
                   Below(C::t4, C::t3, C::Q3, C::M3, {C::Q3, C::Q4, C::M3, C::M4})}},
     .marks = {{A2(1), A1(1), A3(2), A4(2), T12(1), T34(2)}},
     .membership = {{{C::Q1, C::Q2, C::M1, C::M2, C::t1, C::t2, C::dM12, C::ndM12, C::P1, C::P2},
                     {C::Q3, C::Q4, C::M3, C::M4, C::t3, C::t4, C::dM34, C::ndM34}}},
     .weighting = {C::M1, C::M2, C::M3, C::M4},
     .codes = {{176, 145, 145}, {178, 147, 147}, false},
     .consumed = {{{C::Q1}, {C::Q3}}},
     .currentPage = "Current1.rpt"},
    {.code = 12, .number = 9,
     .heatScale = {H::Diam2, H::Diam1, H::Diam2},
     .coldWater = ColdWater::T3,
     .errors = {{kErrE7, {}}},
     .weighted = {{Sensor(C::t3), Ratio(C::t1, C::Q3, C::M1, {C::Q3, C::M1}),
                   Ratio(C::t2, C::Q4, C::M2, {C::Q4, C::M2})}},
     .marks = {{A1(1), A2(1), A3(2), T12(1), T34(2, {C::t3})}},
     .membership = {{{C::Q1, C::Q2, C::Q3, C::Q4, C::M1, C::M2, C::M3, C::t1, C::t2, C::t3,
                      C::dM12, C::ndM12}, {}}},
     .weighting = {C::M1, C::M2, kNone, kNone},
     .codes = {{160, 160, 160}, {161, 161, 161}, false},
     .consumed = {{{C::Q1}, {}}},
     .currentPage = "Current9.rpt"},
    {.code = 13, .number = 10,
     .heatScale = {H::Diam1, H::None, H::None},
     .errors = {{kErr1, {}}},
     .weighted = {{SupplyOf(C::Q2), ReturnOf(C::Q2)}},
     .marks = {{A2(1), A1(1), T12(1)}},
     .membership = {{{C::Q1, C::Q2, C::M1, C::M2, C::t1, C::t2, C::P1, C::P2, C::dM12, C::ndM12},
                     {}}},
     .weighting = {C::M1, C::M2, kNone, kNone},
     .codes = {{144, 64, 64}, {146, 66, 66}, false},
     .offersG = true,
     .consumed = {{{C::Q1}, {}}},
     .currentPage = "Current10.rpt"},
    {.code = 14, .number = 3, .starred = true,
     .heatScale = {H::Diam1, H::Diam1, H::None},
     .errors = {{kErr3, {}}},
     .weighted = {{SupplyOf(C::Q3), ReturnOf(C::Q3)}},
     .marks = {{A1(1), T12(1)}},
     .membership = {{{C::Q1, C::Q3, C::M1, C::t1, C::t2, C::P1, C::P2, C::dM12, C::ndM12}, {}}},
     .weighting = {C::M1, C::M1, kNone, kNone},
     .codes = {{192, 192, 192}, {193, 193, 193}, true},
     .separateTotalDM = true,
     .consumed = {{{C::Q1}, {}}},
     .currentPage = "Current0.rpt"},
    {.code = 15, .number = 11, .systems = 2,
     .heatScale = {H::Diam2, H::Channel3, H::None},
     .coldWater = ColdWater::T3,
     .errors = {{kErrE7, kErr2x89}},
     .weighted = {{Sensor(C::t3),
                   Above(C::t1, C::t3, C::Q1, C::M1, {C::Q1, C::Q2, C::M1, C::M2}),
                   Above(C::t2, C::t3, C::Q2, C::M2, {C::Q1, C::Q2, C::M1, C::M2}),
                   OnInput(3, Ratio(C::t4, C::Q4, C::M3, {C::Q4, C::M3})),
                   OnInput(4, Diff(C::t5, C::Q4, C::Q3, C::M3, {C::Q3, C::Q4, C::M3}))}},
     .marks = {{A1(1), A2(1), T12(1)}},
     .membership = {{{C::Q1, C::Q2, C::M1, C::M2, C::t1, C::t2, C::dM12, C::ndM12},
                     {C::Q3, C::Q4, C::M3, C::t4, C::t5, C::dM34, C::ndM34}}},
     .weighting = {C::M1, C::M2, kNone, kNone},
     .codes = {{80, 209, 208}, {81, 211, 210}, false},
     .offersG = true,
     .consumed = {{{C::Q1, C::Q2}, {C::Q3, C::Q4}}},
     .currentPage = "Current11.rpt"},
};
// clang-format on

constexpr bool TableIsConsistent() {
    for (int i = 0; i < kMaxSchemeCode; ++i) {
        const SchemeTraits& t = kSchemes[i];
        if (t.code != i + 1) return false;
        // Every scheme consumes heat in system I, and in system II exactly when it has one.
        if (!t.consumed[0].plus || t.consumed[1].plus.has_value() != (t.systems == 2)) return false;
    }
    return true;
}
static_assert(TableIsConsistent());

}  // namespace

const SchemeTraits& TraitsOf(int code) {
    static constexpr SchemeTraits kUnknown{};
    return IsKnownScheme(code) ? kSchemes[code - 1] : kUnknown;
}

int SchemeNumber(int code) {
    return TraitsOf(code).number;
}

bool SchemeStarred(int code, int variant) {
    const SchemeTraits& t = TraitsOf(code);
    return t.starred || (t.starredFromVariant2 && variant > 1);
}

std::string SchemeName(int code, int variant) {
    if (!IsKnownScheme(code)) return {};
    return std::to_string(SchemeNumber(code)) + (SchemeStarred(code, variant) ? "*" : "");
}

}  // namespace teplix
