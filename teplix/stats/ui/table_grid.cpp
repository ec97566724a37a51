#include "teplix/stats/ui/table_grid.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace teplix {
namespace {

const QColor kGridLine(160, 160, 160);
const QColor kTitleFill(200, 200, 200);

// The face name the grid has always asked for. No system has it, so the font falls back to
// Arial, whose metric twin Liberation Sans is installed.
QFont GridFont(bool bold) {
    QFont font;
    font.setFamilies({"MS Sans Seriff", "Liberation Sans", "Arial"});
    // A character cell 15 pixels high is an em of 13 pixels in this face.
    font.setPixelSize(13);
    font.setBold(bold);
    return font;
}

// The outline of a cell as the grid draws it: the rectangle's last column and row of pixels
// are the cell's own, the next cell's first overlaps them.
QRect Outline(const QRect& cell) {
    return cell.adjusted(0, 0, -1, -1);
}

}  // namespace

TableGrid::TableGrid(QWidget* parent) : QAbstractScrollArea(parent) {
    widths_.fill(50);
    setFrameShape(QFrame::NoFrame);
    viewport()->setCursor(Qt::ArrowCursor);
    viewport()->setBackgroundRole(QPalette::Light);
    // Dragging the thumb moves the table when it is let go.
    verticalScrollBar()->setTracking(false);
    horizontalScrollBar()->setTracking(false);
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setSingleStep(10);
    horizontalScrollBar()->setPageStep(30);
}

void TableGrid::SetLayout(int columns, int titleHeight, int rowHeight) {
    columnCount_ = std::clamp(columns, 0, kMaxColumns);
    titleHeight_ = titleHeight;
    rowHeight_ = rowHeight;
}

QString TableGrid::GetCellText(int row, int column) const {
    return QString("Cell %1, %2").arg(row).arg(column);
}

TitleText TableGrid::GetTitleText(int column) const {
    return {QString("Title %1").arg(column)};
}

QFont TableGrid::TitleFont() const {
    return GridFont(true);
}

QFont TableGrid::CellFont() const {
    return GridFont(false);
}

void TableGrid::Relayout() {
    const int clientWidth = viewport()->width();
    const int clientHeight = viewport()->height();
    visibleRows_ = std::max(0, (clientHeight - titleHeight_) / rowHeight_);
    int columnsWidth = 0;
    for (int c = 0; c < columnCount_; ++c) columnsWidth += widths_[c];
    overflow_ = (columnCount_ + 1) * lineWidth_ + columnsWidth - clientWidth;
    offset_ = overflow_ < 0 ? 0 : std::clamp(offset_, 0, overflow_);
    largestFirstRow_ = rowCount_ - visibleRows_;
    firstRow_ = largestFirstRow_ > 0 ? std::clamp(firstRow_, 0, largestFirstRow_) : 0;

    // Setting ranges and values must not read back as a scroll.
    syncing_ = true;
    horizontalScrollBar()->setRange(0, std::max(0, overflow_));
    horizontalScrollBar()->setValue(offset_);
    verticalScrollBar()->setRange(0, std::max(0, largestFirstRow_));
    verticalScrollBar()->setPageStep(std::max(1, visibleRows_));
    verticalScrollBar()->setValue(firstRow_);
    syncing_ = false;
    viewport()->update();
}

void TableGrid::ScrollRows(int rows) {
    const long long target = static_cast<long long>(firstRow_) + rows;
    ApplyFirstRow(
        static_cast<int>(std::clamp<long long>(target, 0, std::max(0, largestFirstRow_))));
}

void TableGrid::ScrollPixels(int pixels) {
    const long long target = static_cast<long long>(offset_) + pixels;
    ApplyOffset(static_cast<int>(std::clamp<long long>(target, 0, std::max(0, overflow_))));
}

void TableGrid::OnVScroll(ScrollCode code, int thumb) {
    switch (code) {
        case ScrollCode::LineUp:
            return ScrollRows(-1);
        case ScrollCode::LineDown:
            return ScrollRows(1);
        case ScrollCode::PageUp:
            return ScrollRows(-visibleRows_);
        case ScrollCode::PageDown:
            return ScrollRows(visibleRows_);
        case ScrollCode::ThumbPosition:
            return ScrollRows(thumb - firstRow_);
        case ScrollCode::ThumbTrack:
            return;
    }
}

void TableGrid::OnHScroll(ScrollCode code, int thumb) {
    switch (code) {
        case ScrollCode::LineUp:
            return ScrollPixels(-10);
        case ScrollCode::LineDown:
            return ScrollPixels(10);
        case ScrollCode::PageUp:
            return ScrollPixels(-30);
        case ScrollCode::PageDown:
            return ScrollPixels(30);
        case ScrollCode::ThumbPosition:
            return ScrollPixels(thumb - offset_);
        case ScrollCode::ThumbTrack:
            return;
    }
}

void TableGrid::ApplyFirstRow(int row) {
    const int moved = row - firstRow_;
    if (moved == 0) return;
    firstRow_ = row;
    if (moved == 1 || moved == -1) {
        // The body moves by one row pitch; the uncovered row is painted afresh.
        const QRect body(0, titleHeight_, viewport()->width(), viewport()->height() - titleHeight_);
        viewport()->scroll(0, -moved * RowPitch(), body);
    } else {
        viewport()->update();
    }
    syncing_ = true;
    verticalScrollBar()->setValue(firstRow_);
    syncing_ = false;
}

void TableGrid::ApplyOffset(int offset) {
    const int moved = offset - offset_;
    if (moved == 0) return;
    offset_ = offset;
    viewport()->scroll(-moved, 0);
    syncing_ = true;
    horizontalScrollBar()->setValue(offset_);
    syncing_ = false;
}

void TableGrid::scrollContentsBy(int, int) {
    if (syncing_) return;
    ApplyFirstRow(verticalScrollBar()->value());
    ApplyOffset(horizontalScrollBar()->value());
}

void TableGrid::resizeEvent(QResizeEvent*) {
    Relayout();
}

void TableGrid::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    Paint(painter, event->rect());
}

void TableGrid::Paint(QPainter& painter, const QRect& rect) {
    painter.save();
    painter.setFont(CellFont());
    painter.setPen(QPen(kGridLine, lineWidth_));
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.translate(-offset_, 0);
    const QRect area = rect.translated(offset_, 0);

    const int clientHeight = viewport()->height();
    const int lastRow = std::min(rowCount_, firstRow_ + clientHeight / RowPitch() + 1);
    int y = titleHeight_ - lineWidth_;
    for (int row = firstRow_; row < lastRow; ++row, y += RowPitch()) {
        if (y > area.bottom() || y + rowHeight_ <= area.top()) continue;
        int x = 0;
        for (int c = 0; c < columnCount_; x += widths_[c] - lineWidth_, ++c) {
            const QRect cell(x, y, widths_[c], rowHeight_);
            if (cell.intersects(area)) DrawCell(painter, cell, row, c);
        }
    }

    painter.setFont(TitleFont());
    int x = 0;
    for (int c = 0; c < columnCount_; x += widths_[c] - lineWidth_, ++c) {
        const QRect cell(x, 0, widths_[c], titleHeight_);
        if (cell.intersects(area)) DrawTitle(painter, cell, c);
    }
    painter.restore();
}

void TableGrid::DrawCell(QPainter& painter, const QRect& cell, int row, int column) {
    painter.setBrush(Qt::white);
    painter.drawRect(Outline(cell));
    painter.setPen(Qt::black);
    painter.drawText(cell, Qt::AlignCenter | Qt::TextSingleLine, GetCellText(row, column));
    painter.setPen(QPen(kGridLine, lineWidth_));
}

void TableGrid::DrawTitle(QPainter& painter, const QRect& cell, int column) {
    const QRect outline = Outline(cell);
    painter.setPen(QPen(Qt::black, lineWidth_));
    painter.setBrush(kTitleFill);
    painter.drawRect(outline);
    painter.setPen(Qt::white);
    const QRect inner = outline.adjusted(1, 1, -1, -1);
    painter.drawLine(inner.bottomLeft(), inner.topLeft());
    painter.drawLine(inner.topLeft(), inner.topRight());
    painter.setPen(Qt::black);
    const TitleText title = GetTitleText(column);
    painter.drawText(cell, title.format, title.text);
    painter.setPen(QPen(kGridLine, lineWidth_));
}

}  // namespace teplix
