#!/usr/bin/env python3
"""Writes the statement templates (*.rpt, Windows-1251) into teplix/reports and teplix/reports1.

Run by hand after changing a layout; the generated files are committed and the build does not
run this script:  python3 teplix/reports/generator/make_templates.py

One description per statement code (its columns, its systems, hourly or daily) becomes one file
per folder. reports/ adds the row T = Tnarab + Tmax + Tmin + dTmin + Tex.neispr.; the shorter
rep* names are the variants without the pressure columns P1 and P2.
"""

from __future__ import annotations

import os
import sys
from dataclasses import dataclass, field

HERE = os.path.dirname(os.path.abspath(__file__))
TEPLIX = os.path.dirname(os.path.dirname(HERE))

PAGE_W, PAGE_H = 2090, 2950
LEFT, RIGHT, TOP, BOTTOM_LIMIT = 150, 1990, 100, 2880
WIDTH = RIGHT - LEFT

# Font numbers.
F_DATA, F_HEAD, F_TITLE, F_TEXT, F_TEXT_BOLD, F_SMALL = 0, 1, 2, 3, 4, 5
# Pen numbers.
P_THIN, P_THICK = 0, 1


@dataclass
class Column:
    name: str      # the variable the computation writes (column cells are name[row])
    title: str     # first heading row
    unit: str      # second heading row
    kind: str      # "key", "value", "time", "errors"


def value(name: str, title: str, unit: str) -> Column:
    return Column(name, title, unit, "value")


COLUMNS = {
    "Q1": value("Q1", "Q1", "Гкал"),
    "Q2": value("Q2", "Q2", "Гкал"),
    "Q3": value("Q3", "Q3", "Гкал"),
    "Q4": value("Q4", "Q4", "Гкал"),
    "dQ12": value("dQ12", "Q1-Q2", "Гкал"),
    "dQ34": value("dQ34", "Q3-Q4", "Гкал"),
    "M1": value("M1", "M1", "т"),
    "M2": value("M2", "M2", "т"),
    "M3": value("M3", "M3", "т"),
    "M4": value("M4", "M4", "т"),
    "dM12": value("dM12", "M1-M2", "т"),
    "dM34": value("dM34", "M3-M4", "т"),
    "t1": value("t1", "t1", "°C"),
    "t2": value("t2", "t2", "°C"),
    "t3": value("t3", "t3", "°C"),
    "t4": value("t4", "t4", "°C"),
    "P1": value("P1", "P1", "МПа"),
    "P2": value("P2", "P2", "МПа"),
    "Tnarab1": Column("Tnarab1", "Тнараб.", "ч", "time"),
    "Tnarab2": Column("Tnarab2", "Тнараб.", "ч", "time"),
    "Errors1": Column("Errors1", "Ошибки", "", "errors"),
    "Errors2": Column("Errors2", "Ошибки", "", "errors"),
}

# Daily statements of some schemes write the positive and the non-positive part of a mass
# difference into separate columns; both hold M1 - M2 (M3 - M4): the second one the sum of the
# hours in which it was not positive, so it reads 0 or less.
SPLIT_COLUMNS = {
    "dM12": [value("dM12", "M1-M2 (+)", "т"), value("ndM12", "M1-M2 (-)", "т")],
    "dM34": [value("dM34", "M3-M4 (+)", "т"), value("ndM34", "M3-M4 (-)", "т")],
}

SYSTEM_TITLES = {1: "Система I", 2: "Система II"}


@dataclass
class Statement:
    file: str
    code: int
    daily: bool
    columns: list[str]
    systems: list[int]            # systems whose durations, integrators and heat are shown
    choice: str                   # the system choice the statement is for
    weekly: bool = False          # daily rows with weekly subtotals (total at row 37)
    split: list[str] = field(default_factory=list)  # mass differences shown as two columns
    short: str | None = None      # the variant without P1 and P2


def hourly_and_daily(base: str, hcode: int, dcode: int, columns, systems, choice, *,
                     weekly=False, split=(), short=False) -> list[Statement]:
    """The pair of statements of one description: base "report5%s" gives report5H/report5D."""
    h = Statement(base % "H", hcode, False, list(columns), systems, choice,
                  short=(base % "H").replace("report", "rep") if short else None)
    d = Statement(base % "D", dcode, True, list(columns), systems, choice, weekly=weekly,
                  split=list(split), short=(base % "D").replace("report", "rep") if short else None)
    return [h, d]


CLOSED = ["Q1", "M1", "M2", "dM12", "t1", "t2"]
OPEN_1 = ["Q1", "Q2", "dQ12", "M1", "M2", "dM12", "t1", "t2"]
OPEN_2 = ["Q3", "Q4", "dQ34", "M3", "M4", "dM34", "t3", "t4"]
S1 = ["Tnarab1", "Errors1"]
S2 = ["Tnarab2", "Errors2"]
GW = "G3, G4"

STATEMENTS: list[Statement] = [
    *hourly_and_daily("report1%s_1.rpt", 16, 18, CLOSED + S1, [1], "Система I",
                      weekly=True, split=["dM12"]),
    *hourly_and_daily("report1%s_2.rpt", 17, 19, OPEN_2 + S2, [2], "Система II",
                      weekly=True, split=["dM34"]),
    *hourly_and_daily("report2%s.rpt", 32, 33, CLOSED + ["M3", "t3", "P1", "P2"] + S1, [1],
                      "Система I", weekly=True, split=["dM12"], short=True),
    *hourly_and_daily("report3%s_1.rpt", 48, 50, ["Q1", "M1", "t1", "t2"] + S1, [1], "Система I"),
    *hourly_and_daily("report3%s_2.rpt", 49, 51, ["Q2", "M2", "t3", "t4"] + S2, [2], "Система II"),
    *hourly_and_daily("report4%s_1.rpt", 64, 66, ["M3", "M4", "Tnarab1", "Tnarab2", "Errors1",
                                                  "Errors2"], [1, 2], GW),
    *hourly_and_daily("report5%s.rpt", 80, 81, ["Q1", "Q2", "M1", "M2", "dM12", "t1", "t2", "P1", "P2"] + S1, [1], "Система I",
                      short=True),
    *hourly_and_daily("report5%s_2.rpt", 82, 83, ["Q3", "M3", "t3", "t4"] + S2, [2], "Система II"),
    *hourly_and_daily("report6%s.rpt", 96, 97, CLOSED + ["P1", "P2"] + S1, [1], "Система I",
                      weekly=True, split=["dM12"], short=True),
    *hourly_and_daily("report7%s_1.rpt", 112, 114, OPEN_1 + S1, [1], "Система I"),
    *hourly_and_daily("report7%s_2.rpt", 113, 115, OPEN_2 + S2, [2], "Система II"),
    *hourly_and_daily("report14%s_1.rpt", 128, 130, OPEN_1 + S1, [1], "Система I"),
    *hourly_and_daily("report8%s_2.rpt", 129, 131, ["Q3", "M3", "t3", "t4"] + S2, [2], "Система II"),
    *hourly_and_daily("report10%s_1.rpt", 144, 146, CLOSED + ["P1", "P2"] + S1, [1], "Система I",
                      short=True),
    *hourly_and_daily("report9%s_2.rpt", 145, 147, ["Q3", "M3", "M4", "dM34", "t3", "t4"] + S2, [2],
                      "Система II"),
    *hourly_and_daily("report12%s.rpt", 160, 161, ["Q1", "Q2", "M1", "M2", "dM12", "M3", "t1", "t2",
                                                   "t3"] + S1, [1], "Система I"),
    *hourly_and_daily("report11%s_1.rpt", 176, 178, CLOSED + S1, [1], "Система I"),
    *hourly_and_daily("report11%s_2.rpt", 177, 179, OPEN_2 + S2, [2], "Система II"),
    *hourly_and_daily("report13%s.rpt", 192, 193, ["Q1", "M1", "t1", "t2", "P1", "P2"] + S1, [1],
                      "Система I", weekly=True, short=True),
    *hourly_and_daily("report15%s_3.rpt", 208, 210, ["M3", "M4", "dM34", "Tnarab1", "Tnarab2",
                                                    "Errors1", "Errors2"], [1, 2], GW),
    *hourly_and_daily("report15%s_2.rpt", 209, 211, ["Q3", "M3", "t4"] + S2, [2], "Система II"),
]


# ---------------------------------------------------------------------------------------------
# Writing template statements.

def q(text: str) -> str:
    if '"' in text or "//" in text:
        raise ValueError(f"text not expressible in a template: {text!r}")
    return '"' + text + '"'


class Writer:
    def __init__(self) -> None:
        self.lines: list[str] = []
        self.boxes: list[tuple[str, int, int, int, int]] = []  # (what, x, y, w, h) to check

    def emit(self, line: str) -> None:
        self.lines.append(line)

    def comment(self, text: str) -> None:
        self.emit("")
        self.emit("// " + text)

    def font(self, number: int, size: int, bold: bool = False) -> None:
        self.emit("OBJECT=FONT")
        self.emit(f"NUMBER={number}")
        self.emit('NAME="Arial"')
        self.emit(f"SIZE={size}")
        if bold:
            self.emit("STYLE=BOLD")

    def pen(self, number: int, width: int) -> None:
        self.emit("OBJECT=PEN")
        self.emit(f"NUMBER={number}")
        self.emit(f"WIDTH={width}")

    def label(self, x: int, y: int, w: int, h: int, *, text: str | None = None,
              name: str | None = None, font: int = F_TEXT, align: str = "VCENTER",
              borders: str = "NONE", margins: tuple[int, int, int, int] | None = None,
              opaque: bool = False) -> None:
        self.emit("OBJECT=REPORTLABEL")
        if name:
            self.emit(f"NAME={q(name)}")
        self.emit(f"RECT={x},{y},{w},{h}")
        if text:
            self.emit(f"TEXT={q(text)}")
        self.emit(f"FONT={font}")
        self.emit(f"ALIGN={align}")
        self.emit(f"BORDERS={borders}")
        # Free labels lie on white paper; painting them would erase a neighbour's border line.
        if not opaque:
            self.emit("BKMODE=TRANSPARENT")
        if margins:
            self.emit("MARGINS=" + ",".join(str(m) for m in margins))
        self.boxes.append((name or text or "label", x, y, w, h))

    def line(self, x1: int, y1: int, x2: int, y2: int, pen: int = P_THIN) -> None:
        self.emit("OBJECT=REPORTLINE")
        self.emit(f"PEN={pen}")
        self.emit(f"POINT1={x1},{y1}")
        self.emit(f"POINT2={x2},{y2}")

    def text(self) -> str:
        return "\r\n".join(self.lines) + "\r\n"


class Grid:
    """Collects one grid; cells without a computed name keep their grid name explicitly."""

    def __init__(self, name: str, x: int, y: int, widths: list[int], heights: list[int]) -> None:
        self.name, self.x, self.y = name, x, y
        self.widths, self.heights = widths, heights
        self.col_names: dict[int, str] = {}
        self.row_names: dict[int, str] = {}
        self.cell_names: dict[tuple[int, int], str] = {}
        self.texts: dict[tuple[int, int], str] = {}
        self.props: list[str] = []

    @property
    def rows(self) -> int:
        return len(self.heights)

    @property
    def cols(self) -> int:
        return len(self.widths)

    def width(self) -> int:
        return sum(self.widths)

    def height(self) -> int:
        return sum(self.heights)

    def text(self, r: int, c: int, text: str) -> None:
        self.texts[(r, c)] = text

    def cell(self, r: int, c: int, key: str) -> None:
        self.props.append(f"CELL[{r},{c}].{key}")

    def name_of(self, r: int, c: int) -> str:
        if (r, c) in self.cell_names:
            return self.cell_names[(r, c)]
        if r in self.row_names:
            return f"{self.row_names[r]}[{c}]"
        if c in self.col_names:
            return f"{self.col_names[c]}[{r}]"
        return f"{self.name}[{r},{c}]"

    def write(self, w: Writer, *, font: int, pen: int = P_THIN) -> None:
        w.emit("OBJECT=REPORTGRID")
        w.emit(f"DIM={self.rows},{self.cols}")
        w.emit(f"NAME={q(self.name)}")
        w.emit(f"LEFTTOP={self.x},{self.y}")
        for c, width in enumerate(self.widths):
            w.emit(f"COL[{c}].WIDTH={width}")
        for r, height in enumerate(self.heights):
            w.emit(f"ROW[{r}].HEIGHT={height}")
        w.emit(f"FONT={font}")
        w.emit(f"PEN={pen}")
        for c, name in sorted(self.col_names.items()):
            w.emit(f"COL[{c}].NAME={q(name)}")
        for r, name in sorted(self.row_names.items()):
            w.emit(f"ROW[{r}].NAME={q(name)}")
        # Cells that neither the computation nor the template fills keep their plain grid name.
        for (r, c), name in sorted(self.cell_names.items()):
            w.emit(f"CELL[{r},{c}].NAME={q(name)}")
        for prop in self.props:
            w.emit(prop)
        for (r, c), text in sorted(self.texts.items()):
            w.emit(f"CELL[{r},{c}].TEXT={q(text)}")
        w.boxes.append((self.name, self.x, self.y, self.width(), self.height()))


# ---------------------------------------------------------------------------------------------
# Layout of one statement.

def table_columns(st: Statement) -> list[Column]:
    cols = [Column("DATE" if st.daily else "TIME", "Дата" if st.daily else "Время", "", "key")]
    both = len(st.systems) > 1
    for key in st.columns:
        if st.daily and COLUMNS[key].kind == "errors":
            continue  # day totals carry no error codes: the column would stay empty
        if st.daily and key in st.split:
            cols.extend(SPLIT_COLUMNS[key])
        elif both and COLUMNS[key].kind in ("time", "errors"):
            # With both systems in one table, say which system a column belongs to.
            col = COLUMNS[key]
            cols.append(Column(col.name, col.title + (" I" if key.endswith("1") else " II"), col.unit, col.kind))
        else:
            cols.append(COLUMNS[key])
    return cols


def column_widths(cols: list[Column]) -> list[int]:
    fixed = {"key": 140, "time": 130, "errors": 120}

    def width(c: Column) -> int:
        # A heading that names its system ("Ошибки II") needs a little more room.
        return fixed[c.kind] + (20 if c.title.endswith(" I") or c.title.endswith(" II") else 0)

    rest = WIDTH - sum(width(c) for c in cols if c.kind in fixed)
    nvalues = sum(1 for c in cols if c.kind == "value")
    each = min(210, rest // max(nvalues, 1))
    return [width(c) if c.kind in fixed else each for c in cols]


def table_rows(st: Statement) -> tuple[int, int]:
    """(base, rows): the total row is base + 2, "Разность" base + 3."""
    base = 24 if not st.daily else (35 if st.weekly else 31)
    return base, base + 4


def delta_positions(cols: list[Column]) -> list[tuple[str, int, int]]:
    """Cells of the "Разность" row: (variable, first column, span)."""
    index = {c.name: i for i, c in enumerate(cols)}
    out = []

    def adjacent(a: str, b: str) -> bool:
        return a in index and b in index and index[b] == index[a] + 1

    def pair(var: str, a: str, b: str) -> None:
        if adjacent(a, b):
            out.append((var, index[a], 2))
        elif a in index:
            out.append((var, index[a], 1))

    # A difference goes under its own column, or else under the two columns it is taken from.
    if "dQ34" in index:
        out.append(("deltaQ34", index["dQ34"], 1))
    elif adjacent("Q3", "Q4"):
        pair("deltaQ34", "Q3", "Q4")
    if "dM12" in index:
        pair("deltaM12", "dM12", "ndM12")
    elif adjacent("M1", "M2"):
        pair("deltaM12", "M1", "M2")
    if "dM34" in index:
        pair("deltaM34", "dM34", "ndM34")
    elif adjacent("M3", "M4"):
        pair("deltaM34", "M3", "M4")
    if "t1" in index and "t2" in index:
        pair("deltat12", "t1", "t2")
    if "t3" in index and "t4" in index:
        pair("deltat34", "t3", "t4")
    return out


def main_table(w: Writer, st: Statement, y: int) -> int:
    cols = table_columns(st)
    widths = column_widths(cols)
    base, rows = table_rows(st)
    data_h = 44 if not st.daily else (36 if st.weekly else 38)
    heights = [46, 40] + [data_h] * (rows - 2)
    total, diff = base + 2, base + 3
    heights[total] = 76  # mass differences of the total take two lines
    x = LEFT + (WIDTH - sum(widths)) // 2
    g = Grid("Grid1", x, y, widths, heights)
    for c, col in enumerate(cols):
        g.col_names[c] = col.name
        if col.kind == "key" or not col.unit:
            g.text(0, c, col.title)
            g.cell(0, c, "YCELLS=2")
        else:
            g.text(0, c, col.title)
            g.text(1, c, col.unit)
    # The heading rows and the "Разность" row are never computed: their cells keep plain grid
    # names, except the differences the computation writes.
    for c in range(len(cols)):
        for r in (0, 1, diff):
            g.cell_names[(r, c)] = f"Grid1[{r},{c}]"
    for var, c, span in delta_positions(cols):
        g.cell_names[(diff, c)] = var
        if span > 1:
            g.cell(diff, c, f"XCELLS={span}")
    # A mass difference shown in one column gives the total's two parts on two lines.
    for c, col in enumerate(cols):
        if col.name in ("dM12", "dM34") and not (st.daily and col.name in st.split):
            g.cell(total, c, "ALIGN=CENTER")
            g.cell(total, c, "MARGINS=0,4,0,0")
    g.props.append("ROW[0].CELLS.FONT=1")
    g.props.append("ROW[1].CELLS.FONT=1")
    g.props.append(f"ROW[{total}].CELLS.FONT=1")
    g.props.append(f"ROW[{diff}].CELLS.FONT=1")
    if st.weekly:
        # The weekly subtotals follow every seventh day of the period.
        for r in range(9, base + 1, 8):
            g.props.append(f"ROW[{r}].CELLS.FONT=1")
    g.write(w, font=F_DATA)
    bottom = y + g.height()
    # A thicker frame around the whole table.
    right = x + g.width()
    w.line(x, y, right, y, P_THICK)
    w.line(x, bottom, right, bottom, P_THICK)
    w.line(x, y, x, bottom, P_THICK)
    w.line(right, y, right, bottom, P_THICK)
    return bottom


def header(w: Writer, st: Statement) -> int:
    title = ("СРЕДНЕСУТОЧНАЯ ВЕДОМОСТЬ" if st.daily else "СРЕДНЕЧАСОВАЯ ВЕДОМОСТЬ")
    w.label(LEFT, TOP, WIDTH, 60, text=title, font=F_TITLE, align="CENTER,VCENTER")
    w.label(LEFT, TOP + 60, WIDTH, 44, text="учёта тепловой энергии и теплоносителя",
            font=F_TEXT_BOLD, align="CENTER,VCENTER")
    y = TOP + 114
    if st.daily:
        w.label(LEFT, y, 860, 44, text="за период с", font=F_TEXT_BOLD, align="RIGHT,VCENTER",
                margins=(0, 0, 16, 0))
        w.label(LEFT + 860, y, 170, 44, name="DATE1", font=F_TEXT_BOLD, borders="BOTTOM")
        w.label(LEFT + 1030, y, 80, 44, text="по", font=F_TEXT_BOLD, align="CENTER,VCENTER")
        w.label(LEFT + 1110, y, 170, 44, name="DATE2", font=F_TEXT_BOLD, borders="BOTTOM")
    else:
        w.label(LEFT, y, 920, 44, text="за", font=F_TEXT_BOLD, align="RIGHT,VCENTER",
                margins=(0, 0, 16, 0))
        w.label(LEFT + 920, y, 170, 44, name="DATE1", font=F_TEXT_BOLD, borders="BOTTOM")
    y += 70

    rows = [
        ("Абонент №", "ABONNUM"),
        ("Теплосчётчик ЛУЧ-27Б, заводской №", "DEVNUM"),
        ("Схема учёта / версия ПО", "VER"),
        ("Наименование системы", "SYSTEM"),
        ("Учитываемая система", None),
        ("Температура холодной воды, °C", "InfTxv"),
    ]
    for i, (caption, name) in enumerate(rows):
        ly = y + 42 * i
        w.label(LEFT, ly, 560, 42, text=caption + ":", font=F_TEXT)
        if name:
            w.label(LEFT + 560, ly, 400, 42, name=name, font=F_TEXT_BOLD, borders="BOTTOM",
                    margins=(10, 0, 0, 0))
        else:
            w.label(LEFT + 560, ly, 400, 42, text=st.choice, font=F_TEXT_BOLD, borders="BOTTOM",
                    margins=(10, 0, 0, 0))

    g = Grid("Grid4", 1150, y, [190, 190, 230, 230], [42] * 5)
    for c, t in enumerate(["Канал", "Ду, мм", "Gmax, м3/ч", "Gmin, м3/ч"]):
        g.text(0, c, t)
    for ch in range(1, 5):
        g.text(ch, 0, f"G{ch}")
        g.cell_names[(ch, 1)] = f"Du{ch}"
        g.cell_names[(ch, 2)] = f"Gmx{ch}"
        g.cell_names[(ch, 3)] = f"Gmn{ch}"
    g.props.append("ROW[0].CELLS.FONT=1")
    g.write(w, font=F_DATA)
    return y + 42 * 6 + 24


def durations(w: Writer, st: Statement, y: int) -> int:
    """The row T = Tnarab + Tmax + Tmin + dTmin + Tex.neispr. per system."""
    w.label(LEFT, y, WIDTH, 40, font=F_TEXT_BOLD,
            text="Время, ч:  Т = Тнараб. + Tmax + Tmin + dTmin + Тех.неиспр.")
    y += 40
    heads = ["", "Т", "Тнараб.", "Tmax", "Tmin", "dTmin", "Тех.неиспр."]
    widths = [300, 230, 230, 230, 230, 230, 250]
    g = Grid("Grid5", LEFT + (WIDTH - sum(widths)) // 2, y, widths, [38] * (1 + len(st.systems)))
    for c, t in enumerate(heads):
        if t:
            g.text(0, c, t)
    for r, s in enumerate(st.systems, start=1):
        g.text(r, 0, SYSTEM_TITLES[s])
        for c, var in enumerate([f"T{s}narab", f"T{s}max", f"T{s}min", f"dT{s}min", f"T{s}err"],
                                start=2):
            g.cell_names[(r, c)] = var
    g.cell_names[(1, 1)] = "Tall"
    if len(st.systems) > 1:
        g.cell(1, 1, f"YCELLS={len(st.systems)}")
    g.props.append("ROW[0].CELLS.FONT=1")
    g.write(w, font=F_DATA)
    return y + g.height() + 20


def legend(w: Writer, st: Statement, y: int) -> int:
    # Marks and error codes belong to hours; day rows carry neither.
    if st.daily:
        lines = ["----- - значение не определено (нет данных за сутки)."]
    else:
        lines = [
            "Метки: * - узел учёта не работал весь час;  # - работал неполное время "
            "или с неисправностью расходомера, ТС.  ----- - значение не определено.",
            "Ошибки: 1, 2 - расход вне диапазона Gmin..Gmax;  3 - разность температур "
            "ниже допустимой;  4 - техническая неисправность или нет данных.",
        ]
    for line in lines:
        w.label(LEFT, y, WIDTH, 34, text=line, font=F_SMALL)
        y += 34
    return y + 16


INTEGRATOR_TITLES = {
    "iQ1": "Q1, Гкал", "iQ2": "Q2, Гкал", "iQ3": "Q3, Гкал", "iQ4": "Q4, Гкал",
    "idQ12": "Q1-Q2, Гкал", "idQ34": "Q3-Q4, Гкал",
    "iM1": "M1, т", "iM2": "M2, т", "iM3": "M3, т", "iM4": "M4, т",
    "iTnarab1": "Тнараб. I, ч", "iTnarab2": "Тнараб. II, ч",
    "iTnerab1": "Тнераб. I, ч", "iTnerab2": "Тнераб. II, ч",
}


def integrator_rows(st: Statement) -> list[str]:
    keys = set(st.columns)
    rows = [f"i{k}" for k in ["Q1", "Q2", "Q3", "Q4", "dQ12", "dQ34", "M1", "M2", "M3", "M4"]
            if k in keys]
    for s in st.systems:
        rows.append(f"iTnarab{s}")
    for s in st.systems:
        rows.append(f"iTnerab{s}")
    return rows


def integrators(w: Writer, st: Statement, x: int, y: int, widths: list[int]) -> int:
    w.label(x, y, sum(widths), 40, text="Показания интеграторов", font=F_TEXT_BOLD,
            align="CENTER,VCENTER")
    y += 40
    rows = integrator_rows(st)
    row_h = 38 if st.daily else 40
    g = Grid("Grid2", x, y, widths, [72] + [row_h] * len(rows))
    g.text(0, 0, "Параметр")
    g.text(0, 3, "За период")
    g.cell(0, 1, "ALIGN=CENTER")
    g.cell(0, 2, "ALIGN=CENTER")
    g.cell(0, 1, "MARGINS=0,6,0,0")
    g.cell(0, 2, "MARGINS=0,6,0,0")
    for r, key in enumerate(rows, start=1):
        if key.startswith("iTnerab"):
            g.text(r, 0, INTEGRATOR_TITLES[key])
            g.cell_names[(r, 3)] = f"{key}[3]"
        else:
            g.row_names[r] = key
            g.text(r, 0, INTEGRATOR_TITLES[key])
    g.props.append("ROW[0].CELLS.FONT=1")
    g.props.append("COL[0].CELLS.ALIGN=VCENTER")
    g.props.append("COL[0].CELLS.MARGINS=10,0,0,0")
    g.write(w, font=F_DATA)
    return y + g.height()


HEAT_ROWS = [
    ("По теплосчётчику", "ts"),
    ("При расходе ниже Gmin", "mn"),
    ("При расходе выше Gmax", "mx"),
    ("За время тех. неисправности", "to"),
    ("Тепловые потери трубопроводов", "tb"),
    ("С утечкой сверх нормативной", "ut"),
    ("Всего потреблено", "sum"),
]


def heat(w: Writer, st: Statement, x: int, y: int, width: int) -> int:
    w.label(x, y, width, 40, text="Расчёт потреблённого тепла, Гкал", font=F_TEXT_BOLD,
            align="CENTER,VCENTER")
    y += 40
    nsys = len(st.systems)
    col = 190
    widths = [width - col * nsys] + [col] * nsys
    g = Grid("Grid3", x, y, widths, [72] + [38] * len(HEAT_ROWS))
    g.text(0, 0, "Составляющая")
    for c, s in enumerate(st.systems, start=1):
        g.text(0, c, SYSTEM_TITLES[s])
    for r, (caption, suffix) in enumerate(HEAT_ROWS, start=1):
        g.text(r, 0, caption)
        for c, s in enumerate(st.systems, start=1):
            g.cell_names[(r, c)] = f"Q{s}{suffix}"
    g.props.append("ROW[0].CELLS.FONT=1")
    g.props.append(f"ROW[{len(HEAT_ROWS)}].CELLS.FONT=1")
    g.props.append("COL[0].CELLS.ALIGN=VCENTER")
    g.props.append("COL[0].CELLS.MARGINS=10,0,0,0")
    g.write(w, font=F_DATA)
    return y + g.height()


def signatures(w: Writer, y: int) -> int:
    for caption in ["Представитель теплоснабжающей организации", "Представитель потребителя"]:
        w.label(LEFT, y, 820, 44, text=caption, font=F_TEXT)
        w.label(LEFT + 830, y, 420, 44, borders="BOTTOM")
        w.label(LEFT + 1270, y, 570, 44, borders="BOTTOM")
        w.label(LEFT + 830, y + 44, 420, 28, text="(подпись)", font=F_SMALL, align="CENTER")
        w.label(LEFT + 1270, y + 44, 570, 28, text="(Ф.И.О.)", font=F_SMALL, align="CENTER")
        y += 90
    return y


def build(st: Statement, *, with_times: bool, pressures: bool) -> str:
    st = Statement(**{**st.__dict__, "columns": [c for c in st.columns
                                                  if pressures or c not in ("P1", "P2")]})
    w = Writer()
    kind = "суточная" if st.daily else "часовая"
    w.emit(f"// Ведомость {kind}, код {st.code}: {st.choice}. Файл создан генератором, "
           "правьте описание в generator/make_templates.py")
    w.emit("OBJECT=REPORT")
    w.emit(f"SIZE={PAGE_W},{PAGE_H}")
    w.emit("PRINTMARGINS=0,0")
    w.comment("Шрифты и перья")
    w.font(F_DATA, -24)
    w.font(F_HEAD, -24, bold=True)
    w.font(F_TITLE, -46, bold=True)
    w.font(F_TEXT, -28)
    w.font(F_TEXT_BOLD, -28, bold=True)
    w.font(F_SMALL, -22)
    w.pen(P_THIN, 0)
    w.pen(P_THICK, 5)

    w.comment("Заголовок")
    y = header(w, st)
    w.comment("Таблица")
    y = main_table(w, st, y) + 20
    if with_times:
        w.comment("Время работы")
        y = durations(w, st, y)
    w.comment("Пояснения")
    y = legend(w, st, y)
    w.comment("Интеграторы" + (" и расчёт тепла" if st.daily else ""))
    if st.daily:
        iw = [330, 230, 230, 230]
        bottom = integrators(w, st, LEFT, y, iw)
        hx = LEFT + sum(iw) + 40
        bottom = max(bottom, heat(w, st, hx, y, RIGHT - hx))
    else:
        bottom = integrators(w, st, LEFT, y, [380, 300, 300, 300])
    w.comment("Подписи")
    end = signatures(w, bottom + 40)
    if end > BOTTOM_LIMIT:
        raise SystemExit(f"{st.file}: layout ends at {end}, below the page")
    check_boxes(st.file, w.boxes)
    return w.text()


def check_boxes(file: str, boxes, height: int = PAGE_H) -> None:
    for what, x, y, bw, bh in boxes:
        if x < 0 or y < 0 or x + bw > PAGE_W or y + bh > height:
            raise SystemExit(f"{file}: {what} lies outside the page")
    for i, a in enumerate(boxes):
        for b in boxes[i + 1:]:
            if (a[1] < b[1] + b[3] and b[1] < a[1] + a[3] and a[2] < b[2] + b[4]
                    and b[2] < a[2] + a[4]):
                raise SystemExit(f"{file}: {a[0]} overlaps {b[0]}")


def write(path: str, text: str) -> None:
    data = text.encode("cp1251")
    if any(len(line) > 2000 for line in data.split(b"\n")):
        raise SystemExit(f"{path}: a line is too long for the template reader")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main() -> int:
    count = 0
    for folder, with_times in (("reports", True), ("reports1", False)):
        for st in STATEMENTS:
            write(os.path.join(TEPLIX, folder, st.file), build(st, with_times=with_times,
                                                               pressures=True))
            count += 1
            if st.short:
                write(os.path.join(TEPLIX, folder, st.short),
                      build(st, with_times=with_times, pressures=False))
                count += 1
    print(f"{count} templates written", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
