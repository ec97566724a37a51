#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "teplix/base/platform_names.h"
#include "teplix/report/painter_device.h"
#include "teplix/report/recording_device.h"
#include "teplix/report/rep_grid.h"
#include "teplix/report/rep_label.h"
#include "teplix/report/report.h"
#include "teplix/report/report_render.h"

namespace teplix {
namespace {

using Kind = RecordedOp::Kind;

void Load(CReport& report, const std::string& utf8) {
    report.LoadTemplateText(Utf8ToCp1251(utf8));
}

std::vector<RecordedOp> OpsOf(const std::vector<RecordedOp>& ops, Kind kind) {
    std::vector<RecordedOp> out;
    for (const auto& op : ops)
        if (op.kind == kind) out.push_back(op);
    return out;
}

std::string SampleTemplate() {
    return std::string(TG_SOURCE_DIR) + "/teplix/report/tests/data/sample_statement.rpt";
}

TEST(ReportDrawing, PageSizesAndConversions) {
    CReport report;
    RecordingDevice screen(96, 96);
    EXPECT_EQ(report.GetPageSize(screen), (RepPoint{789, 1114}));
    report.SetZoom(200);
    EXPECT_EQ(report.GetPageSize(screen), (RepPoint{1578, 2228}));
    report.SetZoom(50);
    EXPECT_EQ(report.GetPageSize(screen), (RepPoint{394, 557}));

    CRepDC dc;
    dc.AttachScreen(screen);
    EXPECT_EQ(dc.ToDeviceX(1), 0);  // truncation
    EXPECT_EQ(dc.ToDeviceX(3), 1);
    EXPECT_EQ(dc.ToDeviceX(-3), -1);  // toward zero
    EXPECT_EQ(dc.ToDeviceY(2090), 789);
    dc.SetZoom(150);
    // (10 * 1000 * 96 / 2540) * 150 / 100: the zoom comes after the first truncation.
    EXPECT_EQ(dc.ToDeviceX(1000), 377 * 150 / 100);
    EXPECT_EQ(dc.ToDevice(RepRect{3, 6, 9, 12}), (RepRect{1, 3, 4, 6}));

    // The printer's resolution follows its printable area, whatever the page in the template.
    RecordingDevice printer(600, 600, 4760, 6814);
    dc.AttachPrinter(printer);
    EXPECT_EQ(dc.PixelsPerInchX(), 578);
    EXPECT_EQ(dc.PixelsPerInchY(), 6814 * 254 / 2950);

    // Arithmetic stays 32-bit and wraps instead of overflowing.
    dc.SetZoom(100);
    dc.AttachScreen(screen);
    EXPECT_EQ(dc.ToDeviceX(2147483647), Mul32(Mul32(Mul32(10, 2147483647), 96) / 2540, 100) / 100);
}

TEST(ReportDrawing, IsVisibleWidensByAFortiethOfAnInch) {
    RecordingDevice screen(96, 96);
    screen.SetClip({100, 100, 200, 200});
    CRepDC dc;
    dc.AttachScreen(screen);
    // 96/40 = 2 pixels: a rectangle ending (exclusive) at 99 reaches pixel 100 once widened.
    const int unitsFor99px = 99 * 2540 / 960 + 1;
    ASSERT_EQ(dc.ToDeviceX(unitsFor99px), 99);
    EXPECT_TRUE(dc.IsVisible({0, 0, unitsFor99px, unitsFor99px}));
    const int unitsFor98px = 98 * 2540 / 960 + 1;
    ASSERT_EQ(dc.ToDeviceX(unitsFor98px), 98);
    EXPECT_FALSE(dc.IsVisible({0, 0, unitsFor98px, unitsFor98px}));
    EXPECT_TRUE(dc.IsVisible({300, 300, 400, 400}));
}

TEST(ReportDrawing, LabelOperationsInOrder) {
    CReport report;
    Load(report,
         "OBJECT=FONT\nNUMBER=1\nSIZE=-40\nSTYLE=BOLD\nOBJECT=PEN\nNUMBER=2\nWIDTH=10\n"
         "OBJECT=REPORTLABEL\nRECT=254,508,762,254\nTEXT=\"abc\"\nFONT=1\nPEN=2\nMARGINS=25,0,50,"
         "0\n");
    RecordingDevice screen(96, 96);
    report.Draw(screen);
    // 254 units = 1 inch = 96 px; 762 = 288 px.
    ASSERT_EQ(screen.ops.size(), 6u);
    EXPECT_EQ(screen.ops[0].kind, Kind::Fill);
    EXPECT_EQ(screen.ops[0].rect, (RepRect{96, 192, 384, 288}));
    EXPECT_EQ(screen.ops[0].color, kRepWhite);
    EXPECT_EQ(screen.ops[1].kind, Kind::Text);
    EXPECT_EQ(screen.ops[1].text, "abc");
    EXPECT_EQ(screen.ops[1].flags, 0x25u);
    EXPECT_EQ(screen.ops[1].rect, (RepRect{105, 192, 365, 288}));  // margins 25 and 50 units
    ASSERT_TRUE(screen.ops[1].font.has_value());
    EXPECT_EQ(screen.ops[1].font->height, -15);  // ToDeviceY(-40)
    EXPECT_EQ(screen.ops[1].font->weight, 700);
    const RepPoint corners[] = {{96, 192}, {384, 192}, {384, 288}, {96, 288}, {96, 192}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(screen.ops[2 + i].kind, Kind::Line);
        EXPECT_EQ(screen.ops[2 + i].from, corners[i]);
        EXPECT_EQ(screen.ops[2 + i].to, corners[i + 1]);
        EXPECT_EQ(screen.ops[2 + i].penWidth, 3);  // ToDeviceY(10)
    }
    // Fonts and pens are made again at every drawing, following the zoom.
    report.SetZoom(200);
    report.Draw(screen);
    ASSERT_EQ(screen.createdFonts.size(), 2u);
    EXPECT_EQ(screen.createdFonts[1].height, -30);
    EXPECT_EQ(screen.createdPens.back(), 6);  // (10 * 10 * 96 / 2540) * 200 / 100
}

TEST(ReportDrawing, BordersTransparencyAndMissingResources) {
    CReport report;
    Load(
        report,
        "OBJECT=REPORTLABEL\nRECT=0,0,254,254\nBORDERS=TOP,BOTTOM\nBKMODE=TRANSPARENT\nTEXT=\"t\"\n"
        "FONT=9\nPEN=9\n");
    RecordingDevice screen(96, 96);
    report.Draw(screen);
    ASSERT_EQ(screen.ops.size(), 3u);  // no fill: what lies under it stays visible
    EXPECT_EQ(screen.ops[0].kind, Kind::Text);
    EXPECT_FALSE(screen.ops[0].font.has_value());  // unknown numbers: the device's current font
    EXPECT_EQ(screen.ops[1].from, (RepPoint{0, 0}));
    EXPECT_EQ(screen.ops[1].to, (RepPoint{96, 0}));
    EXPECT_EQ(screen.ops[2].from, (RepPoint{96, 96}));
    EXPECT_EQ(screen.ops[2].to, (RepPoint{0, 96}));
    EXPECT_FALSE(screen.ops[2].penWidth.has_value());

    // A font the device refuses stays absent; the label draws with the current font.
    CReport big;
    Load(big, "OBJECT=FONT\nSIZE=-100000\nOBJECT=REPORTLABEL\nTEXT=\"x\"\nRECT=0,0,10,10\n");
    RecordingDevice refusing(96, 96);
    refusing.SetMaxFontHeight(1000);
    big.Draw(refusing);
    const auto texts = OpsOf(refusing.ops, Kind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_FALSE(texts[0].font.has_value());
}

TEST(ReportDrawing, PrepareDeviceAndThreeDimensionalRectangles) {
    CReport report;
    Load(report, "OBJECT=FONT\nSIZE=-254\nOBJECT=PEN\nWIDTH=254\n");
    RecordingDevice screen(96, 96);
    report.PrepareDevice(screen);
    ASSERT_EQ(screen.createdFonts.size(), 1u);
    EXPECT_EQ(screen.createdFonts[0].height, -96);
    EXPECT_EQ(screen.createdPens, std::vector<int>{96});
    EXPECT_NE(report.Resources().fonts[0].DeviceFont(), nullptr);
    EXPECT_TRUE(screen.ops.empty());

    report.DC().Draw3dRect({0, 0, 254, 254}, RepRgb(255, 255, 255), RepRgb(128, 128, 128));
    const auto fills = OpsOf(screen.ops, Kind::Fill);
    ASSERT_EQ(fills.size(), 4u);
    EXPECT_EQ(fills[0].rect, (RepRect{0, 0, 95, 1}));    // top
    EXPECT_EQ(fills[1].rect, (RepRect{0, 0, 1, 95}));    // left
    EXPECT_EQ(fills[2].rect, (RepRect{95, 0, 96, 96}));  // right
    EXPECT_EQ(fills[3].rect, (RepRect{0, 95, 96, 96}));  // bottom
    EXPECT_EQ(fills[3].color, RepRgb(128, 128, 128));
}

TEST(ReportDrawing, InvisibleLabelsAreSkipped) {
    CReport report;
    Load(report,
         "OBJECT=REPORTLABEL\nRECT=0,0,100,100\nOBJECT=REPORTLABEL\nRECT=2000,2000,50,50\nTEXT="
         "\"far\"\n");
    RecordingDevice screen(96, 96);
    screen.SetClip({0, 0, 200, 200});
    report.Draw(screen);
    for (const auto& op : screen.ops) EXPECT_NE(op.text, "far");
    EXPECT_EQ(OpsOf(screen.ops, Kind::Fill).size(), 1u);
}

TEST(ReportDrawing, PrintMarginsMoveThePrintedPageOnly) {
    auto draw = [](const std::string& text, bool printing) {
        CReport report;
        Load(report, text);
        report.SetPrinting(printing);
        RecordingDevice device(600, 600, 4760, 6814);
        report.Draw(device);
        const RepRect r = OpsOf(device.ops, Kind::Text).at(0).rect;
        return RepPoint{r.left, r.top};  // far corners may differ by the truncation of the sums
    };
    const std::string withMargins =
        "OBJECT=REPORT\nPRINTMARGINS=50,100\nOBJECT=REPORTLABEL\nRECT=0,0,100,100\nTEXT=\"x\"\n";
    const std::string shifted = "OBJECT=REPORTLABEL\nRECT=50,100,100,100\nTEXT=\"x\"\n";
    const std::string plain = "OBJECT=REPORTLABEL\nRECT=0,0,100,100\nTEXT=\"x\"\n";
    EXPECT_EQ(draw(withMargins, true), draw(shifted, true));
    EXPECT_NE(draw(withMargins, true), draw(plain, true));
    EXPECT_EQ(draw(withMargins, false), draw(plain, false));  // on screen margins do nothing
    // Printing measures with the printable area: 578 pixels per inch across.
    EXPECT_EQ(draw(shifted, true).x, Mul32(Mul32(10, 50), 578) / 2540);
}

TEST(ReportDrawing, GridLayoutSpansAndDrawingOrder) {
    CReport report;
    Load(report,
         "OBJECT=REPORTGRID\nDIM=1,3\nNAME=G\nLEFTTOP=254,0\nDEFROWHEIGHT=254\n"
         "COL[0].WIDTH=100\nCOL[1].WIDTH=200\nCOL[2].WIDTH=300\nCELL[0,0].XCELLS=2\n"
         "CELL[0,0].TEXT=\"a\"\nCELL[0,1].TEXT=\"b\"\nCELL[0,2].TEXT=\"c\"\n");
    auto& grid = dynamic_cast<CRepGrid&>(*report.Objects()[0]);
    grid.Layout();
    EXPECT_EQ(grid.Cell(0, 0)->Rect(), (RepRect{254, 0, 554, 254}));  // 300 units wide
    EXPECT_EQ(grid.Cell(0, 1)->Rect(), (RepRect{354, 0, 554, 254}));  // starts at left + 100
    EXPECT_EQ(grid.Cell(0, 2)->Rect(), (RepRect{554, 0, 854, 254}));

    RecordingDevice screen(96, 96);
    report.Draw(screen);
    const auto texts = OpsOf(screen.ops, Kind::Text);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].text, "c");  // last to first: (0,0) paints over (0,1)
    EXPECT_EQ(texts[1].text, "b");
    EXPECT_EQ(texts[2].text, "a");

    // Rows: spans downwards, rows drawn from the last.
    CReport rows;
    Load(rows,
         "OBJECT=REPORTGRID\nDIM=3,1\nDEFCOLWIDTH=100\nROW[0].HEIGHT=10\nROW[1].HEIGHT=20\nROW[2]."
         "HEIGHT=30\n"
         "CELL[0,0].YCELLS=2\nCELL[1,0].YCELLS=5\n");
    auto& g = dynamic_cast<CRepGrid&>(*rows.Objects()[0]);
    g.Layout();
    EXPECT_EQ(g.Cell(0, 0)->Rect(), (RepRect{0, 0, 100, 30}));
    EXPECT_EQ(g.Cell(1, 0)->Rect(),
              (RepRect{0, 10, 100, 60}));  // a span past the grid stops at its end
    EXPECT_EQ(g.Cell(2, 0)->Rect(), (RepRect{0, 30, 100, 60}));

    // A grid without cells draws nothing and answers no name.
    CReport empty;
    Load(empty, "OBJECT=REPORTGRID\nNAME=E\nDIM=0,3\n");
    RecordingDevice device(96, 96);
    empty.Draw(device);
    EXPECT_TRUE(device.ops.empty());
    EXPECT_FALSE(empty.SetVariable("E[0,0]", "x"));
}

TEST(ReportVariables, FindByNameAndSetVariable) {
    CReport report;
    Load(report,
         "OBJECT=REPORTLINE\n"
         "OBJECT=REPORTLABEL\nNAME=\"dt12\"\n"
         "OBJECT=REPORTGRID\nDIM=3,4\nNAME=G\nROW[1].NAME=R\nCOL[3].NAME=\"Q1\"\n"
         "OBJECT=REPORTLABEL\nNAME=\"Q1[1]\"\n");
    auto& grid = dynamic_cast<CRepGrid&>(*report.Objects()[2]);
    auto& lateLabel = dynamic_cast<CRepLabel&>(*report.Objects()[3]);

    EXPECT_TRUE(report.SetVariable("G[1,2]", "by index"));  // after the row was renamed
    EXPECT_EQ(grid.Cell(1, 2)->Text(), "by index");
    EXPECT_TRUE(report.SetVariable("R[2]", "by row name"));
    EXPECT_EQ(grid.Cell(1, 2)->Text(), "by row name");
    EXPECT_TRUE(report.SetVariable("G[0x2,03]", "hex and octal"));
    EXPECT_EQ(grid.Cell(2, 3)->Text(), "hex and octal");
    EXPECT_TRUE(report.SetVariable("Q1[1]", "grid first"));  // the grid comes first in the list
    EXPECT_EQ(grid.Cell(1, 3)->Text(), "grid first");
    EXPECT_EQ(lateLabel.Text(), "");
    EXPECT_TRUE(report.SetVariable("dt12", "label"));
    EXPECT_FALSE(report.SetVariable("DT12", "case counts"));
    EXPECT_FALSE(report.SetVariable("G[3,0]", "outside"));
    EXPECT_FALSE(report.SetVariable("G[1,x]", "not a number"));
    EXPECT_FALSE(report.SetVariable("H[1,2]", "other grid"));
    EXPECT_FALSE(report.SetVariable("nobody", "x"));
    // A cell renamed after lookups is found under its new name only.
    CRepKey rename("ROW[1].NAME");
    grid.SetProperty(rename, CRepArgs::FromCp1251("S"));
    EXPECT_TRUE(report.SetVariable("S[2]", "renamed"));
    EXPECT_EQ(grid.Cell(1, 2)->Text(), "renamed");
    EXPECT_FALSE(report.SetVariable("R[2]", "old name"));
}

TEST(ReportValues, StoreAndLoadRecords) {
    CReport report;
    Load(report,
         "OBJECT=REPORTLABEL\nNAME=SYSTEM\nOBJECT=REPORTLABEL\nNAME=\"empty\"\n"
         "OBJECT=REPORTLABEL\nTEXT=\"unnamed\"\n"
         "OBJECT=REPORTGRID\nDIM=2,2\nNAME=G\n");
    report.SetVariable("SYSTEM", "Отопление");
    report.SetVariable("G[1,0]", "a\nb");
    report.SetVariable("G[0,1]", "c");
    std::string out;
    report.StoreValues(out);
    const std::string expected = Utf8ToCp1251("SYSTEM=Отопление") + std::string(1, '\0') +
                                 "G[0,1]=c" + std::string(1, '\0') + "G[1,0]=a\nb" +
                                 std::string(1, '\0');
    EXPECT_EQ(out, expected);

    CReport again;
    Load(again, "OBJECT=REPORTLABEL\nNAME=SYSTEM\nOBJECT=REPORTGRID\nDIM=2,2\nNAME=G\n");
    again.LoadValues(out + Utf8ToCp1251("=skipped") + '\0' + "noequals" + '\0' + "UNKNOWN=x" +
                     '\0' + "G[0,0]=tail");
    std::string reStored;
    again.StoreValues(reStored);
    EXPECT_EQ(reStored, expected);  // the unterminated tail is ignored
}

TEST(ReportRendering, ImageAndPdf) {
    CReport report;
    ASSERT_EQ(report.LoadTemplate(SampleTemplate()), 0);
    report.SetVariable("ABONNUM", "57");
    report.SetVariable("Q1[2]", "1.234");

    const QImage image = RenderReportImage(report, 96, 100);
    EXPECT_EQ(image.size(), QSize(789, 1114));
    EXPECT_EQ(RenderReportImage(report, 96, 200).size(), QSize(1578, 2228));
    EXPECT_EQ(report.Zoom(), 100);
    // Something dark inside the title, white in the far corner.
    bool dark = false;
    for (int x = 40; x < 750 && !dark; ++x)
        for (int y = 30; y < 57 && !dark; ++y) dark = qGray(image.pixel(x, y)) < 100;
    EXPECT_TRUE(dark);
    EXPECT_EQ(image.pixel(780, 1100), qRgb(255, 255, 255));

    QTemporaryDir dir;
    std::string error;
    const QString pdf = dir.filePath("s.pdf");
    ASSERT_TRUE(WriteReportPdf(report, pdf, 300, error)) << error;
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5) == "%PDF-");
    EXPECT_FALSE(report.Printing());
    EXPECT_EQ(report.Zoom(), 100);
    const QString png = dir.filePath("s.png");
    ASSERT_TRUE(WriteReportPng(report, png, 96, 100, error)) << error;
    EXPECT_EQ(QImage(png).size(), QSize(789, 1114));
    EXPECT_FALSE(WriteReportPng(report, dir.filePath("no/such/dir/s.png"), 96, 100, error));
    EXPECT_FALSE(error.empty());
}

TEST(ReportRendering, PrintedPageIsAtZoom100WithPrintMargins) {
    CReport report;
    Load(report,
         "OBJECT=REPORT\nPRINTMARGINS=100,200\nOBJECT=PEN\nWIDTH=30\n"
         "OBJECT=REPORTLINE\nPOINT1=0,0\nPOINT2=1000,0\n");
    report.SetZoom(150);
    // A printable area 2090 pixels wide is 254 pixels per inch: one report unit per pixel.
    QImage paper(2090, 2950, QImage::Format_RGB32);
    paper.fill(Qt::white);
    ASSERT_TRUE(PrintReportPage(report, paper));
    auto dark = [&paper](int x, int y) { return qGray(paper.pixel(x, y)) < 128; };
    EXPECT_TRUE(dark(100 + 500, 200));  // on the line, moved by the print margins
    EXPECT_FALSE(dark(500, 0));         // not where the screen would draw it
    EXPECT_FALSE(dark(1300, 300));      // nor where a zoom of 150 would draw it
    EXPECT_EQ(report.Zoom(), 150);
    EXPECT_FALSE(report.Printing());
}

TEST(ReportRendering, PainterDeviceMapping) {
    EXPECT_EQ(MapFaceName("Arial"), "Liberation Sans");
    EXPECT_EQ(MapFaceName("arial cyr"), "Liberation Sans");
    EXPECT_EQ(MapFaceName("Times New Roman"), "Liberation Serif");
    EXPECT_EQ(MapFaceName("Courier New Cyr"), "Liberation Mono");
    EXPECT_EQ(MapFaceName("DejaVu Sans"), "DejaVu Sans");

    const int centred = QtTextFlags(0x25);
    EXPECT_TRUE(centred & Qt::AlignHCenter);
    EXPECT_TRUE(centred & Qt::AlignVCenter);
    EXPECT_TRUE(centred & Qt::TextSingleLine);
    EXPECT_TRUE(QtTextFlags(0x2) & Qt::AlignRight);
    EXPECT_TRUE(QtTextFlags(0x2) & Qt::AlignTop);
    EXPECT_FALSE(QtTextFlags(0x0) & Qt::TextSingleLine);
    EXPECT_FALSE(QtTextFlags(0x24 | 0x800) & Qt::TextShowMnemonic);

    // Positive heights are the whole cell, negative the character height.
    RepLogFont cell;
    cell.height = 40;
    RepLogFont character;
    character.height = -40;
    const QFont a = MakeQFont(cell);
    const QFont b = MakeQFont(character);
    EXPECT_EQ(a.family(), "Liberation Sans");
    EXPECT_EQ(b.pixelSize(), 40);
    EXPECT_LT(a.pixelSize(), 40);
    EXPECT_GT(a.pixelSize(), 30);
}

}  // namespace
}  // namespace teplix
