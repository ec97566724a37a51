// The window's side of the cores' user interfaces: message boxes for Messages and Questions,
// QFileDialog for the FileChooser, and the runner through which every modal dialog of the
// program is shown.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include "gathor/base/messages.h"
#include "gathor/core/file_chooser.h"
#include "gathor/core/questions.h"

namespace gathor {

class WidgetMessages final : public Messages, public Questions {
  public:
    explicit WidgetMessages(QWidget* parent) : parent_(parent) {}
    void Show(const std::string& text, const std::string& caption, MsgIcon icon) override;
    bool AskYesNo(const std::string& text, const std::string& caption, MsgIcon icon) override;

  private:
    QPointer<QWidget> parent_;
};

class WidgetFileChooser final : public FileChooser {
  public:
    explicit WidgetFileChooser(QWidget* parent) : parent_(parent) {}
    std::optional<QString> OpenFile(const FileQuestion& question) override;
    std::optional<QString> SaveFile(const FileQuestion& question,
                                    const QString& defaultSuffix) override;

  private:
    QPointer<QWidget> parent_;
};

// "O&K" and "Отмена" of the program's dialogs.
inline constexpr const char* kOkText = "O&K";
inline constexpr const char* kCancelText = "Отмена";

}  // namespace gathor
