#include "teplix/current/record_docs.h"

#include <QFile>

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

bool RecordDoc::SaveDocument(const QString& path, QString* error, SpecialTarget special) const {
    return SaveRecordFile(kind_, path, record_, error, special);
}

std::optional<std::string> CurrentTemplatePath(const CurrentRecord& record,
                                               const std::string& programFolder,
                                               Messages& messages) {
    using Status = CurrentTemplateChoice::Status;
    const CurrentTemplateChoice choice = ChooseCurrentTemplate(record);
    switch (choice.status) {
        case Status::UnsupportedScheme:
            messages.Show(kSchemeNotSupportedText, MsgIcon::Error);
            return std::nullopt;
        case Status::NoTemplate:
            messages.Show(kReportLoadErrorText, MsgIcon::Error);
            return std::nullopt;
        case Status::Ok:
            break;
    }
    return programFolder + "reports/" + choice.fileName;
}

void ShowTemplateLoadError(Messages& messages, const std::string& path) {
    messages.Show(std::string(kReportLoadErrorText) + "\n" + path, MsgIcon::Error);
}

bool CBinDoc::DefaultRefresh() {
    const auto path = CurrentTemplatePath(Record(), programFolder_, Msgs());
    if (!path) return false;
    // The view reads this file at its first refresh: a page that cannot load is no document.
    if (QFile file(QString::fromStdString(*path)); !file.open(QIODevice::ReadOnly)) {
        ShowTemplateLoadError(Msgs(), *path);
        return false;
    }
    return true;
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
