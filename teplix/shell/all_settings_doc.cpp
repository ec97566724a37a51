#include "teplix/shell/all_settings_doc.h"

#include <QDir>
#include <QFileInfo>

#include "platform/save_file.h"

namespace teplix {

CAllSettingsDoc::CAllSettingsDoc(DevicesIniLocation location, Messages& messages)
    : location_(std::move(location)), messages_(messages), list_(location_.path) {
    if (!list_.LoadError().isEmpty())
        messages_.Show(
            ("Ошибка чтения файла " + list_.Path() + ": " + list_.LoadError()).toStdString(),
            MsgIcon::Error);
}

void CAllSettingsDoc::ReportWriteError(const QString& error) {
    messages_.Show(("Ошибка записи файла " + list_.Path() + ": " + error).toStdString(),
                   MsgIcon::Error);
}

// The user's data folder may not exist yet; the first write there says where the list is.
bool CAllSettingsDoc::Writable() {
    if (!location_.inUserData || QFileInfo::exists(location_.path)) return true;
    const QString folder = QFileInfo(location_.path).absolutePath();
    if (!QDir().mkpath(folder)) {
        ReportWriteError("не удалось создать папку " + folder);
        return false;
    }
    messages_.Show(("Папка программы закрыта для записи. Список устройств хранится в файле\n" +
                    QDir::toNativeSeparators(location_.path))
                       .toStdString(),
                   MsgIcon::Information);
    return true;
}

std::optional<int> CAllSettingsDoc::AddRow() {
    if (!Writable()) return std::nullopt;
    QString error;
    if (!list_.AddRow(&error)) {
        ReportWriteError(error);
        return std::nullopt;
    }
    return list_.RowCount() - 1;
}

void CAllSettingsDoc::DeleteRow(int row) {
    if (row < 0 || row >= list_.RowCount()) return;
    QString error;
    if (!list_.DeleteRow(row, &error)) ReportWriteError(error);
}

bool CAllSettingsDoc::CommitCell(int row, int column, const QString& text) {
    if (row < 0 || row >= list_.RowCount() || !Writable()) return false;
    QString error;
    if (list_.SetCell(row, column, text, &error)) return true;
    ReportWriteError(error);
    return false;
}

std::optional<ChosenDevice> CAllSettingsDoc::Choose(int row) const {
    if (row < 0 || row >= list_.RowCount()) return std::nullopt;
    return ChosenDeviceFromRow(list_.Row(row));
}

bool CAllSettingsDoc::WriteEmptyFile(const QString& path, QString* error) {
    return platform::SaveWholeFile(path, {}, error);
}

}  // namespace teplix
