#include "teplix/stats/statement_row.h"

#include <initializer_list>
#include <utility>

namespace teplix {

std::string StatementRow::ErrorsText(int system) const {
    std::string text;
    for (int code : {1, 2, 3}) {
        if (HasError(system, code)) {
            text = std::to_string(code) + ",";
            break;
        }
    }
    if (HasError(system, 4)) text += "4,";
    if (!text.empty()) text.pop_back();
    return text;
}

StatementRow MissingHourRow(int schemeCode) {
    StatementRow row;
    row.SetError(1, 4, true);
    row.SetError(2, 4, true);
    row.schemeCode = schemeCode;
    row[Span::T1err] = {1, 0};
    row[Span::T2err] = {1, 0};
    return row;
}

namespace {

constexpr Duration kHour{1, 0};
constexpr Duration kZero{0, 0};

// Masks of one system's error codes 4, 1, 2 and 3 in ER12K, ER22K, ER22K and ER32K.
struct SystemErrorMasks {
    std::uint8_t code4, code1, code2, code3;
};
struct ErrorMasks {
    SystemErrorMasks system1, system2;
};

ErrorMasks ErrorMasksOf(int scheme) {
    switch (scheme) {
        case 1:
        case 7:
        case 10:
        case 11:
            return {{0x87, 0x05, 0x0A, 0x01}, {0x99, 0x50, 0xA0, 0x02}};
        case 8:
        case 9:
            return {{0x87, 0x05, 0x0A, 0x01}, {0x89, 0x50, 0xA0, 0x02}};
        case 15:
            return {{0xE7, 0x05, 0x0A, 0x01}, {0x89, 0x50, 0xA0, 0x02}};
        case 4:
            return {{0x83, 0x01, 0x02, 0x01}, {0x85, 0x04, 0x08, 0x02}};
        case 3:
            return {{0x8B, 0x11, 0x22, 0x01}, {0x95, 0x44, 0x88, 0x02}};
        case 14:
            return {{0x8B, 0x11, 0x22, 0x01}, {}};
        case 2:
        case 5:
        case 6:
        case 12:
            return {{0xE7, 0x05, 0x0A, 0x01}, {}};
        case 13:
            return {{0x87, 0x05, 0x0A, 0x01}, {}};
        default:
            return {};
    }
}

void SetErrorWord(StatementRow& row, int scheme, const StatRecordView& r) {
    const ErrorMasks masks = ErrorMasksOf(scheme);
    int system = 1;
    for (const SystemErrorMasks& m : {masks.system1, masks.system2}) {
        row.SetError(system, 4, r.ER12K() & m.code4);
        row.SetError(system, 1, r.ER22K() & m.code1);
        row.SetError(system, 2, r.ER22K() & m.code2);
        row.SetError(system, 3, r.ER32K() & m.code3);
        // The first of codes 1, 2, 3 hides the later ones.
        if (row.HasError(system, 1)) {
            row.SetError(system, 2, false);
            row.SetError(system, 3, false);
        } else if (row.HasError(system, 2)) {
            row.SetError(system, 3, false);
        }
        ++system;
    }
}

void SetIntegrators(StatementRow& row, const StatRecordView& r, const StatRecordView& p) {
    for (int k = 1; k <= 4; ++k) {
        ValueCell& q = row[static_cast<Cell>(static_cast<int>(Cell::Q1) + k - 1)];
        const DecodedValue now = r.Heat(k);
        q.value = now.value - p.Q(k);
        q.decimals = now.decimals;
        q.shown = q.counted = k <= 2 ? q.value > 0 : q.value >= 0;
    }
    for (int k = 1; k <= 4; ++k) {
        ValueCell& m = row[static_cast<Cell>(static_cast<int>(Cell::M1) + k - 1)];
        const DecodedValue now = r.Mass(k);
        m.value = now.value - p.M(k);
        if (m.value != 0) {
            m.decimals = now.decimals;
            m.counted = true;
        } else {
            // The integrator did not move: show the hour's fine mass, but use it for nothing.
            const DecodedValue fine = r.FineMass(k);
            m.value = fine.value;
            m.decimals = fine.decimals;
            m.counted = false;
        }
        m.shown = k <= 2 ? m.value > 0 : m.value >= 0;
    }
}

void SetMassDifference(StatementRow& row, Cell a, Cell b, Cell positive, Cell rest) {
    const ValueCell& x = row[a];
    const ValueCell& y = row[b];
    const bool counted = x.counted && y.counted;
    const bool shown = x.shown && y.shown;
    const int decimals = x.decimals > y.decimals ? x.decimals : y.decimals;
    const double difference = x.value - y.value;
    for (Cell c : {positive, rest}) {
        row[c].counted = counted;
        row[c].shown = shown;
        row[c].decimals = decimals;
        row[c].value = 0;
    }
    row[difference > 0 ? positive : rest].value = difference;
}

// Mass-weighted temperatures: each formula needs its cells counted, else the record's own
// hourly average stands in.
class WeightedTemperatures {
  public:
    WeightedTemperatures(StatementRow& row, const StatRecordView& r, const StatSettings& s)
        : row_(row), r_(r), ch3f_(s.FrequencyInput(3)), ch4f_(s.FrequencyInput(4)) {}

    void Compute(int scheme);

  private:
    bool Counted(std::initializer_list<Cell> cells) const {
        for (Cell c : cells)
            if (!row_[c].counted) return false;
        return true;
    }
    double V(Cell c) const { return row_[c].value; }
    // 1000 * heat / mass: a temperature difference from the hour's integrators.
    double Per(double heat, Cell mass) const { return 1000 * heat / V(mass); }
    void Set(Cell t, double value) {
        row_[t].value = value;
        row_[t].counted = true;
    }
    // The record's own average of sensor k, counted only when said so.
    void Fallback(Cell t, int k, bool counted = false) {
        row_[t].value = r_.T(k);
        row_[t].counted = counted;
    }

    // t1 = Q2/M1, t2 = (Q2 - Q1)/M1 [Q1, Q2, M1]; schemes 3, 4, 14 use Q3 for Q2.
    void SupplyReturn(Cell supply) {
        if (Counted({Cell::Q1, supply, Cell::M1})) {
            Set(Cell::t1, Per(V(supply), Cell::M1));
            Set(Cell::t2, Per(V(supply) - V(Cell::Q1), Cell::M1));
        } else {
            Fallback(Cell::t1, 1);
            Fallback(Cell::t2, 2);
        }
    }
    // t = base + Q/M [q, m], else the record's average.
    void Offset(Cell t, int k, double base, Cell q, Cell m) {
        if (Counted({q, m}))
            Set(t, base + Per(V(q), m));
        else
            Fallback(t, k);
    }
    // The same on channel 3 or 4, which needs a frequency input; the average of a pulse
    // input is counted.
    void OffsetOnInput(Cell t, int k, double base, bool frequency, Cell q, Cell m) {
        if (frequency && Counted({q, m}))
            Set(t, base + Per(V(q), m));
        else
            Fallback(t, k, !frequency);
    }

    StatementRow& row_;
    const StatRecordView& r_;
    bool ch3f_, ch4f_;
};

void WeightedTemperatures::Compute(int scheme) {
    using C = Cell;
    switch (scheme) {
        case 1:
        case 10:
            SupplyReturn(C::Q2);
            Fallback(C::t5, 5, true);
            OffsetOnInput(C::t3, 3, V(C::t5), ch3f_, C::Q3, C::M3);
            OffsetOnInput(C::t4, 4, V(C::t5), ch4f_, C::Q4, C::M4);
            break;
        case 2:
        case 6:
        case 13:
            SupplyReturn(C::Q2);
            break;
        case 3:
        case 4:
            if (Counted({C::Q2, C::Q4, C::M2})) {
                Set(C::t3, Per(V(C::Q4), C::M2));
                Set(C::t4, Per(V(C::Q4) - V(C::Q2), C::M2));
            } else {
                Fallback(C::t3, 3);
                Fallback(C::t4, 4);
            }
            SupplyReturn(C::Q3);
            break;
        case 14:
            SupplyReturn(C::Q3);
            break;
        case 5:
        case 12:
            if (scheme == 12) Fallback(C::t3, 3, true);
            if (Counted({C::Q3, C::M1}))
                Set(C::t1, Per(V(C::Q3), C::M1));
            else
                Fallback(C::t1, 1);
            if (Counted({C::Q4, C::M2}))
                Set(C::t2, Per(V(C::Q4), C::M2));
            else
                Fallback(C::t2, 2);
            break;
        case 7:
            Fallback(C::t5, 5, true);
            Offset(C::t1, 1, V(C::t5), C::Q1, C::M1);
            Offset(C::t2, 2, V(C::t5), C::Q2, C::M2);
            OffsetOnInput(C::t3, 3, V(C::t5), ch3f_, C::Q3, C::M3);
            OffsetOnInput(C::t4, 4, V(C::t5), ch4f_, C::Q4, C::M4);
            break;
        case 8:
            SupplyReturn(C::Q2);
            Fallback(C::t4, 4, true);
            OffsetOnInput(C::t3, 3, V(C::t4), ch3f_, C::Q3, C::M3);
            break;
        case 9:
        case 15: {
            const C base = scheme == 9 ? C::t4 : C::t3;
            Fallback(base, scheme == 9 ? 4 : 3, true);
            if (Counted({C::Q1, C::Q2, C::M1, C::M2})) {
                Set(C::t1, V(base) + Per(V(C::Q1), C::M1));
                Set(C::t2, V(base) + Per(V(C::Q2), C::M2));
            } else {
                Fallback(C::t1, 1);
                Fallback(C::t2, 2);
            }
            if (scheme == 9) {
                OffsetOnInput(C::t3, 3, V(C::t4), ch3f_, C::Q3, C::M3);
                break;
            }
            if (ch3f_ && Counted({C::Q4, C::M3}))
                Set(C::t4, Per(V(C::Q4), C::M3));
            else
                Fallback(C::t4, 4, !ch3f_);
            if (ch4f_ && Counted({C::Q3, C::Q4, C::M3}))
                Set(C::t5, Per(V(C::Q4) - V(C::Q3), C::M3));
            else
                Fallback(C::t5, 5, !ch4f_);
            break;
        }
        case 11:
            SupplyReturn(C::Q2);
            if (Counted({C::Q3, C::Q4, C::M3, C::M4})) {
                Set(C::t3, Per(V(C::Q4), C::M4));
                Set(C::t4, V(C::t3) - Per(V(C::Q3), C::M3));
            } else {
                Fallback(C::t3, 3);
                Fallback(C::t4, 4);
            }
            break;
        default:
            break;
    }
}

void SetTemperatures(StatementRow& row, int scheme, const StatRecordView& r, const StatSettings& s,
                     TemperatureType type) {
    if (type == TemperatureType::Plain) {
        for (int k = 1; k <= 5; ++k) {
            ValueCell& t = row[static_cast<Cell>(static_cast<int>(Cell::t1) + k - 1)];
            t.value = r.T(k);
            t.counted = true;
        }
    } else {
        WeightedTemperatures(row, r, s).Compute(scheme);
    }
    for (Cell t : {Cell::t1, Cell::t2, Cell::t3, Cell::t4, Cell::t5}) row[t].shown = true;
}

void SetDurations(StatementRow& row, const StatRecordView& r, const StatRecordView& p) {
    static constexpr std::pair<Span, TimeRegister> kSources[] = {
        {Span::T1narab, TimeRegister::TRB1}, {Span::T1max, TimeRegister::TMAX1},
        {Span::T1min, TimeRegister::TMIN1},  {Span::dT1min, TimeRegister::TDT1},
        {Span::T1err, TimeRegister::TER1},   {Span::T2narab, TimeRegister::TRB2},
        {Span::T2max, TimeRegister::TMAX2},  {Span::T2min, TimeRegister::TMIN2},
        {Span::dT2min, TimeRegister::TDT2},  {Span::T2err, TimeRegister::TER2}};
    for (const auto& [span, reg] : kSources) row[span] = r.Register(reg) - p.Register(reg);
    // A register that wrapped around counts as a full hour before clipping.
    for (Span narab : {Span::T1narab, Span::T2narab})
        if (row[narab].hours < 0) row[narab].hours = 1;
}

// Tnarab plus exactly one of Tmax, Tmin, dTmin, Terr make the hour; the first of them that
// advanced takes the rest, Terr when none did. The others become 0:00, also a register that
// went backwards (wrapped or reset), so that no negative time enters the totals.
void ClipHour(Duration& narab, Duration& max, Duration& min, Duration& dtmin, Duration& err) {
    if (narab > kHour) narab = kHour;
    Duration* const faults[] = {&max, &min, &dtmin, &err};
    Duration* const taker = max > kZero ? &max : min > kZero ? &min : dtmin > kZero ? &dtmin : &err;
    for (Duration* d : faults) *d = kZero;
    *taker = kHour - narab;
}

CellMark SystemMark(const StatementRow& row, int system, const StatRecordView& r) {
    const Duration narab = row[system == 1 ? Span::T1narab : Span::T2narab];
    const bool fault = system == 1 ? (r.ER22K() & 0x0F) || (r.ER32K() & 0x01)
                                   : (r.ER22K() & 0xF0) || (r.ER32K() & 0x02);
    if (narab == kZero) return CellMark::Star;
    if (narab < kHour) return CellMark::Hash;
    return fault ? CellMark::Hash : CellMark::None;
}

void SetMarks(StatementRow& row, int scheme, const StatRecordView& r) {
    const CellMark m1 = SystemMark(row, 1, r);
    const CellMark m2 = SystemMark(row, 2, r);
    const int er12 = r.ER12K(), er22 = r.ER22K(), er32 = r.ER32K();
    auto mark = [&](bool condition, CellMark m, std::initializer_list<Cell> cells) {
        if (!condition) return;
        for (Cell c : cells) row[c].mark = m;
    };
    using C = Cell;
    const bool a1 = (er12 & 0x02) || (er22 & 0x03);
    const bool a2 = (er12 & 0x04) || (er22 & 0x0C);
    const bool a3 = (er12 & 0x08) || (er22 & 0x30);
    const bool a4 = (er12 & 0x10) || (er22 & 0xC0);
    const bool t12 = er32 & 0x01;
    const bool t34 = er32 & 0x02;
    auto A1 = [&](CellMark m) { mark(a1, m, {C::M1, C::dM12, C::ndM12}); };
    auto A2 = [&](CellMark m) { mark(a2, m, {C::M2, C::dM12, C::ndM12}); };
    auto A3 = [&](CellMark m) { mark(a3, m, {C::M3, C::dM34, C::ndM34}); };
    auto A4 = [&](CellMark m) { mark(a4, m, {C::M4, C::dM34, C::ndM34}); };
    auto T12 = [&] { mark(t12, m1, {C::t1, C::t2}); };
    auto T34 = [&] { mark(t34, m2, {C::t3, C::t4}); };
    switch (scheme) {
        case 1:
        case 7:
        case 11:
            A2(m1);
            A1(m1);
            A3(m2);
            A4(m2);
            T12();
            T34();
            break;
        case 10:
            A1(m1);
            A3(m2);
            A4(m2);
            T12();
            T34();
            break;
        case 8:
        case 9:
            mark(t34, m2, {C::t4});
            [[fallthrough]];
        case 2:
        case 12:
            A1(m1);
            A2(m1);
            A3(m2);
            T12();
            mark(t34, m2, {C::t3});
            break;
        case 3:
            A1(m1);
            mark(a2, m2, {C::M2, C::dM34, C::ndM34});
            T12();
            T34();
            break;
        case 4:
            A1(m1);
            A2(m2);
            A3(m1);
            A4(m2);
            T12();
            T34();
            break;
        case 5:
        case 6:
        case 15:
            A1(m1);
            A2(m1);
            T12();
            break;
        case 13:
            A2(m1);
            A1(m1);
            T12();
            break;
        case 14:
            A1(m1);
            T12();
            break;
        default:
            break;
    }
}

// Last, each system's cells count only when that system worked in the hour.
void SetMembership(StatementRow& row, int scheme) {
    const bool worked1 = row[Span::T1narab] != kZero;
    const bool worked2 = row[Span::T2narab] != kZero;
    auto apply = [&](std::initializer_list<Cell> system1, std::initializer_list<Cell> system2) {
        for (Cell c : system1) row[c].counted = worked1;
        for (Cell c : system2) row[c].counted = worked2;
    };
    using C = Cell;
    switch (scheme) {
        case 1:
        case 7:
        case 11:
            apply({C::Q1, C::Q2, C::M1, C::M2, C::t1, C::t2, C::dM12, C::ndM12, C::P1, C::P2},
                  {C::Q3, C::Q4, C::M3, C::M4, C::t3, C::t4, C::dM34, C::ndM34});
            break;
        case 2:
            apply({C::Q1, C::Q2, C::M1, C::M2, C::t1, C::t2, C::P1, C::P2, C::dM12, C::ndM12},
                  {C::M3, C::t3});
            break;
        case 3:
            apply({C::Q1, C::Q3, C::M1, C::t1, C::t2}, {C::Q2, C::Q4, C::M2, C::t3, C::t4});
            break;
        case 4:
            apply({C::Q1, C::Q3, C::M1, C::t1, C::t2, C::dM12, C::ndM12},
                  {C::Q2, C::Q4, C::M2, C::t3, C::t4, C::dM34, C::ndM34});
            break;
        case 5:
            apply({C::Q1, C::Q2, C::Q3, C::Q4, C::M1, C::M2, C::t1, C::t2, C::P1, C::P2, C::dM12,
                   C::ndM12},
                  {});
            break;
        case 6:
        case 13:
            apply({C::Q1, C::Q2, C::M1, C::M2, C::t1, C::t2, C::P1, C::P2, C::dM12, C::ndM12}, {});
            break;
        case 8:
        case 9:
            apply({C::Q1, C::Q2, C::M1, C::M2, C::t1, C::t2, C::dM12, C::ndM12},
                  {C::Q3, C::M3, C::t3, C::t4});
            break;
        case 10:
            apply({C::Q1, C::Q2, C::M1, C::t1, C::t2},
                  {C::Q3, C::Q4, C::M3, C::M4, C::t3, C::t4, C::dM34, C::ndM34});
            break;
        case 12:
            apply({C::Q1, C::Q2, C::Q3, C::Q4, C::M1, C::M2, C::M3, C::t1, C::t2, C::t3, C::dM12,
                   C::ndM12},
                  {});
            break;
        case 14:
            apply({C::Q1, C::Q3, C::M1, C::t1, C::t2, C::P1, C::P2, C::dM12, C::ndM12}, {});
            break;
        case 15:
            apply({C::Q1, C::Q2, C::M1, C::M2, C::t1, C::t2, C::dM12, C::ndM12},
                  {C::Q3, C::Q4, C::M3, C::t4, C::t5, C::dM34, C::ndM34});
            break;
        default:
            break;
    }
}

}  // namespace

StatementRow BuildHourRow(const StatRecordSet& set, int i, TemperatureType type) {
    StatementRow row;
    const StatRecordView r = set.View(i);
    const StatRecordView p = set.View(i - 1);
    if (i == 0 && r.TON() > kHour) {
        // The first record of a meter that was already running: its hour has no start.
        row.SetError(1, 4, true);
        row.SetError(2, 4, true);
        row[Span::T1err] = kHour;
        row[Span::T2err] = kHour;
        return row;
    }
    const StatSettings& settings = set.Settings();
    const int scheme = settings.SchemeCode();
    row.schemeCode = scheme;

    SetIntegrators(row, r, p);
    if (scheme == 4) {
        SetMassDifference(row, Cell::M1, Cell::M3, Cell::dM12, Cell::ndM12);
        SetMassDifference(row, Cell::M2, Cell::M4, Cell::dM34, Cell::ndM34);
    } else {
        SetMassDifference(row, Cell::M1, Cell::M2, Cell::dM12, Cell::ndM12);
        SetMassDifference(row, Cell::M3, Cell::M4, Cell::dM34, Cell::ndM34);
    }
    SetErrorWord(row, scheme, r);
    SetTemperatures(row, scheme, r, settings, type);
    SetDurations(row, r, p);
    ClipHour(row[Span::T1narab], row[Span::T1max], row[Span::T1min], row[Span::dT1min],
             row[Span::T1err]);
    ClipHour(row[Span::T2narab], row[Span::T2max], row[Span::T2min], row[Span::dT2min],
             row[Span::T2err]);
    for (Cell c : {Cell::P1, Cell::P2}) {
        row[c].value = c == Cell::P1 ? r.P1() : r.P2();
        row[c].shown = row[c].counted = true;
    }
    SetMarks(row, scheme, r);
    SetMembership(row, scheme);
    return row;
}

}  // namespace teplix
