#include "teplix/report/ui/rep_view.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>

#include "teplix/report/painter_device.h"
#include "teplix/report/report_render.h"
#include "teplix/report/ui/page_window.h"
#include "teplix/report/ui/subscriber_dialog.h"
#include "teplix/report/ui/system_name_dialog.h"
#include "teplix/report/ui/zoom_dialog.h"

namespace teplix {
namespace {

// Messages when the view has neither its own nor a document's: nothing is lost, nobody sees it.
RecordingMessages& Unattended() {
    static RecordingMessages messages;
    return messages;
}

}  // namespace

CRepView::CRepView(CRepDoc* document, Messages* messages, QWidget* parent)
    : QAbstractScrollArea(parent),
      document_(document),
      messages_(messages   ? messages
                : document ? &document->UserMessages()
                           : &Unattended()) {
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(false);
    if (document_) document_->AddView(this);
    UpdateScrollSizes();
}

CRepView::~CRepView() {
    if (document_) document_->RemoveView(this);
}

void CRepView::UpdateScrollSizes() {
    const RepPoint page = report_.GetPageSize(viewport()->logicalDpiX(), viewport()->logicalDpiY());
    SetPageScrollSizes(*this, QSize(page.x, page.y));
}

void CRepView::OnUpdate() {
    UpdateScrollSizes();
    viewport()->update();
}

void CRepView::ShowFrame() {
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!frame) {
        window()->show();
        return;
    }
    frame->show();
    if (QMdiArea* area = frame->mdiArea()) area->setActiveSubWindow(frame);
}

void CRepView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.fillRect(event->rect(), Qt::white);
    painter.save();
    const QPoint scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    painter.translate(-scroll);
    PainterDevice device(painter, event->rect().translated(scroll));
    report_.Draw(device);
    painter.restore();
}

void CRepView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollSizes();
}

void CRepView::keyPressEvent(QKeyEvent* event) {
    if (!ScrollByArrowKey(*this, *event)) QAbstractScrollArea::keyPressEvent(event);
}

std::unique_ptr<QMenu> CRepView::CreateContextMenu() {
    auto menu = std::make_unique<QMenu>(this);
    menu->setObjectName("150");
    auto add = [this, &menu](int id, const char* text, const char* statusTip) {
        QAction* action = menu->addAction(QString::fromUtf8(text));
        action->setData(id);
        action->setStatusTip(QString::fromUtf8(statusTip));
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    };
    add(cmd::kSubscriberNumber, "&Номер абонента", "Ввод номера абонента");
    add(cmd::kSystemName, "Наименование &системы", "Выбор названия системы");
    menu->addSeparator();
    add(cmd::kZoom, "&Масштаб", "Изменение масштаба ведомости");
    return menu;
}

void CRepView::contextMenuEvent(QContextMenuEvent* event) {
    const auto menu = CreateContextMenu();
    menu->exec(event->globalPos());
}

bool CRepView::OnCommand(int id) {
    switch (id) {
        case cmd::kZoom:
            OnZoom();
            return true;
        case cmd::kSubscriberNumber:
            OnSubscriberNumber();
            return true;
        case cmd::kSystemName:
            OnSystemName();
            return true;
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

void CRepView::OnZoom() {
    ZoomDialog dialog(report_.Zoom(), *messages_, this);
    if (RunDialog(run_, dialog) == QDialog::Accepted)
        report_.SetZoom(static_cast<std::uint16_t>(dialog.Zoom()));
    UpdateScrollSizes();
    viewport()->update();
}

void CRepView::OnSubscriberNumber() {
    if (!document_) return;
    StatementSettings& settings = document_->Settings();
    const std::int32_t number = document_->SubscriberNumberForDialog();
    SubscriberDialog dialog(number, settings.Abon485() == 1, settings.NetworkAddress(), *messages_,
                            this);
    if (RunDialog(run_, dialog) != QDialog::Accepted) return;
    document_->ApplySubscriberNumber(dialog.EqualsAddress()->isChecked(), dialog.Number());
}

void CRepView::OnSystemName() {
    if (!document_) return;
    SystemNameDialog dialog(this);
    if (RunDialog(run_, dialog) != QDialog::Accepted) return;
    document_->ApplySystemName(dialog.Name());
}

bool CRepView::PrintTo(QPrinter& printer) {
    printer.setFromTo(1, 1);  // the statement is exactly one page
    if (!PrintReportPage(report_, printer)) {
        messages_->Show("Не удалось напечатать ведомость.", MsgIcon::Error);
        return false;
    }
    return true;
}

void CRepView::OnFilePrint() {
    PrintWithDialog(*this, run_, [this](QPrinter& p) { return PrintTo(p); });
}

void CRepView::OnFilePrintDirect(QPrinter* printer) {
    PrintDirect(printer, *messages_, [this](QPrinter& p) { return PrintTo(p); });
}

void CRepView::OnFilePrintPreview() {
    PrintPreview(*this, run_, [this](QPrinter& p) { return PrintTo(p); });
}

}  // namespace teplix
