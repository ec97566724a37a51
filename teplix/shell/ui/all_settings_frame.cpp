#include "teplix/shell/ui/all_settings_frame.h"

namespace teplix {

CAllSettingsFrame::CAllSettingsFrame(std::shared_ptr<CAllSettingsDoc> doc,
                                     DeviceListPlacement& placement,
                                     CAllSettingsForm::ChooseHandler choose,
                                     platform::ComPortLister ports, QWidget* parent)
    : QMdiSubWindow(parent),
      doc_(std::move(doc)),
      placement_(placement),
      form_(new CAllSettingsForm(doc_, std::move(choose), std::move(ports), this)) {
    setObjectName("allSettingsFrame");
    setAttribute(Qt::WA_DeleteOnClose);
    setWidget(form_);
    // Hidden until shown, so this rectangle is not stored back as a move.
    setGeometry(placement.left, placement.top, placement.width, placement.height);
}

void CAllSettingsFrame::StorePlacement() {
    if (isMaximized() || isMinimized() || !isVisible()) return;
    placement_ = {x(), y(), width(), height()};
}

void CAllSettingsFrame::moveEvent(QMoveEvent* event) {
    QMdiSubWindow::moveEvent(event);
    StorePlacement();
}

void CAllSettingsFrame::resizeEvent(QResizeEvent* event) {
    QMdiSubWindow::resizeEvent(event);
    StorePlacement();
}

}  // namespace teplix
