// The window's side of the cores' user interfaces: message boxes for Messages and Questions,
// QFileDialog for the FileChooser, and the runner through which every modal dialog of the
// program is shown.
#pragma once

#include <QDialog>
#include <QDialogButtonBox>
#include <QPointer>
#include <QSpinBox>
#include <QWidget>
#include <functional>

#include "gathor/base/platform_names.h"
#include "gathor/core/file_chooser.h"
#include "gathor/core/questions.h"

namespace gathor {

class WidgetMessages final : public Messages, public Questions {
  public:
    explicit WidgetMessages(QWidget* parent) : parent_(parent) {}
    MsgAnswer ShowMessageBox(const std::string& text, const std::string& caption, MsgIcon icon,
                             MsgButtons buttons) override;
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

// "O&K" and "Отмена" of the program's dialogs, named BOk and BCancel: "O&K" runs `onOk`,
// which checks and stores and then accepts (or keeps the dialog open); "Отмена" rejects.
QDialogButtonBox* OkCancelButtons(QDialog& dialog, std::function<void()> onOk);

// Controls are found by their object names.
template <typename W>
W* Named(W* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// A number field of the program's dialogs: right-aligned, with its range and step.
QSpinBox* SpinField(QWidget* parent, const char* name, int min, int max, int step = 1);

}  // namespace gathor
