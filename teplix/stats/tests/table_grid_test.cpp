// The table grid: layout, texts, painting and scrolling, on the base grid and the statistics
// table.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTest>

#include "teplix/stats/tests/fixtures.h"
#include "teplix/stats/tests/stat_window_fixture.h"
#include "teplix/stats/ui/stat_table_grid.h"

namespace teplix::testing {
namespace {

// Records where each cell and title is drawn.
class RecordingGrid final : public TableGrid {
  public:
    struct Drawn {
        int row, column;
        QRect rect;
    };
    RecordingGrid() {
        SetLayout(3, 30, 20);
        SetColumnWidth(0, 100);
        SetRowCount(50);
    }
    void DrawCell(QPainter& p, const QRect& cell, int row, int column) override {
        cells.push_back({row, column, cell});
        TableGrid::DrawCell(p, cell, row, column);
    }
    void DrawTitle(QPainter& p, const QRect& cell, int column) override {
        titles.push_back({-1, column, cell});
        TableGrid::DrawTitle(p, cell, column);
    }
    std::vector<Drawn> cells, titles;
};

class TableGridTest : public ::testing::Test {
  protected:
    void SetUp() override { EnsureApplication(); }
};

TEST_F(TableGridTest, BaseGridDefaults) {
    TableGrid grid;
    EXPECT_EQ(grid.RowCount(), 2000);
    EXPECT_EQ(grid.ColumnCount(), 23);
    EXPECT_EQ(grid.TitleHeight(), 35);
    EXPECT_EQ(grid.RowHeight(), 20);
    EXPECT_EQ(grid.LineWidth(), 1);
    EXPECT_EQ(grid.LargestFirstRow(), 1999);
    EXPECT_EQ(grid.ColumnWidth(59), 50);
    EXPECT_EQ(grid.GetCellText(3, 4).toStdString(), "Cell 3, 4");
    EXPECT_EQ(grid.GetTitleText(5).text.toStdString(), "Title 5");
    EXPECT_EQ(grid.GetTitleText(5).format, int(Qt::AlignCenter | Qt::TextSingleLine));
}

TEST_F(TableGridTest, StatisticsColumnsTitlesWidthsAndTexts) {
    StatTableGrid grid;
    EXPECT_EQ(grid.ColumnCount(), 42);
    EXPECT_EQ(grid.TitleHeight(), 20);
    EXPECT_EQ(grid.RowHeight(), 20);
    EXPECT_EQ(grid.RowCount(), 0);
    // Without records the base widths: 100 for the time, 70 for the integrators, 50 for the rest,
    // a column widened only where its bold title would not fit.
    const std::vector<std::pair<int, int>> widths = {{0, 100}, {1, 70}, {8, 70}, {9, 50}, {38, 50}};
    for (const auto& [column, width] : widths) EXPECT_EQ(grid.ColumnWidth(column), width) << column;
    for (int c = 10; c < 42; ++c) {
        EXPECT_GE(grid.ColumnWidth(c), 50) << c;
        EXPECT_LT(grid.ColumnWidth(c), 70) << c;
    }

    ArchiveFields f;
    f.hour = 5;
    f.day = 7;
    f.month = 3;
    f.year = 26;
    f.qInt = {123, 0, 0, 4};
    f.qFrac = {45, 0, 0, 9999};
    f.gInt[0] = 16777215;  // the largest 24-bit integer part still reads whole
    f.ton = {1234, 5};
    f.registers[9] = {7, 30};
    f.er12 = 0xAB;
    f.rsht[3] = 77;
    f.tsp[4] = 846;
    f.prs[1] = 3934;
    f.diam2 = 14;
    f.zdop = 3;
    f.tter12 = {50, 10};
    const std::vector<StatRecord> records = {Record(f)};
    grid.Bind(records);
    EXPECT_EQ(grid.RowCount(), 1);
    // A text wider than its column widens it; the others keep their width.
    EXPECT_GT(grid.ColumnWidth(5), 80);
    EXPECT_EQ(grid.ColumnWidth(1), 70);
    const std::vector<std::tuple<int, std::string, std::string>> cases = {
        {0, "TIME DATA", "05:00 07/03/26"},
        {1, "Q1", "1230045"},
        {4, "Q4", "49999"},
        {5, "G1", "167772150000"},
        {9, "TON", "1234:05"},
        {19, "TER2", "7:30"},
        {20, "ER12K", "AB"},
        {26, "RSHT4", "77"},
        {35, "TSP5", "846"},
        {37, "PRS2", "3934"},
        {39, "DIAM2", "14"},
        {40, "ZDOP", "3"},
        {41, "TTER12", "50:10"},
        {42, "", ""},
    };
    for (const auto& [column, title, text] : cases) {
        EXPECT_EQ(grid.GetTitleText(column).text.toStdString(), title) << column;
        EXPECT_EQ(grid.GetCellText(0, column).toStdString(), text) << column;
    }
    EXPECT_EQ(grid.GetCellText(1, 3).toStdString(), "Cell 1,3");  // no record behind the row
}

TEST_F(TableGridTest, PaintsVisibleRowsAtTheirPitchAndSkipsWhatIsOutside) {
    RecordingGrid grid;
    grid.resize(400, 200);
    grid.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(grid.viewport()->size(), QSize(400 - grid.verticalScrollBar()->width(), 200));
    grid.ScrollRows(5);
    grid.cells.clear();
    grid.titles.clear();
    QImage image(grid.viewport()->size(), QImage::Format_RGB32);
    QPainter painter(&image);
    grid.Paint(painter, image.rect());

    // From row 5, each 19 pixels below the last from the title's bottom line, while the rows
    // meet the window: 5 .. 13 (row 14 would start at y 200).
    ASSERT_EQ(grid.cells.size(), 9u * 3u);
    EXPECT_EQ(grid.cells.front().row, 5);
    EXPECT_EQ(grid.cells.back().row, 13);
    EXPECT_EQ(grid.cells[0].rect, QRect(0, 29, 100, 20));
    EXPECT_EQ(grid.cells[1].rect, QRect(99, 29, 50, 20));
    EXPECT_EQ(grid.cells[2].rect, QRect(148, 29, 50, 20));
    EXPECT_EQ(grid.cells[3].rect, QRect(0, 48, 100, 20));
    ASSERT_EQ(grid.titles.size(), 3u);
    EXPECT_EQ(grid.titles[2].rect, QRect(148, 0, 50, 30));

    // Only what meets the region is drawn.
    grid.cells.clear();
    grid.titles.clear();
    grid.Paint(painter, QRect(120, 60, 10, 10));
    ASSERT_EQ(grid.cells.size(), 2u);  // column 1 of the two rows that meet y 60..69
    EXPECT_EQ(grid.cells[0].row, 6);
    EXPECT_EQ(grid.cells[1].row, 7);
    EXPECT_EQ(grid.cells[0].column, 1);
    EXPECT_TRUE(grid.titles.empty());
    painter.end();
}

TEST_F(TableGridTest, PaintsGreyTitlesWhiteCellsAndLeavesTheRestToTheBackground) {
    RecordingGrid grid;
    grid.SetRowCount(2);
    grid.resize(400, 200);
    grid.show();
    QCoreApplication::processEvents();
    const QImage image = grid.viewport()->grab().toImage();
    EXPECT_EQ(image.pixelColor(50, 15), QColor(200, 200, 200));  // title face
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black));        // title outline
    EXPECT_EQ(image.pixelColor(1, 5), QColor(Qt::white));        // its inner top-left line
    EXPECT_EQ(image.pixelColor(5, 1), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(0, 40), QColor(160, 160, 160));  // cell outline
    EXPECT_EQ(image.pixelColor(3, 40), QColor(Qt::white));      // cell face
    // Below the last row and right of the last column: the window's background.
    const QColor background = grid.viewport()->palette().color(QPalette::Light);
    EXPECT_EQ(image.pixelColor(50, 150), background);
    EXPECT_EQ(image.pixelColor(300, 40), background);
}

// Columns of 100, 30 and 50 pixels: a text that fits, one that does not, and none.
class TextGrid final : public TableGrid {
  public:
    TextGrid() {
        SetLayout(3, 20, 20);
        SetColumnWidth(0, 100);
        SetColumnWidth(1, 30);
        SetRowCount(1);
    }
    QString GetCellText(int, int column) const override {
        return column == 0 ? "00:00 01/11/26" : column == 1 ? "5592633635" : "";
    }
};

// The columns where a row of the image has text (dark) pixels.
std::vector<int> DarkColumns(const QImage& image, int top, int bottom) {
    std::vector<int> columns;
    for (int x = 0; x < image.width(); ++x)
        for (int y = top; y < bottom; ++y)
            if (qGray(image.pixel(x, y)) < 100) {
                columns.push_back(x);
                break;
            }
    return columns;
}

TEST_F(TableGridTest, CellTextsAreCentredOnOneLineAndClippedToTheirCell) {
    TextGrid grid;
    grid.resize(300, 100);
    grid.show();
    QCoreApplication::processEvents();
    QImage image(grid.viewport()->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    grid.Paint(painter, image.rect());
    painter.end();

    // The row's cells span y 19..38 and x 0..99, 99..128, 128..177; look inside the outlines.
    const std::vector<int> dark = DarkColumns(image, 20, 38);
    ASSERT_FALSE(dark.empty());
    std::vector<int> first, second;
    for (int x : dark) {
        EXPECT_LT(x, 128) << "text outside its cell";
        (x < 99 ? first : second).push_back(x);
    }
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    const int left = first.front(), right = 98 - first.back();
    EXPECT_LE(std::abs(left - right), 3) << left << " " << right;  // centred
    EXPECT_GE(second.front(), 100);  // the wide text starts inside its own cell
}

// The statistics window's table over a month of records, in table mode.
class GridScrolling : public StatWindowTest {
  protected:
    void SetUp() override {
        StatWindowTest::SetUp();
        frame_->OnViewTable();
        frame_->resize(600, 400);
        QCoreApplication::processEvents();
    }
    StatTableGrid& Grid() { return *View().Grid(); }
};

TEST_F(GridScrolling, ResizeSetsVisibleRowsRangesAndClamps) {
    StatTableGrid& grid = Grid();
    const int rows = static_cast<int>(document_->Count());
    const int height = grid.viewport()->height();
    EXPECT_EQ(grid.VisibleRows(), (height - 20) / 20);
    EXPECT_EQ(grid.LargestFirstRow(), rows - grid.VisibleRows());
    EXPECT_EQ(grid.verticalScrollBar()->maximum(), grid.LargestFirstRow());
    int columns = 0;
    for (int c = 0; c < 42; ++c) columns += grid.ColumnWidth(c);
    EXPECT_EQ(grid.Overflow(), 43 + columns - grid.viewport()->width());
    EXPECT_EQ(grid.horizontalScrollBar()->maximum(), grid.Overflow());
    EXPECT_TRUE(grid.horizontalScrollBar()->isVisible());

    // At the bottom a taller window lowers the first row so that the last page stays full.
    grid.ScrollRows(1000000);
    EXPECT_EQ(grid.FirstRow(), grid.LargestFirstRow());
    frame_->resize(600, 600);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.FirstRow(), rows - grid.VisibleRows());

    // Wider than all columns: no horizontal bar, and the offset goes back to 0.
    grid.ScrollPixels(500);
    EXPECT_EQ(grid.Offset(), 500);
    frame_->resize(4000, 600);
    QCoreApplication::processEvents();
    EXPECT_LT(grid.Overflow(), 0);
    EXPECT_EQ(grid.Offset(), 0);
    EXPECT_FALSE(grid.horizontalScrollBar()->isVisible());

    // Taller than all rows: no vertical bar, first row 0.
    const std::vector<StatRecord> five(document_->Records().begin(),
                                       document_->Records().begin() + 5);
    ASSERT_TRUE(document_->SetStatistics(document_->Settings(), five));
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.FirstRow(), 0);
    EXPECT_FALSE(grid.verticalScrollBar()->isVisible());
}

TEST_F(GridScrolling, ScrollBarCodesMoveByRowsAndPixels) {
    StatTableGrid& grid = Grid();
    const int page = grid.VisibleRows();
    ASSERT_GT(page, 3);
    struct Step {
        ScrollCode code;
        int thumb;
        int firstRow;
    };
    const std::vector<Step> vertical = {
        {ScrollCode::LineDown, 0, 1},
        {ScrollCode::PageDown, 0, 1 + page},
        {ScrollCode::LineUp, 0, page},
        {ScrollCode::ThumbTrack, 300, page},
        {ScrollCode::ThumbPosition, 300, 300},
        {ScrollCode::PageUp, 0, 300 - page},
        {ScrollCode::ThumbPosition, 5000, grid.LargestFirstRow()},
        {ScrollCode::LineDown, 0, grid.LargestFirstRow()},
        {ScrollCode::ThumbPosition, 1, 1},
        {ScrollCode::PageUp, 0, 0},
        {ScrollCode::LineUp, 0, 0},
    };
    for (const Step& s : vertical) {
        grid.OnVScroll(s.code, s.thumb);
        EXPECT_EQ(grid.FirstRow(), s.firstRow) << int(s.code) << " " << s.thumb;
        EXPECT_EQ(grid.verticalScrollBar()->value(), s.firstRow);
    }
    const std::vector<Step> horizontal = {
        {ScrollCode::LineDown, 0, 10},
        {ScrollCode::PageDown, 0, 40},
        {ScrollCode::LineUp, 0, 30},
        {ScrollCode::PageUp, 0, 0},
        {ScrollCode::PageUp, 0, 0},
        {ScrollCode::ThumbTrack, 200, 0},
        {ScrollCode::ThumbPosition, 200, 200},
        {ScrollCode::ThumbPosition, 99999, grid.Overflow()},
    };
    for (const Step& s : horizontal) {
        grid.OnHScroll(s.code, s.thumb);
        EXPECT_EQ(grid.Offset(), s.firstRow) << int(s.code) << " " << s.thumb;
    }

    // The bars themselves: arrows and pages step as the codes do; a dragged thumb moves the
    // table only when it is let go.
    QScrollBar& bar = *grid.verticalScrollBar();
    bar.setValue(100);
    EXPECT_EQ(grid.FirstRow(), 100);
    bar.triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(grid.FirstRow(), 101);
    bar.triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(grid.FirstRow(), 101 - page);
    bar.setSliderDown(true);
    bar.setSliderPosition(200);
    EXPECT_EQ(grid.FirstRow(), 101 - page);
    bar.setSliderDown(false);
    EXPECT_EQ(grid.FirstRow(), 200);
    grid.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(grid.Offset(), grid.Overflow() - 10);
}

TEST_F(GridScrolling, ViewKeysScrollTheTableInTableModeOnly) {
    StatTableGrid& grid = Grid();
    const int page = grid.VisibleRows();
    struct Key {
        Qt::Key key;
        int firstRow, offset;
    };
    const std::vector<Key> keys = {
        {Qt::Key_Down, 1, 0},
        {Qt::Key_Down, 2, 0},
        {Qt::Key_PageDown, 2 + page, 0},
        {Qt::Key_Up, 1 + page, 0},
        {Qt::Key_PageUp, 1, 0},
        {Qt::Key_End, grid.LargestFirstRow(), 0},
        {Qt::Key_Right, grid.LargestFirstRow(), 10},
        {Qt::Key_Right, grid.LargestFirstRow(), 20},
        {Qt::Key_Left, grid.LargestFirstRow(), 10},
        {Qt::Key_Home, 0, 10},
        {Qt::Key_Left, 0, 0},
        {Qt::Key_Left, 0, 0},
    };
    for (const Key& k : keys) {
        QTest::keyClick(&View(), k.key);
        EXPECT_EQ(grid.FirstRow(), k.firstRow) << k.key;
        EXPECT_EQ(grid.Offset(), k.offset) << k.key;
    }
    frame_->OnViewDates();
    QTest::keyClick(&View(), Qt::Key_End);
    EXPECT_EQ(grid.FirstRow(), 0);
}

}  // namespace
}  // namespace teplix::testing
