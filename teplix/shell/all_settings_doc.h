// CAllSettingsDoc: the device list's document. It stores nothing of its own (the table edits
// devices.ini at once); its commands report a file that cannot be written and, on first use,
// where the list is kept when that is not the program folder.
#pragma once

#include <QString>
#include <optional>

#include "teplix/base/platform_names.h"
#include "teplix/shell/device_list.h"

namespace teplix {

class CAllSettingsDoc {
  public:
    // The document name of its template and the title of the window command 32840 opens.
    static constexpr const char* kDocName = "AllSettingsForm";
    static constexpr const char* kTitle = "Настройка устройств";

    CAllSettingsDoc(DevicesIniLocation location, Messages& messages);

    const DeviceList& List() const { return list_; }
    const DevicesIniLocation& Location() const { return location_; }

    // "Добавить": the new row's index, or nullopt when the file could not be written.
    std::optional<int> AddRow();
    // "Удалить": nothing without a row (-1).
    void DeleteRow(int row);
    // An editor's commit: the cell and the file, or neither.
    bool CommitCell(int row, int column, const QString& text);
    // "Выбрать": the row's connection data; nothing without a row.
    std::optional<ChosenDevice> Choose(int row) const;
    void Reload() { list_.Reload(); }

    // "Сохранить как...": a .all file holds nothing. False with `error` set when it cannot be
    // written; what is there and is not a regular file is never replaced.
    static bool WriteEmptyFile(const QString& path, QString* error);

  private:
    bool Writable();
    void ReportWriteError(const QString& error);

    DevicesIniLocation location_;
    Messages& messages_;
    DeviceList list_;
};

}  // namespace teplix
