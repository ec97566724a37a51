#include "teplix/current/ui/bin_view.h"

#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>

#include "teplix/current/current_page.h"
#include "teplix/report/painter_device.h"
#include "teplix/report/report_render.h"
#include "teplix/report/ui/page_window.h"
#include "teplix/report/ui/rep_view.h"

namespace teplix {

CBinView::CBinView(std::shared_ptr<CBinDoc> document, Messages& messages, QWidget* parent)
    : QAbstractScrollArea(parent), document_(std::move(document)), messages_(messages) {
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(false);
    document_->SetRefreshView([this](const CurrentRecord&) { return RefreshView(); });
    document_->SetViewsUpdatedHook([this] { viewport()->update(); });
    UpdateScrollSizes();
}

CBinView::~CBinView() {
    // The document may outlive its window (the document manager shares it).
    document_->SetRefreshView(nullptr);
    document_->SetViewsUpdatedHook(nullptr);
}

bool CBinView::LoadTemplate() {
    const auto path =
        CurrentTemplatePath(document_->Record(), document_->ProgramFolder(), messages_);
    if (!path) return false;
    if (report_.LoadTemplate(*path) != 0) {
        ShowTemplateLoadError(messages_, *path);
        return false;
    }
    // Fonts and pens are made for the device at every drawing, so nothing is prepared here.
    templateLoaded_ = true;
    return true;
}

bool CBinView::RefreshView() {
    // The template stays what the first record chose, even when a later one has another scheme.
    if (!templateLoaded_ && !LoadTemplate()) return false;
    for (const ReportVariable& v : FillVariables(document_->Record()))
        report_.SetVariable(v.name, v.text);
    UpdateScrollSizes();
    viewport()->update();
    return true;
}

void CBinView::UpdateScrollSizes() {
    const RepPoint page = report_.GetPageSize(viewport()->logicalDpiX(), viewport()->logicalDpiY());
    SetPageScrollSizes(*this, QSize(page.x, page.y));
}

void CBinView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.fillRect(event->rect(), ToQColor(report_.BackgroundColor()));
    if (!templateLoaded_) return;
    const QPoint scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    painter.translate(-scroll);
    PainterDevice device(painter, event->rect().translated(scroll));
    // The page lies on the template's background colour: opaque text would box every caption
    // in white. Framed cells still paint their rectangles white first.
    device.SetTransparentText(true);
    report_.Draw(device);
}

void CBinView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollSizes();
}

void CBinView::keyPressEvent(QKeyEvent* event) {
    if (!ScrollByArrowKey(*this, *event)) QAbstractScrollArea::keyPressEvent(event);
}

bool CBinView::OnCommand(int id) {
    switch (id) {
        case cmd::kFilePrint:
            OnFilePrint();
            return true;
        case cmd::kFilePrintDirect:
            OnFilePrintDirect();
            return true;
        case cmd::kFilePrintPreview:
            OnFilePrintPreview();
            return true;
        default:
            return false;
    }
}

bool CBinView::PrintTo(QPrinter& printer) {
    printer.setFromTo(1, 1);  // the page is exactly one sheet
    if (!PrintReportPage(report_, printer)) {
        messages_.Show("Не удалось напечатать текущие значения.", MsgIcon::Error);
        return false;
    }
    return true;
}

void CBinView::OnFilePrint() {
    PrintWithDialog(*this, run_, [this](QPrinter& p) { return PrintTo(p); });
}

void CBinView::OnFilePrintDirect(QPrinter* printer) {
    PrintDirect(printer, messages_, [this](QPrinter& p) { return PrintTo(p); });
}

void CBinView::OnFilePrintPreview() {
    PrintPreview(*this, run_, [this](QPrinter& p) { return PrintTo(p); });
}

CBinFrame::CBinFrame(std::shared_ptr<CBinDoc> document, Messages& messages, QWidget* parent)
    : RecordFrame(document, new CBinView(document, messages), parent),
      view_(static_cast<CBinView*>(widget())) {
    setWindowTitle("Текущие");
}

}  // namespace teplix
