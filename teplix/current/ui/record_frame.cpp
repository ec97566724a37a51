#include "teplix/current/ui/record_frame.h"

#include <QFileInfo>

namespace teplix {

RecordFrame::RecordFrame(std::shared_ptr<RecordDoc> document, QWidget* view, QWidget* parent)
    : QMdiSubWindow(parent), document_(std::move(document)) {
    setWidget(view);
    setAttribute(Qt::WA_DeleteOnClose);
    hide();
}

// The view is a child widget and goes with the window; it keeps the document alive meanwhile.
RecordFrame::~RecordFrame() = default;

bool RecordFrame::SetRecord(const CurrentRecord& record) {
    return CloseUnless(document_->SetRecord(record));
}

bool RecordFrame::OpenDocument(const QString& path) {
    if (!CloseUnless(document_->OpenDocument(path))) return false;
    setWindowTitle(QFileInfo(path).fileName());
    return true;
}

bool RecordFrame::SaveDocument(const QString& path, QString* error) const {
    return document_->SaveDocument(path, error);
}

bool RecordFrame::CloseUnless(bool shown) {
    if (!shown) close();
    return shown;
}

}  // namespace teplix
