#include "teplix/current/record_docs.h"

#include "teplix/current/current_page.h"
#include "teplix/current/tech_layout.h"

namespace teplix {

bool RecordDoc::Refresh() {
    return refresh_ ? refresh_(record_) : DefaultRefresh();
}

bool RecordDoc::SetRecord(const CurrentRecord& record) {
    record_ = record;
    if (!Refresh()) return false;
    if (viewsUpdated_) viewsUpdated_();
    return true;
}

bool RecordDoc::OpenDocument(const QString& path) {
    const auto record = LoadRecordFile(kind_, path);
    loadFailed_ = !record;
    if (record) {
        record_ = *record;
        const bool shown = Refresh();
        if (OpenNeedsRefresh()) loadFailed_ = !shown;
    }
    if (loadFailed_) {
        messages_.Show(OpenErrorText(), MsgIcon::Error);
        return false;
    }
    if (viewsUpdated_) viewsUpdated_();
    return true;
}

bool RecordDoc::SaveDocument(const QString& path, QString* error) const {
    return SaveRecordFile(kind_, path, record_, error);
}

bool CBinDoc::DefaultRefresh() {
    using Status = CurrentTemplateChoice::Status;
    switch (ChooseCurrentTemplate(Record()).status) {
        case Status::UnsupportedScheme:
            Msgs().Show(kSchemeNotSupportedText, MsgIcon::Error);
            return false;
        case Status::NoTemplate:
            Msgs().Show(kReportLoadErrorText, MsgIcon::Error);
            return false;
        case Status::Ok:
            return true;
    }
    return false;
}

const char* CBinDoc::OpenErrorText() const {
    return kCurOpenErrorText;
}

bool CTechDoc::DefaultRefresh() {
    if (CTechLayout::ForRecord(Record())) return true;
    Msgs().Show(kSchemeNotSupportedText, MsgIcon::Error);
    return false;
}

const char* CTechDoc::OpenErrorText() const {
    return kTinOpenErrorText;
}

}  // namespace teplix
