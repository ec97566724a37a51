#include "teplix/stats/statement_row.h"

#include <initializer_list>
#include <optional>
#include <utility>

#include "teplix/stats/scheme.h"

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

void SetErrorWord(StatementRow& row, const SchemeTraits& scheme, const StatRecordView& r) {
    int system = 1;
    for (const ErrorMasks& m : scheme.errors) {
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

double CellValue(const StatementRow& row, const std::optional<Cell>& c) {
    return c ? row[*c].value : 0.0;
}

// Sensor k's cell (t1..t5) and back.
int SensorOf(Cell t) {
    return static_cast<int>(t) - static_cast<int>(Cell::t1) + 1;
}

// A mass-weighted temperature from the hour's heat and mass cells; the record's own hourly
// average stands in when a cell it needs is not counted.
void ApplyFormula(StatementRow& row, const TempFormula& f, const StatRecordView& r,
                  const StatSettings& s) {
    ValueCell& t = row[f.target];
    if (f.kind == TempFormula::Kind::Sensor) {
        t.value = r.T(SensorOf(f.target));
        t.counted = true;
        return;
    }
    const bool frequency = f.input == 0 || s.FrequencyInput(f.input);
    bool counted = frequency;
    f.needs.ForEach([&](Cell c) { counted = counted && row[c].counted; });
    if (counted) {
        const double heat = CellValue(row, f.plus) - CellValue(row, f.minus);
        t.value = CellValue(row, f.base) + 1000 * heat / row[f.mass].value;
        t.counted = true;
    } else {
        t.value = r.T(SensorOf(f.target));
        t.counted = f.input != 0 && !frequency;  // a pulse input's average counts
    }
}

void SetTemperatures(StatementRow& row, const SchemeTraits& scheme, const StatRecordView& r,
                     const StatSettings& s, TemperatureType type) {
    if (type == TemperatureType::Plain) {
        for (int k = 1; k <= 5; ++k) {
            ValueCell& t = row[static_cast<Cell>(static_cast<int>(Cell::t1) + k - 1)];
            t.value = r.T(k);
            t.counted = true;
        }
    } else {
        for (const TempFormula& f : scheme.weighted)
            if (f.kind != TempFormula::Kind::Unused) ApplyFormula(row, f, r, s);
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

bool MarkConditionHolds(MarkCondition condition, const StatRecordView& r) {
    const int er12 = r.ER12K(), er22 = r.ER22K(), er32 = r.ER32K();
    switch (condition) {
        case MarkCondition::A1:
            return (er12 & 0x02) || (er22 & 0x03);
        case MarkCondition::A2:
            return (er12 & 0x04) || (er22 & 0x0C);
        case MarkCondition::A3:
            return (er12 & 0x08) || (er22 & 0x30);
        case MarkCondition::A4:
            return (er12 & 0x10) || (er22 & 0xC0);
        case MarkCondition::T12:
            return er32 & 0x01;
        case MarkCondition::T34:
            return er32 & 0x02;
    }
    return false;
}

// The groups are marked in the scheme's order; a later group overwrites an earlier one.
void SetMarks(StatementRow& row, const SchemeTraits& scheme, const StatRecordView& r) {
    const CellMark marks[] = {SystemMark(row, 1, r), SystemMark(row, 2, r)};
    for (const MarkStep& step : scheme.marks) {
        if (step.system == 0 || !MarkConditionHolds(step.condition, r)) continue;
        step.cells.ForEach([&](Cell c) { row[c].mark = marks[step.system - 1]; });
    }
}

// Last, each system's cells count only when that system worked in the hour.
void SetMembership(StatementRow& row, const SchemeTraits& scheme) {
    const bool worked[] = {row[Span::T1narab] != kZero, row[Span::T2narab] != kZero};
    for (int system = 0; system < 2; ++system)
        scheme.membership[system].ForEach([&](Cell c) { row[c].counted = worked[system]; });
}

}  // namespace

bool HourHasStart(const StatRecordSet& set, int i) {
    return i != 0 || set.View(0).TON() <= kHour;
}

StatementRow BuildHourRow(const StatRecordSet& set, int i, TemperatureType type) {
    // An hour without a start reads as a missing hour that carries no scheme.
    if (!HourHasStart(set, i)) return MissingHourRow(0);
    StatementRow row;
    const StatRecordView r = set.View(i);
    const StatRecordView p = set.View(i - 1);
    const StatSettings& settings = set.Settings();
    row.schemeCode = settings.SchemeCode();
    const SchemeTraits& scheme = TraitsOf(row.schemeCode);

    SetIntegrators(row, r, p);
    const auto& pairs = scheme.massPairs;
    SetMassDifference(row, pairs[0], pairs[1], Cell::dM12, Cell::ndM12);
    SetMassDifference(row, pairs[2], pairs[3], Cell::dM34, Cell::ndM34);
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
