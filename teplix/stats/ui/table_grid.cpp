#include "teplix/stats/ui/table_grid.h"

#include <QGlyphRun>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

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
    // A grey outline of the line width and a white face, as two solid fills.
    painter.fillRect(cell, kGridLine);
    painter.fillRect(cell.adjusted(lineWidth_, lineWidth_, -lineWidth_, -lineWidth_), Qt::white);
    const QPen gridPen = painter.pen();
    painter.setPen(textPen_);
    DrawCentredLine(painter, cell, GetCellText(row, column));
    painter.setPen(gridPen);
}

// Draws the text centred on one line in the cell, clipped to it. The cells hold short texts of
// one script, so their glyphs are placed by the font's advances without shaping, which is what
// lets a full window of cells repaint quickly; a text that needs more goes the usual way.
void TableGrid::DrawCentredLine(QPainter& painter, const QRect& cell, const QString& text) {
    if (cellFont_ != painter.font()) {
        cellFont_ = painter.font();
        rawFont_ = QRawFont::fromFont(cellFont_);
    }
    const int count = static_cast<int>(text.size());
    glyphs_.resize(static_cast<std::size_t>(count));
    positions_.resize(static_cast<std::size_t>(count));
    int found = count;
    const bool plain =
        rawFont_.isValid() &&
        rawFont_.glyphIndexesForChars(text.constData(), count, glyphs_.data(), &found) &&
        found == count && std::find(glyphs_.begin(), glyphs_.end(), 0u) == glyphs_.end();
    if (!plain) {
        painter.drawText(cell, Qt::AlignCenter | Qt::TextSingleLine, text);
        return;
    }
    rawFont_.advancesForGlyphIndexes(glyphs_.data(), positions_.data(), count);
    qreal width = 0;
    for (QPointF& p : positions_) {
        const qreal advance = p.x();
        p = QPointF(width, 0);
        width += advance;
    }
    const qreal height = rawFont_.ascent() + rawFont_.descent();
    const QPointF origin(cell.left() + std::round((cell.width() - width) / 2),
                         cell.top() + std::round((cell.height() - height) / 2 + rawFont_.ascent()));
    QGlyphRun run;
    run.setRawFont(rawFont_);
    run.setRawData(glyphs_.data(), positions_.data(), count);
    const bool fits = width <= cell.width();
    if (!fits) {
        painter.save();
        painter.setClipRect(cell, Qt::IntersectClip);
    }
    painter.drawGlyphRun(origin, run);
    if (!fits) painter.restore();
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
