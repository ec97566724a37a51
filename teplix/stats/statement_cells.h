// The value cells and durations of a statement row, and sets of cells for the scheme tables.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace teplix {

// The 19 value cells in row order: heat Q1..Q4 (Gcal), mass M1..M4 (t), the mass
// differences (positive part dM, non-positive part ndM), temperatures t1..t5 (degC), pressures.
// clang-format off
enum class Cell {
    Q1, Q2, Q3, Q4,
    M1, M2, M3, M4,
    dM12, ndM12, dM34, ndM34,
    t1, t2, t3, t4, t5,
    P1, P2
};
// clang-format on
inline constexpr int kCellCount = 19;

// The ten durations in row order (note: the record's registers order Tmin before Tmax).
enum class Span { T1narab, T1max, T1min, dT1min, T1err, T2narab, T2max, T2min, dT2min, T2err };
inline constexpr int kSpanCount = 10;

// A set of value cells, written as a list in the scheme tables.
class CellSet {
  public:
    constexpr CellSet() = default;
    constexpr CellSet(std::initializer_list<Cell> cells) {
        for (Cell c : cells) bits_ |= Bit(c);
    }
    constexpr bool Has(Cell c) const { return bits_ & Bit(c); }
    template <typename F>
    constexpr void ForEach(F f) const {
        for (int i = 0; i < kCellCount; ++i)
            if (Has(static_cast<Cell>(i))) f(static_cast<Cell>(i));
    }

  private:
    static constexpr std::uint32_t Bit(Cell c) { return 1u << static_cast<int>(c); }
    std::uint32_t bits_ = 0;
};

}  // namespace teplix
