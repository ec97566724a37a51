#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "teplix/base/platform_names.h"
#include "teplix/report/rep_cell.h"
#include "teplix/report/rep_grid.h"
#include "teplix/report/rep_label.h"
#include "teplix/report/rep_line.h"
#include "teplix/report/report.h"
#include "teplix/report/template_line.h"

namespace teplix {
namespace {

// Template text in UTF-8, handed to the report as the Windows-1251 file it would be.
void Load(CReport& report, const std::string& utf8) {
    report.LoadTemplateText(Utf8ToCp1251(utf8));
}

const CRepLabel& OnlyLabel(const CReport& report) {
    EXPECT_EQ(report.Objects().size(), 1u);
    return dynamic_cast<const CRepLabel&>(*report.Objects().at(0));
}

std::string LabelText(const std::string& statement) {
    CReport report;
    Load(report, "OBJECT=REPORTLABEL\n" + statement + "\n");
    return OnlyLabel(report).Text();
}

TEST(TemplateNumberRule, DecimalHexOctalAndTexts) {
    struct Case {
        const char* text;
        bool whole;
        std::int32_t value;
    };
    const Case cases[] = {
        {"", true, 0},
        {"0", true, 0},
        {"12", true, 12},
        {"+7", true, 7},
        {"-15", true, -15},
        {"0x10", true, 16},
        {"0X1f", true, 31},
        {"-0x10", true, -16},
        {"010", true, 8},
        {"08", false, 0},
        {"09", false, 0},
        {"0x", false, 0},
        {"12a", false, 12},
        {"+", false, 0},
        {"-", false, 0},
        {"abc", false, 0},
        {"99999999999", true, 2147483647},
        {"-99999999999", true, -2147483647 - 1},
    };
    for (const Case& c : cases) {
        std::int32_t value = -1;
        EXPECT_EQ(ReadRepNumber(c.text, value), c.whole) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(TemplateArguments, KindsQuotesAndCase) {
    const CRepArgs args = CRepArgs::FromCp1251("1,,0x10,abc,\"Ab, c\",08,\"");
    ASSERT_EQ(args.Size(), 7u);
    EXPECT_EQ(args[0].kind, CRepArg::Kind::Integer);
    EXPECT_EQ(args.Int(0), 1);
    EXPECT_EQ(args[1].kind, CRepArg::Kind::Integer);  // empty argument is the integer 0
    EXPECT_EQ(args.Int(2), 16);
    EXPECT_EQ(args.Text(3), "ABC");
    EXPECT_EQ(args.Text(4), "Ab, c");
    EXPECT_EQ(args[5].kind, CRepArg::Kind::Text);
    EXPECT_EQ(args.Text(5), "08");
    EXPECT_EQ(args.Text(6), "");  // a lone quote is the empty text
    EXPECT_EQ(args.Int(9), 0);    // missing arguments read as 0 and the empty text
    EXPECT_EQ(args.Text(9), "");
    EXPECT_TRUE(args.HasWord("ABC"));
    EXPECT_FALSE(args.HasWord("1"));  // integers never match a word
}

TEST(TemplateKey, ItemsIndicesAndDots) {
    CRepKey key("cell[1,0x2,-3].cells.Text");
    ASSERT_EQ(key.Items().size(), 3u);
    EXPECT_EQ(key.Current().name, "CELL");
    EXPECT_TRUE(key.Current().hasIndices);
    EXPECT_EQ(key.Current().indices, (std::array<std::int32_t, 5>{1, 2, -3, 0, 0}));
    key.Consume();
    EXPECT_EQ(key.Current().name, "CELLS");
    EXPECT_FALSE(key.Current().hasIndices);
    key.Consume();
    key.Consume();
    EXPECT_EQ(key.Current().name, "");  // past the end: an empty item

    // Reading indices stops at the first one that is not wholly a number.
    EXPECT_EQ(CRepKey("A[1,2x,3]").Current().indices, (std::array<std::int32_t, 5>{1, 2, 0, 0, 0}));
    EXPECT_EQ(CRepKey("A[1,2,3,4,5,6]").Current().indices,
              (std::array<std::int32_t, 5>{1, 2, 3, 4, 5}));
    // The last character is taken for the bracket, whatever it is.
    EXPECT_EQ(CRepKey("A[12").Current().indices[0], 1);
    // A dot at the start of the rest ends the splitting.
    const CRepKey dots("A..B.C");
    ASSERT_EQ(dots.Items().size(), 2u);
    EXPECT_EQ(dots.Items()[1].name, ".B.C");
}

TEST(TemplateLine, NormalisingAndSplitting) {
    struct Case {
        const char* line;
        bool statement;
        const char* key;
        const char* args;
    };
    const Case cases[] = {
        {"  TEXT = \"x  y\" ", true, "TEXT", "\"x  y\""},
        {"TEXT=\"ab//cd\"", true, "TEXT", "\"ab"},
        {"// only a comment", false, "", ""},
        {"\t \t", false, "", ""},
        {"TEXT=", false, "", ""},
        {"=5", false, "", ""},
        {"NOEQUALS", false, "", ""},
        {"TEXT=\"a=b\"", true, "TEXT", "\"a=b\""},
        {"TEXT=\"one\\ntwo\"", true, "TEXT", "\"one\ntwo\""},
        {"A\\nB=1", true, "A\nB", "1"},
    };
    for (const Case& c : cases) {
        const auto s = NormaliseTemplateLine(c.line);
        ASSERT_EQ(s.has_value(), c.statement) << c.line;
        if (!s) continue;
        EXPECT_EQ(s->key, c.key) << c.line;
        EXPECT_EQ(s->arguments, c.args) << c.line;
    }
}

TEST(TemplateLine, LineReadingInPieces) {
    std::string storage;
    // CR LF and LF end lines, a lone CR stays, the last line needs no break.
    auto lines = SplitTemplateLines("a\r\nb\rc\nlast", storage);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "a");
    EXPECT_EQ(lines[1], "b\rc");
    EXPECT_EQ(lines[2], "last");

    // A line of 3000 characters is read as 2047 characters and then the rest.
    const std::string longLine(3000, 'x');
    lines = SplitTemplateLines(longLine + "\nz", storage);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].size(), 2047u);
    EXPECT_EQ(lines[1].size(), 953u);
    EXPECT_EQ(lines[2], "z");
    // Exactly 2047 characters and the line break: the break is read with the next piece.
    lines = SplitTemplateLines(std::string(2047, 'y') + "\nz", storage);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "");

    // A zero byte ends the line's text, Ctrl-Z the file.
    lines = SplitTemplateLines(std::string("ab\0cd\nef\x1Agh\n", 12), storage);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "ab");
    EXPECT_EQ(lines[1], "ef");
}

TEST(TemplateLanguage, LabelTextEdgeCases) {
    struct Case {
        const char* statement;
        const char* text;
    };
    const Case cases[] = {
        {"TEXT=ab", "AB"},
        {"TEXT=\"ab//cd\"", "a"},
        {"TEXT  =  \"x  y\"", "x  y"},
        {"TEXT=\"one\\ntwo\"", "one\ntwo"},
        {"TEXT=123", ""},
        {"TEXT=\"123\"", "123"},
        {"TEXT=\"Итого:\"", "Итого:"},
        {"TEXT=\"a,b\",c", "a,b"},
        {"text.x=\"sub\"", "sub"},  // items after the current one are ignored by a label
    };
    for (const Case& c : cases) EXPECT_EQ(LabelText(c.statement), c.text) << c.statement;

    CReport report;
    Load(report,
         "OBJECT=REPORTLABEL\nTEXT=\"kept\"\nTEXT=\nOBJECT=REPORTLABEL\nTEXT=\"x\"\nTEXT=\"\"\n");
    ASSERT_EQ(report.Objects().size(), 2u);
    EXPECT_EQ(dynamic_cast<const CRepLabel&>(*report.Objects()[0]).Text(),
              "kept");  // TEXT= does not clear
    EXPECT_EQ(dynamic_cast<const CRepLabel&>(*report.Objects()[1]).Text(), "");  // TEXT="" does
}

TEST(TemplateLanguage, LabelKeysAndDefaults) {
    CReport report;
    Load(report, "OBJECT=REPORTLABEL\n");
    const CRepLabel& d = OnlyLabel(report);
    EXPECT_EQ(d.Borders(), 15);
    EXPECT_EQ(d.Format(), 0x25u);
    EXPECT_FALSE(d.Transparent());
    EXPECT_EQ(d.Rect(), (RepRect{0, 0, 0, 0}));

    struct Case {
        const char* statements;
        int borders;
        unsigned format;
    };
    const Case cases[] = {
        {"BORDERS=TOP,BOTTOM", 4 | 8, 0x25},
        {"BORDERS=NONE", 0, 0x25},
        {"BORDERS=LEFT,RIGHT", 1 | 2, 0x25},
        {"BORDERS=ALL", 15, 0x25},
        {"ALIGN=LEFT", 15, 0x0},
        {"ALIGN=RIGHT", 15, 0x2},
        {"ALIGN=CENTER", 15, 0x1},
        {"ALIGN=VCENTER", 15, 0x24},
        {"ALIGN=CENTER,VCENTER", 15, 0x25},
        {"ALIGN=RIGHT,VCENTER", 15, 0x26},
    };
    for (const Case& c : cases) {
        CReport r;
        Load(r, std::string("OBJECT=REPORTLABEL\n") + c.statements + "\n");
        EXPECT_EQ(OnlyLabel(r).Borders(), c.borders) << c.statements;
        EXPECT_EQ(OnlyLabel(r).Format(), c.format) << c.statements;
    }

    CReport full;
    Load(full,
         "OBJECT=REPORTLABEL\nNAME=abc\nRECT=10,20,300,40\nFONT=2\nPEN=3\nBKMODE=OPAQUE\nBKMODE="
         "TRANSPARENT\n");
    const CRepLabel& l = OnlyLabel(full);
    EXPECT_EQ(l.Name(), "ABC");
    EXPECT_EQ(l.Rect(), (RepRect{10, 20, 310, 60}));
    EXPECT_EQ(l.FontNumber(), 2);
    EXPECT_EQ(l.PenNumber(), 3);
    EXPECT_TRUE(l.Transparent());
    CReport quoted;
    Load(quoted, "OBJECT=REPORTLABEL\nNAME=\"abc\"\n");
    EXPECT_EQ(OnlyLabel(quoted).Name(), "abc");
}

TEST(TemplateLanguage, ObjectSwitchingAndStatementsOutsideObjects) {
    CReport report;
    Load(report,
         "TEXT=\"before any object\"\n"
         "object=reportlabel\nTEXT=\"one\"\n"
         "OBJECT=\"reportlabel\"\nTEXT=\"ignored\"\n"
         "OBJECT=UNKNOWN\nTEXT=\"ignored too\"\n"
         "OBJECT=\"REPORTLABEL\"\nTEXT=\"two\"\n"
         "OBJECT=REPORTLINE\nPOINT1=1,2\nPOINT2=3,4\nPEN=5\nTEXT=\"no text on lines\"\n"
         "OBJECT=REPORT\nSIZE=1000,2000\nPRINTMARGINS=50,100\nBKCOLOR=0x1FF,2,3\n");
    ASSERT_EQ(report.Objects().size(), 3u);
    EXPECT_EQ(dynamic_cast<const CRepLabel&>(*report.Objects()[0]).Text(), "one");
    EXPECT_EQ(dynamic_cast<const CRepLabel&>(*report.Objects()[1]).Text(), "two");
    const auto& line = dynamic_cast<const CRepLine&>(*report.Objects()[2]);
    EXPECT_EQ(line.Start(), (RepPoint{1, 2}));
    EXPECT_EQ(line.End(), (RepPoint{3, 4}));
    EXPECT_EQ(line.PenNumber(), 5);
    EXPECT_EQ(report.PageWidth(), 1000);
    EXPECT_EQ(report.PageHeight(), 2000);
    EXPECT_EQ(report.PrintMargins(), (RepPoint{50, 100}));
    EXPECT_EQ(report.BackgroundColor(), RepRgb(0xFF, 2, 3));
    for (const auto& o : report.Objects()) EXPECT_EQ(o->Owner(), &report.Resources());
}

TEST(TemplateLanguage, FontsAndPensGoToTheResources) {
    CReport report;
    Load(report, "OBJECT=FONT\nNUMBER=2\n");
    EXPECT_TRUE(report.Objects().empty());
    ASSERT_EQ(report.Resources().fonts.size(), 1u);
    const RepLogFont& def = report.Resources().fonts[0].LogFont();
    EXPECT_EQ(report.Resources().fonts[0].Number(), 2);
    EXPECT_EQ(def.faceName, "Arial");
    EXPECT_EQ(def.height, 10);
    EXPECT_EQ(def.weight, 400);
    EXPECT_EQ(def.charSet, 1);
    EXPECT_EQ(def.italic + def.underline + def.strikeOut, 0);

    Load(report,
         "OBJECT=FONT\nNUMBER=3\nNAME=\"Times New Roman Cyr with a very long name\"\nSIZE=-0x20\n"
         "STYLE=BOLD,SHADOW\nSTYLE=ITALIC\nSTYLE=UNDERLINE\n"
         "OBJECT=PEN\nNUMBER=1\nWIDTH=5\nOBJECT=PEN\n");
    ASSERT_EQ(report.Resources().fonts.size(), 2u);  // reading adds, it does not clear
    const RepLogFont& f = report.Resources().fonts[1].LogFont();
    EXPECT_EQ(f.faceName, "Times New Roman Cyr with a very");  // 31 characters
    EXPECT_EQ(f.height, -32);
    EXPECT_EQ(f.weight, 700);
    EXPECT_EQ(f.italic, 1);
    EXPECT_EQ(f.underline, 1);
    ASSERT_EQ(report.Resources().pens.size(), 2u);
    EXPECT_EQ(report.Resources().pens[0].Number(), 1);
    EXPECT_EQ(report.Resources().pens[0].Width(), 5);
    EXPECT_EQ(report.Resources().pens[1].Width(), 0);
    EXPECT_NE(report.Resources().FindPen(1), nullptr);
    EXPECT_EQ(report.Resources().FindFont(7), nullptr);
}

TEST(TemplateLanguage, GridStatements) {
    CReport report;
    Load(report,
         "OBJECT=REPORTGRID\n"
         "CELL[0,0].TEXT=\"before dim is ignored\"\n"
         "DIM=3,4\nNAME=G\nLEFTTOP=100,200\nDEFROWHEIGHT=50\nDEFCOLWIDTH=60\n"
         "ROW[2].HEIGHT=70\nCOL[3].WIDTH=80\nFONT=4\nPEN=5\n"
         "CELLS.ALIGN=RIGHT\n"
         "ROW[1].NAME=R\nCOL[0].NAME=C\n"
         "ROW[0].CELLS.TEXT=\"head\"\nCOL[3].CELLS.BORDERS=NONE\n"
         "CELL[1,2].TEXT=\"x\"\nCELL[1,2].XCELLS=2\nCELL[0,1].YCELLS=3\n"
         "CELL[5,0].TEXT=\"outside\"\nROW[9].HEIGHT=1\nCOL[-1].WIDTH=1\n"
         "CELL.TEXT=\"missing indices are 0\"\n");
    ASSERT_EQ(report.Objects().size(), 1u);
    auto& grid = dynamic_cast<CRepGrid&>(*report.Objects()[0]);
    ASSERT_EQ(grid.Rows(), 3);
    ASSERT_EQ(grid.Columns(), 4);
    EXPECT_EQ(grid.Name(), "G");
    EXPECT_EQ(grid.Left(), 100);
    EXPECT_EQ(grid.Top(), 200);
    EXPECT_EQ(grid.RowHeight(0), 50);
    EXPECT_EQ(grid.RowHeight(2), 70);
    EXPECT_EQ(grid.ColumnWidth(3), 80);
    EXPECT_EQ(grid.Cell(2, 3)->FontNumber(), 4);
    EXPECT_EQ(grid.Cell(2, 3)->PenNumber(), 5);
    EXPECT_EQ(grid.Cell(2, 3)->Format(), 0x2u);
    EXPECT_EQ(grid.Cell(0, 0)->Name(), "C[0]");  // the statement that names a cell last wins
    EXPECT_EQ(grid.Cell(0, 1)->Name(), "G[0,1]");
    EXPECT_EQ(grid.Cell(1, 0)->Name(), "C[1]");
    EXPECT_EQ(grid.Cell(1, 3)->Name(), "R[3]");
    EXPECT_EQ(grid.Cell(2, 3)->Name(), "G[2,3]");
    EXPECT_EQ(grid.Cell(0, 0)->Text(), "missing indices are 0");
    EXPECT_EQ(grid.Cell(0, 3)->Text(), "head");
    EXPECT_EQ(grid.Cell(1, 3)->Borders(), 0);
    EXPECT_EQ(grid.Cell(1, 2)->Borders(), 15);
    EXPECT_EQ(grid.Cell(1, 2)->Text(), "x");
    EXPECT_EQ(grid.Cell(1, 2)->ColumnSpan(), 2);
    EXPECT_EQ(grid.Cell(0, 1)->RowSpan(), 3);
    EXPECT_EQ(grid.Cell(2, 0)->Text(), "");
    EXPECT_EQ(grid.Cell(2, 0)->Owner(), &report.Resources());  // the grid hands its owner on
}

TEST(TemplateLanguage, GridDimensions) {
    struct Case {
        const char* dim;
        int rows, columns;
    };
    const Case cases[] = {{"3,4", 3, 4},    {"0,4", 0, 0},           {"-1,-4", 0, 0},
                          {"5", 0, 0},      {"100000,100000", 0, 0}, {"128,128", 128, 128},
                          {"129,128", 0, 0}};
    for (const Case& c : cases) {
        CReport report;
        Load(report, std::string("OBJECT=REPORTGRID\nDIM=") + c.dim + "\n");
        auto& grid = dynamic_cast<CRepGrid&>(*report.Objects().at(0));
        EXPECT_EQ(grid.Rows(), c.rows) << c.dim;
        EXPECT_EQ(grid.Columns(), c.columns) << c.dim;
    }
    // A second DIM discards the earlier cells.
    CReport report;
    Load(report, "OBJECT=REPORTGRID\nDIM=2,2\nCELL[1,1].TEXT=\"old\"\nROW[1].HEIGHT=9\nDIM=2,3\n");
    auto& grid = dynamic_cast<CRepGrid&>(*report.Objects().at(0));
    EXPECT_EQ(grid.Cell(1, 1)->Text(), "");
    EXPECT_EQ(grid.RowHeight(1), 0);
    EXPECT_EQ(grid.Cell(1, 1)->Name(), "");
}

TEST(TemplateLanguage, LoadTemplateFromFiles) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("t.rpt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Windows-1251 on disk, CR LF breaks, no break after the last line.
    file.write(
        QByteArray::fromStdString(Utf8ToCp1251("OBJECT=REPORTLABEL\r\nNAME=\"Итог\"\r\nTEXT=ab")));
    file.close();

    CReport report;
    EXPECT_EQ(report.LoadTemplate(path.toStdString()), 0);
    EXPECT_EQ(OnlyLabel(report).Text(), "AB");
    EXPECT_EQ(OnlyLabel(report).Name(), "Итог");

    EXPECT_EQ(report.LoadTemplate(dir.filePath("missing.rpt").toStdString()), -1);
    EXPECT_EQ(report.LoadTemplate(dir.path().toStdString()), -1);  // a folder is no template
    EXPECT_EQ(report.Objects().size(), 1u);                        // unchanged

    // A second template adds to what the report holds.
    EXPECT_EQ(report.LoadTemplate(path.toStdString()), 0);
    EXPECT_EQ(report.Objects().size(), 2u);
}

}  // namespace
}  // namespace teplix
