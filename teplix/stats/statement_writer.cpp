#include "teplix/stats/statement_writer.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "teplix/report/rep_except.h"
#include "teplix/stats/day_hours.h"
#include "teplix/stats/scheme.h"
#include "teplix/stats/size_code.h"

namespace teplix {
namespace {

__attribute__((format(printf, 1, 2))) std::string Fmt(const char* format, ...) {
    char buffer[256];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0) return {};
    return std::string(buffer, static_cast<std::size_t>(std::min<int>(n, sizeof buffer - 1)));
}

std::string Indexed(const char* name, int n) {
    return Fmt("%s[%d]", name, n);
}

// A difference of two cells: counted values only, shown when both are.
ValueCell Difference(const ValueCell& a, const ValueCell& b) {
    ValueCell d;
    d.value = a.counted && b.counted ? a.value - b.value : 0;
    d.decimals = std::max(a.decimals, b.decimals);
    d.shown = a.shown && b.shown;
    return d;
}

// A value printed as a shown cell.
std::string Shown(double value, int decimals) {
    return FormatDecimals(value, decimals);
}

constexpr MassDifference kDM12{Cell::dM12, Cell::ndM12, "dM12", "ndM12"};
constexpr MassDifference kDM34{Cell::dM34, Cell::ndM34, "dM34", "ndM34"};

constexpr Cell kQ[] = {Cell::Q1, Cell::Q2, Cell::Q3, Cell::Q4};
constexpr Cell kM[] = {Cell::M1, Cell::M2, Cell::M3, Cell::M4};
constexpr Cell kT[] = {Cell::t1, Cell::t2, Cell::t3, Cell::t4};

// The text of a mass difference shown in one column: the positive part when there is one.
const ValueCell& SignedPart(const StatementRow& row, Cell positive, Cell nonPositive) {
    return row[positive].value > 0 ? row[positive] : row[nonPositive];
}

// Nets a day's two parts of a mass difference into the one that carries its sign.
const ValueCell& NetInPlace(StatementRow& row, Cell positive, Cell nonPositive) {
    const double net = row[positive].value + row[nonPositive].value;
    if (net > 0) {
        row[positive].value = net;
        row[nonPositive].value = 0;
        return row[positive];
    }
    row[nonPositive].value = net;
    row[positive].value = 0;
    return row[nonPositive];
}

std::string Combined(const ValueCell& positive, const ValueCell& nonPositive) {
    return positive.Text() + (nonPositive.value >= 0 ? "\n-" : "\n") + nonPositive.Text();
}

}  // namespace

std::string DateText(const DateTime& d) {
    return Fmt("%02d.%02d.%02d", d.day, d.month, d.year % 100);
}
std::string DayMonthText(const DateTime& d) {
    return Fmt("%02d/%02d", d.day, d.month);
}

int PeriodEndRecord(const StatRecordSet& set, const DateTime& end) {
    // The last record up to the end closes the period. Taking the first one after it would
    // read the end of the period from a later hour whenever the closing record is missing.
    const int e = set.FindRecord(end, FindOp::LessOrEqual);
    if (e >= 0) return e;
    const int after = set.FindRecord(end, FindOp::GreaterOrEqual);
    return after >= 0 ? after : set.Count() - 1;
}

void StatementWriter::Header() {
    const StatSettings& s = set_.Settings();
    Set("ABONNUM", Fmt("%ld", options_.subscriberNumber));
    // The serial number is unsigned: printed as signed, one above 2^31 would read negative.
    Set("DEVNUM", Fmt("%u", static_cast<unsigned>(s.SerialNumber())));
    for (int ch = 1; ch <= 2; ++ch) {
        const int code = ch == 1 ? s.SizeCode1() : s.SizeCode2();
        if (code == 0) continue;
        const double gmax = GmaxFromCode(code);
        Set(Fmt("Du%d", ch), Fmt("%d", DnFromCode(code)));
        Set(Fmt("Gmx%d", ch), Fmt("%4.1f", gmax));
        Set(Fmt("Gmn%d", ch), Fmt("%5.3f", gmax * s.GminPercent(ch) / 100));
    }
    for (int ch = 3; ch <= 4; ++ch) {
        if (s.NominalDiameter(ch) == 0) continue;
        const double gmax = s.Ch34Gmax(ch);
        Set(Fmt("Du%d", ch), Fmt("%d", s.NominalDiameter(ch)));
        Set(Fmt("Gmx%d", ch), Fmt("%5.2f", gmax));
        Set(Fmt("Gmn%d", ch), Fmt("%5.3f", gmax * s.GminPercent(ch) / 100));
    }
    if (s.SizeCode1() != 0 || s.SizeCode2() != 0)
        Set("InfTxv", Fmt("%6.2f", s.ColdWaterTemperature() / 100.0));
    const int scheme = s.SchemeCode();
    Set("VER",
        Fmt("%d%s/%d%s", SchemeNumber(scheme), SchemeStarred(scheme, s.Variant()) ? "*" : " ",
            s.VersionByte(), s.FaultFlag() ? "B" : "A"));
}

void StatementWriter::RowVariables(int n, const StatementRow& row) {
    for (int k = 0; k < 4; ++k) Set(Fmt("Q%d[%d]", k + 1, n), row[kQ[k]].Text());
    Set(Indexed("dQ12", n), Difference(row[Cell::Q1], row[Cell::Q2]).Text());
    Set(Indexed("dQ34", n), Difference(row[Cell::Q3], row[Cell::Q4]).Text());
    for (int k = 0; k < 4; ++k) Set(Fmt("M%d[%d]", k + 1, n), row[kM[k]].Text());
}

void StatementWriter::HourRow(int n, const StatementRow& row) {
    RowVariables(n, row);
    Set(Indexed("dM12", n), SignedPart(row, Cell::dM12, Cell::ndM12).Text());
    Set(Indexed("dM34", n), SignedPart(row, Cell::dM34, Cell::ndM34).Text());
    for (int k = 0; k < 4; ++k) Set(Fmt("t%d[%d]", k + 1, n), row[kT[k]].Text());
    Set(Indexed("P1", n), row[Cell::P1].Text());
    Set(Indexed("P2", n), row[Cell::P2].Text());
    Set(Indexed("Tnarab1", n), DurationText(row[Span::T1narab]));
    Set(Indexed("Tnarab2", n), DurationText(row[Span::T2narab]));
    Set(Indexed("Errors1", n), row.ErrorsText(1));
    Set(Indexed("Errors2", n), row.ErrorsText(2));
}

void StatementWriter::DayRow(int n, StatementTotal& day) {
    RowVariables(n, day);
    const SchemeTraits& scheme = TraitsOf(Scheme());
    DayMassDifference(n, day, kDM12, scheme.separateDayDM12);
    DayMassDifference(n, day, kDM34, scheme.separateDayDM34);
    for (int k = 0; k < 4; ++k) Set(Fmt("t%d[%d]", k + 1, n), day[kT[k]].Text());
    Set(Indexed("P1", n), day[Cell::P1].Text());
    Set(Indexed("P2", n), day[Cell::P2].Text());
    Set(Indexed("Tnarab1", n), DurationText(day[Span::T1narab]));
    Set(Indexed("Tnarab2", n), DurationText(day[Span::T2narab]));
    Set(Indexed("Errors1", n), day.ErrorsText(1));
    Set(Indexed("Errors2", n), day.ErrorsText(2));
}

void StatementWriter::Parts(int n, const StatementRow& row, const MassDifference& d) {
    Set(Indexed(d.positiveName, n), row[d.positive].Text());
    Set(Indexed(d.restName, n), row[d.rest].Text());
}

void StatementWriter::DayMassDifference(int n, StatementTotal& day, const MassDifference& d,
                                        bool separate) {
    if (separate) return Parts(n, day, d);
    const std::string net = NetInPlace(day, d.positive, d.rest).Text();
    Set(Indexed(d.positiveName, n), net);
    Set(Indexed(d.restName, n), net);
}

void StatementWriter::WeekRow(int n, const StatementTotal& week) {
    Set(Fmt("Grid1[%d,0]", n), "Итого:");
    HourRow(n, week);
    Parts(n, week, kDM12);
    Parts(n, week, kDM34);
}

void StatementWriter::TotalRows(const StatementTotal& total, int base) {
    const int n = template_row::Total(base);
    Set(Fmt("Grid1[%d,0]", n), "Итого:");
    HourRow(n, total);
    // Hourly totals print each difference in one cell; a daily total may print its parts apart.
    if (TraitsOf(Scheme()).separateTotalDM && n > template_row::Total(template_row::kHourlyBase)) {
        Parts(n, total, kDM12);
        Parts(n, total, kDM34);
    } else {
        Set(Indexed("dM12", n), Combined(total[Cell::dM12], total[Cell::ndM12]));
        Set(Indexed("dM34", n), Combined(total[Cell::dM34], total[Cell::ndM34]));
    }

    Set(Fmt("Grid1[%d,0]", template_row::Difference(base)), "Разность");
    auto delta = [&](const char* name, Cell a, Cell b, int decimals) {
        Set(name, Shown(total[a].value - total[b].value, decimals));
    };
    auto larger = [&](Cell a, Cell b) { return std::max(total[a].decimals, total[b].decimals); };
    delta("deltaQ34", Cell::Q3, Cell::Q4, larger(Cell::Q3, Cell::Q4));
    delta("deltaM12", Cell::M1, Cell::M2, larger(Cell::M1, Cell::M2));
    delta("deltaM34", Cell::M3, Cell::M4, larger(Cell::M3, Cell::M4));
    delta("deltat12", Cell::t1, Cell::t2, 2);
    delta("deltat34", Cell::t3, Cell::t4, 2);
    delta("deltat45", Cell::t4, Cell::t5, 2);

    Set("Tall", DurationText(Duration{total.hours, 0}));
    Set("T1narab", DurationText(total[Span::T1narab]));
    Set("T1min", DurationText(total[Span::T1min]));
    Set("T1max", DurationText(total[Span::T1max]));
    Set("dT1min", DurationText(total[Span::dT1min]));
    Set("T1err", DurationText(total[Span::T1err]));
    Set("T2narab", DurationText(total[Span::T2narab]));
    Set("T2min", DurationText(total[Span::T2min]));
    Set("T2max", DurationText(total[Span::T2max]));
    Set("dT2min", DurationText(total[Span::dT2min]));
    Set("T2err", DurationText(total[Span::T2err]));
}

void StatementWriter::IntegratorHeadings(const DateTime& first, const DateTime& last,
                                         int lastHours) {
    Set("Grid2[0,2]", Fmt("на %2d:00\n%s", lastHours, DayMonthText(last).c_str()));
    Set("Grid2[0,1]", "на 00:00\n" + DayMonthText(first));
}

void StatementWriter::Integrators(int e, const StatementTotal& total) {
    const StatRecordView end = set_.View(e);
    DecodedValue q[4], m[4];
    for (int k = 0; k < 4; ++k) {
        q[k] = end.Heat(k + 1);
        m[k] = end.Mass(k + 1);
    }
    auto decimalsOf = [](const DecodedValue& a, const DecodedValue& b) {
        return std::max(a.decimals, b.decimals);
    };

    for (int k = 0; k < 4; ++k) Set(Fmt("iQ%d[2]", k + 1), Shown(q[k].value, q[k].decimals));
    Set("idQ12[2]", Shown(q[0].value - q[1].value, decimalsOf(q[0], q[1])));
    Set("idQ34[2]", Shown(q[2].value - q[3].value, decimalsOf(q[2], q[3])));
    for (int k = 0; k < 4; ++k) Set(Fmt("iM%d[2]", k + 1), Shown(m[k].value, m[k].decimals));
    const Duration trb1 = end.Register(TimeRegister::TRB1);
    const Duration trb2 = end.Register(TimeRegister::TRB2);
    Set("iTnarab1[2]", DurationText(trb1));
    Set("iTnarab2[2]", DurationText(trb2));

    auto start = [&](const char* name, const DecodedValue& v, Cell c) {
        Set(name, Shown(v.value - total[c].value, std::max(v.decimals, total[c].decimals)));
    };
    for (int k = 0; k < 4; ++k) start(Fmt("iQ%d[1]", k + 1).c_str(), q[k], kQ[k]);
    for (int k = 0; k < 4; ++k) start(Fmt("iM%d[1]", k + 1).c_str(), m[k], kM[k]);
    auto startDifference = [&](const char* name, int a, int b) {
        const int decimals =
            std::max({q[a].decimals, q[b].decimals, total[kQ[a]].decimals, total[kQ[b]].decimals});
        Set(name,
            Shown((q[a].value - q[b].value) - (total[kQ[a]].value - total[kQ[b]].value), decimals));
    };
    startDifference("idQ12[1]", 0, 1);
    startDifference("idQ34[1]", 2, 3);
    // The register counts to 10000 hours and starts again at 0.
    auto startTime = [&](const char* name, Duration reading, Span worked) {
        Duration d = reading - total[worked];
        if (d.hours < 0) d += Duration{10000, 0};
        Set(name, DurationText(d));
    };
    startTime("iTnarab1[1]", trb1, Span::T1narab);
    startTime("iTnarab2[1]", trb2, Span::T2narab);

    for (int k = 0; k < 4; ++k)
        Set(Fmt("iQ%d[3]", k + 1), Shown(total[kQ[k]].value, total[kQ[k]].decimals));
    for (int k = 0; k < 4; ++k)
        Set(Fmt("iM%d[3]", k + 1), Shown(total[kM[k]].value, total[kM[k]].decimals));
    auto consumed = [&](Cell a, Cell b) {
        return Shown(total[a].value - total[b].value,
                     std::max(total[a].decimals, total[b].decimals));
    };
    Set("idQ12[3]", consumed(Cell::Q1, Cell::Q2));
    Set("idQ34[3]", consumed(Cell::Q3, Cell::Q4));
    // The meter's figure of the heat-consumption block: what each system consumed.
    for (int system = 1; system <= 2; ++system) {
        const ValueCell heat = ConsumedHeatOf(total, Scheme(), system);
        Set(Fmt("Q%dts", system), Shown(heat.value, heat.decimals));
    }
    Set("iTnarab1[3]", DurationText(total[Span::T1narab]));
    Set("iTnarab2[3]", DurationText(total[Span::T2narab]));
    Set("iTnerab1[3]", DurationText(total[Span::T1err] + total[Span::T1min] + total[Span::T1max] +
                                    total[Span::dT1min]));
    Set("iTnerab2[3]", DurationText(total[Span::T2err] + total[Span::T2min] + total[Span::T2max] +
                                    total[Span::dT2min]));
}

void StatementWriter::AccumulateDay(const DateTime& day, StatementTotal& total, bool writing) {
    const DateTime start = day.StartOfDay();
    if (writing) {
        const int first = set_.FindRecord(start, FindOp::Greater);
        if (first < 0 || set_.View(first).Time() > start.AddDays(1))
            throw CRepExcept(kMsgNoStatistics);
    }
    const TemperatureType type = options_.type;
    ForEachHourOfDay(set_, start, type, [&](int h, const StatementRow& row, int record) {
        if (record >= 0)
            AddRow(total, row, type);
        else
            total.AddMissingHour();
        if (writing) {
            Set(Indexed("TIME", h + 1), Fmt("%02d:00", h));
            HourRow(h + 1, row);
        }
    });
}

}  // namespace teplix
