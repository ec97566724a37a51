#include "report/ui/rep_frame.h"

#include "report/ui/rep_view.h"

namespace teplix {

CRepFrame::CRepFrame(CRepView* view, QWidget* parent) : QMdiSubWindow(parent), view_(view) {
    setWidget(view);
    setAttribute(Qt::WA_DeleteOnClose);
    hide();
}

}  // namespace teplix
