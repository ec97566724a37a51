#include "teplix/current/ui/tech_view.h"

#include <QMdiSubWindow>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include "teplix/current/current_page.h"
#include "teplix/report/painter_device.h"
#include "teplix/report/ui/page_window.h"

namespace teplix {
namespace {

RepRect ToRep(const TechRect& r) {
    return {r.left, r.top, r.right, r.bottom};
}

RepColor ToRepColor(const QColor& c) {
    return RepRgb(c.red(), c.green(), c.blue());
}

// A 10-point font for a device of this many pixels per inch down (the character height).
RepLogFont TechFont(int pixelsPerInchY) {
    RepLogFont font;
    font.height = -(10 * pixelsPerInchY / 72);
    font.faceName = "Courier New";
    return font;
}

}  // namespace

CTechView::CTechView(std::shared_ptr<CTechDoc> document, Messages& messages, QWidget* parent)
    : QAbstractScrollArea(parent), document_(std::move(document)), messages_(messages) {
    viewport()->setAutoFillBackground(false);
    document_->SetRefreshView([this](const CurrentRecord&) { return RefreshView(); });
    document_->SetViewsUpdatedHook([this] { viewport()->update(); });
    UpdateScrollSizes();
}

CTechView::~CTechView() {
    // The document may outlive its window (the document manager shares it).
    document_->SetRefreshView(nullptr);
    document_->SetViewsUpdatedHook(nullptr);
}

bool CTechView::RefreshView() {
    layout_ = CTechLayout::ForRecord(document_->Record());
    if (!layout_) {
        messages_.Show(kSchemeNotSupportedText, MsgIcon::Error);
        // The window cannot show this record: it closes once the message is answered.
        QWidget* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
        if (!frame) frame = this;
        QMetaObject::invokeMethod(frame, &QWidget::close, Qt::QueuedConnection);
        return false;
    }
    UpdateScrollSizes();
    viewport()->update();
    return true;
}

void CTechView::UpdateScrollSizes() {
    dc_.SetPixelsPerInch(viewport()->logicalDpiX(), viewport()->logicalDpiY());
    QSize page(100, 100);
    if (layout_) {
        const TechRect size = layout_->GetSize();
        page = QSize(dc_.ToDeviceX(size.right), dc_.ToDeviceY(size.bottom));
    }
    SetPageScrollSizes(*this, page);
}

void CTechView::DrawOn(RepDevice& device) {
    if (!layout_) return;
    dc_.AttachScreen(device);
    const auto font = device.CreateFont(TechFont(device.LogPixelsY()));
    RepDeviceFont* previous = dc_.SelectFont(font.get());
    dc_.SetTransparentText(true);
    const RepColor shadow = ToRepColor(palette().color(QPalette::Dark));     // COLOR_BTNSHADOW
    const RepColor light = ToRepColor(palette().color(QPalette::Midlight));  // COLOR_3DLIGHT
    for (const TechRow& row : layout_->Rows()) {
        dc_.DrawText(row.label, ToRep(row.LabelRect()), kTechLabelFlags);
        dc_.DrawText(row.value, ToRep(row.ValueRect()), kTechValueFlags);
        dc_.Draw3dRect(ToRep(row.FrameRect()), shadow, light);
    }
    dc_.SelectFont(previous);
}

void CTechView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.fillRect(event->rect(), palette().color(QPalette::Button));  // COLOR_BTNFACE
    const QPoint scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    painter.translate(-scroll);
    PainterDevice device(painter, event->rect().translated(scroll));
    DrawOn(device);
}

void CTechView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollSizes();
}

CTechFrame::CTechFrame(std::shared_ptr<CTechDoc> document, Messages& messages, QWidget* parent)
    : RecordFrame(document, new CTechView(document, messages), parent),
      view_(static_cast<CTechView*>(widget())) {
    setWindowTitle("Техн. информ.");
    resize(280, 480);  // the table is 640 units wide: about 240 pixels and a scroll bar
}

}  // namespace teplix
