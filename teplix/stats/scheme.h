// Heat-supply scheme codes 1..15: everything Teplix knows about a scheme, in one table.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "teplix/stats/statement_cells.h"

namespace teplix {

inline constexpr int kMinSchemeCode = 1;
inline constexpr int kMaxSchemeCode = 15;

inline bool IsKnownScheme(int code) {
    return code >= kMinSchemeCode && code <= kMaxSchemeCode;
}

// The scale a heat integrator of the record is decoded with: a channel-1/2 size code or the
// channel-3/4 exponent rule; None decodes as 0.
enum class HeatScale : std::uint8_t { None, Diam1, Diam2, Channel3, Channel4 };

// The current temperature a scheme stores as its cold-water reference.
enum class ColdWater : std::uint8_t { T3, T4, T5, T3WhenVariant1 };

// Masks of one system's error codes 4, 1, 2 and 3 in ER12K, ER22K, ER22K and ER32K.
struct ErrorMasks {
    std::uint8_t code4 = 0, code1 = 0, code2 = 0, code3 = 0;
};

// One mass-weighted temperature of an hour row:
//   target = base + 1000 * (plus - minus) / mass
// when every cell of `needs` is counted and, for input 3 or 4, that channel is a frequency
// input; otherwise the record's own average of the same sensor, counted only on a pulse input.
// A sensor formula takes the record's average and counts it.
struct TempFormula {
    enum class Kind : std::uint8_t { Unused, Sensor, Computed };
    Kind kind = Kind::Unused;
    Cell target = Cell::t1;
    std::optional<Cell> base{}, plus{}, minus{};
    Cell mass = Cell::M1;
    CellSet needs;
    int input = 0;
};

// A group of cells marked with a system's mark when the group's error bits are set.
enum class MarkCondition : std::uint8_t { A1, A2, A3, A4, T12, T34 };
struct MarkStep {
    MarkCondition condition = MarkCondition::A1;
    CellSet cells;
    int system = 0;  // 0: unused step
};

// Statement codes by system I, II and "G3, G4"; 0: no statement.
struct StatementCodes {
    std::array<int, 3> hourly{};
    std::array<int, 3> daily{};
    bool weekly = false;  // daily statements add a subtotal after every seventh day
};

// The heat a system consumed, from a total's heat cells: plus - minus (minus optional). Which
// integrators measure it follows from what the weighted temperatures say each one measures;
// a scheme without the system consumes nothing in it.
struct ConsumedHeat {
    std::optional<Cell> plus{}, minus{};
};

struct SchemeTraits {
    int code = 0;
    // Name shown to users: number and star ("2*" is code 6); code 3 is 3* from variant 2 on.
    int number = 0;
    bool starred = false;
    bool starredFromVariant2 = false;
    int systems = 1;  // heating systems a statement offers: "Система I", and "Система II"

    // Decoding: the scales of Q2, Q3 and Q4 (Q1 always scales by DIAM1).
    std::array<HeatScale, 3> heatScale{};
    ColdWater coldWater = ColdWater::T5;

    // Hour rows.
    std::array<ErrorMasks, 2> errors{};
    std::array<Cell, 4> massPairs{Cell::M1, Cell::M2, Cell::M3, Cell::M4};  // (dM12), (dM34)
    std::array<TempFormula, 5> weighted{};                                  // in this order
    std::array<MarkStep, 7> marks{};                                        // in this order
    std::array<CellSet, 2> membership{};  // cells counted only while their system worked
    // Totals: the mass cell that weights t1..t4 in a mass-weighted average.
    std::array<std::optional<Cell>, 4> weighting{};

    // Statements.
    StatementCodes codes;
    std::optional<StatementCodes> codesFromVariant2{};  // where variant byte 2 or more differs
    bool offersG = false;                               // dialog 144 offers "G3, G4"
    bool separateDayDM12 = false;  // day rows print dM12 and ndM12 apart (others: the net)
    bool separateDayDM34 = false;
    bool separateTotalDM = false;            // daily totals print dM and ndM apart
    std::array<ConsumedHeat, 2> consumed{};  // systems I and II

    // The current-values page.
    const char* currentPage = nullptr;
    bool currentPageBelowVariant2Only = false;
};

// The traits of a scheme code; an unknown code has blank traits (code 0: no systems' cells,
// no formulas, no statements).
const SchemeTraits& TraitsOf(int code);

// The scheme number shown to users (code 6 is scheme 2*, so its number is 2); 0 when unknown.
int SchemeNumber(int code);
// Whether the shown name carries a star; code 3 is 3* when the variant byte exceeds 1.
bool SchemeStarred(int code, int variant);
// "1", "2*", "3*", ... ; empty for an unknown code.
std::string SchemeName(int code, int variant);

// The firmware version number shown with the technical information.
inline int FirmwareVersionNumber(int schemeCode, int versionByte) {
    return schemeCode * 100 + versionByte - 99;
}

}  // namespace teplix
