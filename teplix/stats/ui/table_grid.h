// TableGrid: a plain grid window that draws a title row and rows of cells and does its own
// scrolling; subclasses give the texts, and may draw cells and titles their own way.
#pragma once

#include <QAbstractScrollArea>
#include <QFont>
#include <QPen>
#include <QRawFont>
#include <QString>
#include <array>
#include <vector>

namespace teplix {

// The codes a scroll bar sends, as the grid handles them.
enum class ScrollCode { LineUp, LineDown, PageUp, PageDown, ThumbPosition, ThumbTrack };

// A title's text and its drawing format (Qt alignment flags).
struct TitleText {
    QString text;
    int format = Qt::AlignCenter | Qt::TextSingleLine;
};

class TableGrid : public QAbstractScrollArea {
    Q_OBJECT
  public:
    static constexpr int kMaxColumns = 60;

    explicit TableGrid(QWidget* parent = nullptr);

    int RowCount() const { return rowCount_; }
    int ColumnCount() const { return columnCount_; }
    int FirstRow() const { return firstRow_; }
    int Offset() const { return offset_; }
    int LineWidth() const { return lineWidth_; }
    int RowHeight() const { return rowHeight_; }
    int TitleHeight() const { return titleHeight_; }
    int ColumnWidth(int column) const { return widths_.at(column); }
    int VisibleRows() const { return visibleRows_; }
    int LargestFirstRow() const { return largestFirstRow_; }
    // Pixels by which the columns are wider than the window; below 0 when they all fit.
    int Overflow() const { return overflow_; }

    // Row count changes take effect with the next Relayout.
    void SetRowCount(int rows) { rowCount_ = rows; }
    // Recomputes the visible rows, the scroll ranges and the clamped positions for the
    // window's current size (what a resize does).
    void Relayout();

    // Moves the first visible row by `rows` and the horizontal offset by `pixels`, clamped.
    void ScrollRows(int rows);
    void ScrollPixels(int pixels);
    // What the vertical and horizontal scroll bars send.
    void OnVScroll(ScrollCode code, int thumb = 0);
    void OnHScroll(ScrollCode code, int thumb = 0);

    // Draws the rows of `rect` and the titles on any paint device (the window, a test image).
    void Paint(QPainter& painter, const QRect& rect);

    virtual QString GetCellText(int row, int column) const;
    virtual TitleText GetTitleText(int column) const;

  protected:
    void SetLayout(int columns, int titleHeight, int rowHeight);
    void SetColumnWidth(int column, int width) { widths_.at(column) = width; }

    virtual void DrawCell(QPainter& painter, const QRect& cell, int row, int column);
    virtual void DrawTitle(QPainter& painter, const QRect& cell, int column);
    virtual QFont TitleFont() const;
    virtual QFont CellFont() const;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

    void DrawCentredLine(QPainter& painter, const QRect& cell, const QString& text);

  private:
    void ApplyFirstRow(int row);
    void ApplyOffset(int offset);
    int RowPitch() const { return rowHeight_ - lineWidth_; }

    int rowCount_ = 2000;
    int columnCount_ = 23;
    int firstRow_ = 0;
    int offset_ = 0;
    int lineWidth_ = 1;
    int rowHeight_ = 20;
    int titleHeight_ = 35;
    std::array<int, kMaxColumns> widths_{};
    int visibleRows_ = 0;
    int largestFirstRow_ = 1999;
    int overflow_ = 0;
    bool syncing_ = false;  // the grid itself is setting its scroll bars
    QPen textPen_{Qt::black};
    QFont cellFont_;  // the font rawFont_ was made from
    QRawFont rawFont_;
    std::vector<quint32> glyphs_;  // buffers of DrawCentredLine, kept between cells
    std::vector<QPointF> positions_;
};

}  // namespace teplix
