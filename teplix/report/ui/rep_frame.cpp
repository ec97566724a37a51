#include "teplix/report/ui/rep_frame.h"

#include <QMdiArea>

#include "teplix/report/ui/rep_view.h"

namespace teplix {

CRepFrame::CRepFrame(CRepView* view, std::unique_ptr<CRepDoc> document, QWidget* parent)
    : QMdiSubWindow(parent), view_(view), document_(std::move(document)) {
    setWidget(view);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Ведомость");
    hide();
}

CRepFrame::~CRepFrame() {
    // The view leaves its document when it goes, so it goes before the document does.
    delete view_;
}

CRepFrame* CreateStatementFrame(StatementSettings& settings, Messages& messages, QMdiArea* area) {
    auto document = std::make_unique<CRepDoc>(settings, messages);
    auto* view = new CRepView(document.get());
    auto* frame = new CRepFrame(view, std::move(document));
    if (area) {
        area->addSubWindow(frame);
        frame->hide();
    }
    return frame;
}

}  // namespace teplix
