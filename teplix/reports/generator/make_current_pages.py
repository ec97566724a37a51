#!/usr/bin/env python3
"""Writes the current-values pages Current*.rpt (Windows-1251) into teplix/reports.

Run by hand after changing a layout; the generated files are committed and the build does not
run this script:  python3 teplix/reports/generator/make_current_pages.py

One description per page: the channels the scheme's meter has, which of them carry a heat
integrator of their own, the temperatures and pressures the scheme measures and whether it has a
second system. Every named label bears the name of a value the program fills.

A heat integrator is shown only where it belongs to its own channel: in some schemes Q2 counts
with channel 1's flow meter, or Q3 and Q4 with channel 1's and 2's, and the page, which scales
Q2 by channel 2 and Q3, Q4 by channels 3, 4, would show them in the wrong decade.
"""

from __future__ import annotations

import os
import sys
from dataclasses import dataclass

from make_templates import TEPLIX, Writer, check_boxes, write

PAGE_W = 2090
LEFT, RIGHT = 100, 1990
WIDTH = RIGHT - LEFT
BKCOLOR = (236, 242, 248)

# Font numbers.
F_VALUE, F_HEAD, F_TITLE, F_TEXT, F_TEXT_BOLD, F_SMALL = 0, 1, 2, 3, 4, 5

NOT_MEASURED = "—"  # a cell the scheme has no value for


@dataclass
class Page:
    file: str
    scheme: str           # the scheme's name as users know it
    channels: list[int]   # flow channels of the meter
    heat: list[int]       # channels whose heat and power are shown
    temperatures: list[str]
    pressures: bool
    systems: int


PAGES = [
    Page("Current0.rpt", "3*", [1], [1], ["t1", "t2", "t5", "dt12"], True, 1),
    Page("Current1.rpt", "8", [1, 2, 3, 4], [1, 3, 4], ["t1", "t2", "t3", "t4", "t5", "dt12", "dt34"],
         True, 2),
    Page("Current1a.rpt", "1", [1, 2, 3, 4], [1, 3, 4],
         ["t1", "t2", "t3", "t4", "t5", "dt12", "dt34"], True, 2),
    # One flow meter in system I: channel 2 counts nothing in this scheme.
    Page("Current1w.rpt", "1*", [1, 3, 4], [1, 3, 4],
         ["t1", "t2", "t3", "t4", "t5", "dt12", "dt34"], False, 2),
    Page("Current2.rpt", "2", [1, 2, 3], [1], ["t1", "t2", "t3", "t5", "dt12"], True, 2),
    Page("Current3.rpt", "3", [1, 2], [1, 2], ["t1", "t2", "t3", "t4", "t5", "dt12", "dt34"],
         False, 2),
    Page("Current4.rpt", "4", [1, 2, 3, 4], [1, 2], ["t1", "t2", "t3", "t4", "t5", "dt12", "dt34"],
         False, 2),
    Page("Current5.rpt", "5", [1, 2], [1, 2], ["t1", "t2", "t3", "t5", "dt12"], True, 1),
    Page("Current6.rpt", "2*", [1, 2], [1], ["t1", "t2", "t5", "dt12"], True, 1),
    Page("Current7.rpt", "5*", [1, 2, 3, 4], [1, 2, 3, 4],
         ["t1", "t2", "t3", "t4", "t5", "dt12", "dt34"], True, 2),
    Page("Current8.rpt", "6, 7", [1, 2, 3], [1, 2, 3], ["t1", "t2", "t3", "t4", "dt12", "dt34"],
         False, 2),
    Page("Current9.rpt", "9", [1, 2, 3], [1, 2], ["t1", "t2", "t3", "dt12"], False, 1),
    Page("Current10.rpt", "10", [1, 2, 3, 4], [1], ["t1", "t2", "t5", "dt12"], True, 1),
    Page("Current11.rpt", "11", [1, 2, 3, 4], [1, 2, 3],
         ["t1", "t2", "t3", "t4", "t5", "dt12", "dt45"], False, 2),
]

TEMPERATURE_TITLES = {"dt12": "t1-t2", "dt34": "t3-t4", "dt45": "t4-t5"}

# Rows of the channel table: caption, unit, variable pattern ({n} is the channel), and whether
# the row belongs to a heat integrator. The meter keeps the mass flow in G_M and the volume flow
# in G_T.
CHANNEL_ROWS = [
    ("Тепловая энергия Q", "МВт·ч", "Q{n}_V", True),
    ("Тепловая энергия Q", "Гкал", "Q{n}_K", True),
    ("Тепловая мощность", "МВт", "PWR{n}_V", True),
    ("Тепловая мощность", "Гкал/ч", "PWR{n}_K", True),
    ("Объём V", "м3", "V{n}", False),
    ("Масса M", "т", "M{n}", False),
    ("Объёмный расход G", "м3/ч", "G{n}_T", False),
    ("Массовый расход G", "т/ч", "G{n}_M", False),
]

REGISTERS = [("Тнараб.", "Tnarab"), ("Tmin", "Tmin"), ("Tmax", "Tmax"), ("dTmin", "dTmin"),
             ("Тех.неиспр.", "Terr")]
SYSTEM_TITLES = ["Система I", "Система II"]

HEAD_H, ROW_H, TITLE_H = 50, 48, 48


def cell(w: Writer, x: int, y: int, width: int, height: int, *, text: str | None = None,
         name: str | None = None, font: int = F_VALUE) -> None:
    """A framed table cell on white, centred."""
    w.label(x, y, width, height, text=text, name=name, font=font, align="CENTER,VCENTER",
            borders="ALL", opaque=True)


def header(w: Writer, page: Page) -> int:
    w.label(LEFT, 50, WIDTH, 64, text="ТЕКУЩИЕ ЗНАЧЕНИЯ", font=F_TITLE, align="CENTER,VCENTER")
    w.label(LEFT, 114, WIDTH, 48, text=f"теплосчётчик ЛУЧ-27Б, схема учёта {page.scheme}",
            font=F_TEXT_BOLD, align="CENTER,VCENTER")
    y = 190
    fields = [("Заводской №", "DEVNUM", 250, 220), ("Дата", "DATE", 150, 200),
              ("Время", "TIME", 160, 200)]
    x = LEFT
    for caption, name, caption_w, value_w in fields:
        w.label(x, y, caption_w, HEAD_H, text=caption + ":", font=F_TEXT, align="RIGHT,VCENTER",
                margins=(0, 0, 16, 0))
        cell(w, x + caption_w, y, value_w, HEAD_H, name=name, font=F_TEXT_BOLD)
        x += caption_w + value_w + 60
    return y + HEAD_H + 40


def channel_table(w: Writer, page: Page, y: int) -> int:
    caption_w, unit_w = 560, 190
    col_w = min(300, (WIDTH - caption_w - unit_w) // len(page.channels))
    cell(w, LEFT, y, caption_w, HEAD_H, text="Параметр", font=F_HEAD)
    cell(w, LEFT + caption_w, y, unit_w, HEAD_H, text="Ед. изм.", font=F_HEAD)
    x0 = LEFT + caption_w + unit_w
    for i, n in enumerate(page.channels):
        cell(w, x0 + i * col_w, y, col_w, HEAD_H, text=f"Канал {n}", font=F_HEAD)
    y += HEAD_H
    for caption, unit, pattern, is_heat in CHANNEL_ROWS:
        if is_heat and not page.heat:
            continue
        w.label(LEFT, y, caption_w, ROW_H, text=caption, font=F_TEXT, align="VCENTER",
                borders="ALL", margins=(16, 0, 0, 0), opaque=True)
        cell(w, LEFT + caption_w, y, unit_w, ROW_H, text=unit, font=F_TEXT)
        for i, n in enumerate(page.channels):
            x = x0 + i * col_w
            if is_heat and n not in page.heat:
                cell(w, x, y, col_w, ROW_H, text=NOT_MEASURED)
            else:
                cell(w, x, y, col_w, ROW_H, name=pattern.format(n=n))
        y += ROW_H
    return y + 40


def small_table(w: Writer, x: int, y: int, title: str, names: list[str], titles: list[str],
                col_w: int) -> None:
    width = col_w * len(names)
    w.label(x, y, width, TITLE_H, text=title, font=F_TEXT_BOLD, align="CENTER,VCENTER")
    for i, (name, head) in enumerate(zip(names, titles)):
        cell(w, x + i * col_w, y + TITLE_H, col_w, HEAD_H, text=head, font=F_HEAD)
        cell(w, x + i * col_w, y + TITLE_H + HEAD_H, col_w, ROW_H, name=name)


def temperatures_and_pressures(w: Writer, page: Page, y: int) -> int:
    col_w = 200
    titles = [TEMPERATURE_TITLES.get(t, t) for t in page.temperatures]
    small_table(w, LEFT, y, "Температура, °C", page.temperatures, titles, col_w)
    if page.pressures:
        pressure_x = LEFT + col_w * len(page.temperatures) + 90
        if pressure_x + 2 * col_w > RIGHT:
            raise SystemExit(f"{page.file}: the pressures do not fit beside the temperatures")
        small_table(w, pressure_x, y, "Давление, МПа", ["P1", "P2"], ["P1", "P2"], col_w)
    return y + TITLE_H + HEAD_H + ROW_H + 40


def time_registers(w: Writer, page: Page, y: int) -> int:
    caption_w = 390
    col_w = (WIDTH - caption_w) // len(REGISTERS)
    w.label(LEFT, y, WIDTH, TITLE_H, text="Время работы и нештатных ситуаций, ч:мин",
            font=F_TEXT_BOLD, align="CENTER,VCENTER")
    y += TITLE_H
    cell(w, LEFT, y, caption_w, HEAD_H, text="", font=F_HEAD)
    for i, (head, _) in enumerate(REGISTERS):
        cell(w, LEFT + caption_w + i * col_w, y, col_w, HEAD_H, text=head, font=F_HEAD)
    y += HEAD_H
    for s in range(1, page.systems + 1):
        cell(w, LEFT, y, caption_w, ROW_H, text=SYSTEM_TITLES[s - 1], font=F_TEXT)
        for i, (_, name) in enumerate(REGISTERS):
            cell(w, LEFT + caption_w + i * col_w, y, col_w, ROW_H, name=f"{name}{s}")
        y += ROW_H
    y += 24
    w.label(LEFT, y, 700, ROW_H, text="Время работы теплосчётчика, ч:мин:", font=F_TEXT,
            align="RIGHT,VCENTER", margins=(0, 0, 16, 0))
    cell(w, LEFT + 700, y, 240, ROW_H, name="Trb", font=F_TEXT_BOLD)
    return y + ROW_H + 30


def legend(w: Writer, page: Page, y: int) -> int:
    notes = ["Tmin, Tmax - время с расходом ниже Gmin или выше Gmax;  dTmin - с разностью "
             "температур ниже допустимой;  Тех.неиспр. - технической неисправности."]
    marks = []
    # Channels 3 and 4 show power and flow, and system II its flow limits, only for frequency
    # inputs.
    if page.systems > 1 or any(n > 2 for n in page.channels):
        marks.append("----- - величина не измеряется при импульсных входах каналов 3 и 4")
    if any(n not in page.heat for n in page.channels):
        marks.append(f"{NOT_MEASURED} - нет в схеме учёта")
    if marks:
        notes.append(";  ".join(marks) + ".")
    for line in notes:
        w.label(LEFT, y, WIDTH, 36, text=line, font=F_SMALL, align="VCENTER")
        y += 36
    return y


def build(page: Page) -> str:
    w = Writer()
    w.emit(f"// Текущие значения, схема {page.scheme}. Файл создан генератором, "
           "правьте описание в generator/make_current_pages.py")
    body = Writer()
    y = header(body, page)
    y = channel_table(body, page, y)
    y = temperatures_and_pressures(body, page, y)
    y = time_registers(body, page, y)
    bottom = legend(body, page, y) + 50
    w.emit("OBJECT=REPORT")
    w.emit(f"SIZE={PAGE_W},{bottom}")
    w.emit("PRINTMARGINS=0,0")
    w.emit("BKCOLOR=" + ",".join(str(c) for c in BKCOLOR))
    w.comment("Шрифты и перья")
    w.font(F_VALUE, -28)
    w.font(F_HEAD, -26, bold=True)
    w.font(F_TITLE, -44, bold=True)
    w.font(F_TEXT, -28)
    w.font(F_TEXT_BOLD, -28, bold=True)
    w.font(F_SMALL, -22)
    w.pen(0, 0)
    w.comment("Страница")
    w.lines.extend(body.lines)
    check_boxes(page.file, body.boxes, height=bottom)
    return w.text()


def main() -> int:
    for page in PAGES:
        write(os.path.join(TEPLIX, "reports", page.file), build(page))
    print(f"{len(PAGES)} current-values pages written", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
